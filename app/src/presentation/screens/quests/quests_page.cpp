/*
 * Builds the scrolling column that a page fills through column(), and paints the page and box
 * backgrounds. The scroll area and its content stay unfilled, so the colour drawn by paintEvent()
 * shows through them.
 */
#include "presentation/screens/quests/quests_page.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

QuestsPage::QuestsPage(QMargins margins, int spacing, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop: Tab goes to the controls inside
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    // The margins belong to the content, not to the outer layout, so they scroll along with it.
    column_->setContentsMargins(margins);
    column_->setSpacing(spacing);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the page paints the background
    fadeScrollEdges(scroll, pageBackground);
    outer->addWidget(scroll);
}

void QuestsPage::paintEvent(QPaintEvent*)
{
    // The colour is read at each paint, so a repaint is enough to follow a theme change.
    QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor);
}

void QuestsBorderedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = CurrentTheme::data().hintColor;
    border.setAlphaF(0.25);
    // Half a pixel inwards centres the 1-px pen on whole pixels and keeps it inside the widget.
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
