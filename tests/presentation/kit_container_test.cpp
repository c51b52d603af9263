#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/style/box_shadow_painter.h"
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

// A box repaints its shadow whenever any part of it is exposed, a caret blinking in a field on
// it included: the blurred picture is made once per shape and colour, later paints copy it.
TEST_F(ContainerAppTest, AShadowIsMadeOncePerShapeAndColour)
{
    const BoxShadow kit = ThemeVariables::boxShadow().first();
    const BorderRadiusApp radius = BorderRadiusApp::circular(24);
    const QPixmap first = boxShadowPicture(QSizeF(300, 500), radius, kit);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(boxShadowPicture(QSizeF(300, 500), radius, kit).cacheKey(), first.cacheKey());
    EXPECT_NE(boxShadowPicture(QSizeF(300, 501), radius, kit).cacheKey(), first.cacheKey());

    BoxShadow red = kit;
    red.color = QColor(255, 0, 0, 100);
    const QPixmap redPicture = boxShadowPicture(QSizeF(300, 500), radius, red);
    EXPECT_NE(redPicture.cacheKey(), first.cacheKey());
    // Under the shape the shadow has its own colour; beyond the blur nothing is drawn.
    const QImage image = redPicture.toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), red.color);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(first.toImage().pixelColor(first.width() / 2, first.height() / 2), kit.color);
}

} // namespace
