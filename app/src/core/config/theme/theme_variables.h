#pragma once
// Values shared by both themes.

#include <QColor>
#include <QList>
#include <QPointF>

struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
};

struct ThemeVariables {
    // The one drop shadow of the kit: black at alpha 100, offset (0, 4), blur 3, spread 1.
    static QList<BoxShadow> boxShadow() { return {BoxShadow{QColor(0, 0, 0, 100), QPointF(0, 4), 3, 1}}; }
};
