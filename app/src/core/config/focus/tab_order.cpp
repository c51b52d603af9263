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
    // The last stop before holder that is not inside it.
    QWidget* before = nullptr;
    for (QWidget* w = holder->previousInFocusChain(); w && w != holder && !before; w = w->previousInFocusChain())
        if (!holder->isAncestorOf(w) && isStop(w))
            before = w;
    if (!before)
        return;
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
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
