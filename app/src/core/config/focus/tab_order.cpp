#include "core/config/focus/tab_order.h"

#include <QList>
#include <QWidget>

namespace {
bool isStop(const QWidget* w) { return w->focusPolicy() & Qt::TabFocus; }
} // namespace

void placeStopsInTabOrder(QWidget* holder, const QList<QWidget*>& stops)
{
    if (!holder || stops.isEmpty())
        return;
    // The window's chain is a ring that starts at the window: going back from holder, the window
    // is where the widgets before holder end (what lies beyond it comes last in the order).
    QWidget* window = holder->window();
    QWidget* before = nullptr;
    for (QWidget* w = holder->previousInFocusChain(); w && w != holder && w != window && !before; w = w->previousInFocusChain())
        if (!holder->isAncestorOf(w) && isStop(w))
            before = w;
    // No stop comes before holder (the first stops of a page, or a block built before it joins
    // its page): the stops go right after holder itself, which Qt takes as the place only while
    // holder is a stop too.
    const Qt::FocusPolicy holderPolicy = holder->focusPolicy();
    if (!before) {
        holder->setFocusPolicy(Qt::TabFocus);
        before = holder;
    }
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
    if (holder->focusPolicy() != holderPolicy)
        holder->setFocusPolicy(holderPolicy);
}

void keepInTabOrder(QWidget* holder, QWidget* content)
{
    if (!holder || !content || !holder->isAncestorOf(content))
        return;
    // content and its children follow one another in the chain, in their own order.
    QList<QWidget*> stops;
    if (isStop(content))
        stops << content;
    for (QWidget* w = content->nextInFocusChain(); w && content->isAncestorOf(w); w = w->nextInFocusChain())
        if (isStop(w))
            stops << w;
    placeStopsInTabOrder(holder, stops);
}
