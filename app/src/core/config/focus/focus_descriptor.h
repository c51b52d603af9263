#pragma once
// One entry of the focus registry: a control's focus id, the widget that takes the keyboard
// focus, its neighbours and its select and focus actions.

#include "core/config/focus/dpad_direction.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

struct FocusDescriptor {
    QString id;
    // Guarded: two controls may share an id, and the registry must never hold a dead widget.
    QPointer<QWidget> node;
    FocusNeighbours neighbors;
    std::function<void()> onSelect;
    std::function<void()> onFocus;

    FocusDescriptor copyWith(FocusNeighbours newNeighbors) const
    {
        FocusDescriptor copy = *this;
        copy.neighbors = std::move(newNeighbors);
        return copy;
    }

    // "id: <id>, neighbors: {...}"
    QString toString() const { return QStringLiteral("id: ") + id + QStringLiteral(", neighbors: ") + ::toString(neighbors); }
};
