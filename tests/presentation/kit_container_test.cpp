#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/style/kit_colors.h"

#include "kit_fixture.h"

namespace {

using P = ContainerApp::Params;

class ContainerAppTest : public KitTest {};

TEST_F(ContainerAppTest, DecorationPrecedence)
{
    for (int themeIndex : {0, 1}) {
        const ThemeInfo theme = ThemeApp::items().at(themeIndex);
        const ThemeData& t = *theme.data;
        const QColor given(10, 20, 30);
        struct Case {
            const char* name;
            P params;
            QColor fill;
            std::optional<QColor> border;
        };
        const std::vector<Case> cases = {
            {"plain: hint fill, no border", P{}, t.hintColor, std::nullopt},
            {"colour over primary fill", P{.primaryFill = true, .color = given}, given, std::nullopt},
            {"primary fill", P{.primaryFill = true}, t.primaryColor, std::nullopt},
            {"colour flags without the border flag draw none", P{.primaryBorder = true, .focusBorder = true}, t.hintColor, std::nullopt},
            {"border flag alone: hint", P{.border = true}, t.hintColor, t.hintColor},
            {"primary border", P{.primaryBorder = true, .border = true}, t.hintColor, t.primaryColor},
            {"focus over primary", P{.primaryBorder = true, .focusBorder = true, .border = true}, t.hintColor, t.focusColor},
            {"red over everything", P{.primaryBorder = true, .focusBorder = true, .border = true, .redBorder = true}, t.hintColor, KitColors::accentRed()},
            {"red without the border flag", P{.redBorder = true}, t.hintColor, KitColors::accentRed()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (themeIndex ? " (light)" : " (dark)"));
            const ContainerDecoration d = ContainerApp::resolveDecoration(c.params, t);
            EXPECT_EQ(d.fill, c.fill);
            EXPECT_EQ(d.border, c.border);
        }
    }
}

TEST_F(ContainerAppTest, PaintsTheBorderAndKeepsAnOpaqueChildOutOfTheCorners)
{
    auto* child = new QWidget;
    child->setAutoFillBackground(true);
    QPalette pal = child->palette();
    pal.setColor(QPalette::Window, Qt::green);
    child->setPalette(pal);
    auto* box = new ContainerApp({.child = child, .width = 120, .height = 60, .primaryFill = true, .border = true, .radius = 16, .redBorder = true});
    show({box});
    const QImage image = box->grab().toImage();
    // The middle of the left edge is the red border; the child fills the middle.
    EXPECT_EQ(QColor(image.pixel(0, 30)), KitColors::accentRed());
    EXPECT_EQ(QColor(image.pixel(60, 30)), QColor(Qt::green));
    // The very corner lies outside the rounded shape: neither the child nor the fill is there.
    EXPECT_NE(QColor(image.pixel(1, 1)), QColor(Qt::green));
    EXPECT_NE(QColor(image.pixel(118, 58)), QColor(Qt::green));
}

} // namespace
