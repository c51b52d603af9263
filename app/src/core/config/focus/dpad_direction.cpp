/*
 * Turns directions and neighbour maps into text; the map version builds on the single-direction
 * one, and an empty map gives {}.
 */
#include "core/config/focus/dpad_direction.h"

#include <QStringList>

QString toString(DPadDirection direction)
{
    switch (direction) {
    case DPadDirection::up:
        return QStringLiteral("DPadDirection.up");
    case DPadDirection::down:
        return QStringLiteral("DPadDirection.down");
    case DPadDirection::left:
        return QStringLiteral("DPadDirection.left");
    case DPadDirection::right:
        return QStringLiteral("DPadDirection.right");
    }
    // Reached only by a value outside the four enumerators, which yields a null string.
    return {};
}

QString toString(const FocusNeighbours& neighbours)
{
    QStringList parts;
    for (const auto& [direction, id] : neighbours)
        parts << toString(direction) + QStringLiteral(": ") + id;
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
