#pragma once
// Empties a layout whose widgets a re-render replaces: each widget is hidden at once and deleted
// later, so a widget whose own press started the re-render is never deleted under it.

#include <QLayout>
#include <QWidget>

inline void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}
