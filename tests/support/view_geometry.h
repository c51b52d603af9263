#pragma once
// Where a widget shows in its window, from a test.

#include <QRect>
#include <QScrollArea>
#include <QWidget>

// Whether the whole of w shows in window as it stands, without scrolling: inside the window and
// inside the viewport of every scroll area around it.
inline bool wholeInView(const QWidget& window, const QWidget& w)
{
    const QRect inWindow(w.mapTo(&window, QPoint(0, 0)), w.size());
    if (!window.rect().contains(inWindow))
        return false;
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (const auto* scroll = qobject_cast<const QScrollArea*>(p)) {
            const QWidget* viewport = scroll->viewport();
            if (!QRect(viewport->mapTo(&window, QPoint(0, 0)), viewport->size()).contains(inWindow))
                return false;
        }
    return true;
}
