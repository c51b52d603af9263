#include "presentation/common_widgets/style/border_radius_app.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(KitLayout, RoundedPathRoundsEachCornerByItsOwnRadius)
{
    const QRectF rect(0, 0, 100, 40);
    struct Case {
        const char* name;
        BorderRadiusApp radius;
        bool topLeftCut;
        bool bottomLeftCut;
    };
    const std::vector<Case> cases = {
        {"vertical(4) rounds only the bottom", BorderRadiusApp::vertical(4), false, true},
        {"vertical(4, top 8) rounds all", BorderRadiusApp::vertical(4, {.top = 8}), true, true},
        {"circular(8)", BorderRadiusApp::circular(8), true, true},
        {"circular(0) is a rectangle", BorderRadiusApp::circular(0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = roundedPath(rect, c.radius);
        EXPECT_EQ(!path.contains(QPointF(0.5, 0.5)), c.topLeftCut);
        EXPECT_EQ(!path.contains(QPointF(0.5, 39.5)), c.bottomLeftCut);
        EXPECT_TRUE(path.contains(QPointF(50, 20)));
    }
    // Radii larger than the box shrink together instead of crossing over.
    const QPainterPath pill = roundedPath(rect, BorderRadiusApp::circular(100));
    EXPECT_TRUE(pill.contains(QPointF(50, 1)));
    EXPECT_TRUE(pill.contains(QPointF(20, 20)));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
}

TEST(KitLayout, RowSpacingSeparatesOnlyTheChildren)
{
    for (qreal spacing : {0.0, 16.0}) {
        SCOPED_TRACE(spacing);
        auto* a = new QLabel("a");
        auto* b = new QLabel("b");
        a->setFixedSize(10, 10);
        b->setFixedSize(10, 10);
        RowApp row({.children = {a, nullptr, b}, .mainAxisSize = MainAxisSize::min, .spacing = spacing});
        row.resize(row.sizeHint());
        row.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(a->x(), 0);
        EXPECT_EQ(b->x() - a->geometry().right() - 1, int(spacing));
    }
}

} // namespace

// A page's column in the vertical scroll: as wide as the view, as tall as the view when it fits,
// and scrolled rather than squeezed when it does not.
TEST(KitLayout, VerticalScrollFillsTheViewAndScrollsRatherThanSqueezing)
{
    for (const auto& [viewHeight, scrolls] : std::vector<std::pair<int, bool>>{{600, false}, {200, true}}) {
        SCOPED_TRACE(viewHeight);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(QString(60, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word ")));
        text->setWordWrap(true);
        column->addWidget(text);
        auto* field = new QWidget;
        field->setFixedHeight(120);
        field->setMinimumWidth(340); // wider than the view: still no sideways overflow
        column->addWidget(field);
        column->addStretch();
        std::unique_ptr<QScrollArea> scroll(verticalScroll(content));
        scroll->resize(300, viewHeight);
        scroll->show();
        QApplication::processEvents();
        EXPECT_EQ(content->width(), scroll->viewport()->width());
        EXPECT_EQ(field->height(), 120) << "never squeezed";
        EXPECT_GE(content->height(), scroll->viewport()->height());
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }
}

// Shift+Tab back up a scrolled column to its first control shows the label above it too, not
// only the control (Qt's own scroll stops as soon as the control shows whole).
TEST(KitLayout, ShiftTabBackToAColumnsFirstControlShowsTheLabelAboveIt)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("Settings"));
    label->setFixedHeight(24);
    column->addWidget(label);
    QList<QPushButton*> rows;
    for (int i = 0; i < 4; ++i) {
        rows << new QPushButton(QString::number(i));
        rows.last()->setFixedHeight(80);
        column->addWidget(rows.last());
    }
    std::unique_ptr<QScrollArea> scroll(verticalScroll(content));
    scroll->resize(300, 200);
    scroll->show();
    QApplication::processEvents();
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The second row focused with the column scrolled so far that the first row shows whole and
    // the label does not.
    rows.at(1)->setFocus(Qt::TabFocusReason);
    const int firstTop = rows.at(0)->y();
    scroll->verticalScrollBar()->setValue(firstTop - 2);
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget() == rows.at(1));
    QTest::keyClick(rows.at(1), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget() == rows.at(0));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "the label above the first row shows";
}
