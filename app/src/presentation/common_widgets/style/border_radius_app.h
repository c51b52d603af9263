#pragma once
// Corner radii (top left, top right, bottom left, bottom right), scaled:
//   BorderRadiusApp::circular(8)              one radius for all four corners
//   BorderRadiusApp::vertical(4, {.top = 8})  4 on the bottom corners, the top ones 8 (0 when not given)
// roundedPath() builds the outline with a radius of its own per corner.

#include "presentation/common_widgets/style/scale.h"

#include <QPainterPath>
#include <QRectF>

struct BorderRadiusApp {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomLeft = 0;
    qreal bottomRight = 0;

    struct Top {
        qreal top = 0;
    };

    static BorderRadiusApp circular(qreal r)
    {
        const qreal s = scaled(r);
        return {s, s, s, s};
    }
    static BorderRadiusApp vertical(qreal bottom) { return vertical(bottom, Top{0}); }
    static BorderRadiusApp vertical(qreal bottom, Top top)
    {
        const qreal b = scaled(bottom);
        const qreal t = scaled(top.top);
        return {t, t, b, b};
    }

    bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomLeft <= 0 && bottomRight <= 0; }

    friend bool operator==(const BorderRadiusApp&, const BorderRadiusApp&) = default;
};

// The outline of rect with each corner rounded by its own radius; radii larger than half the
// side shrink together so the corners never overlap.
QPainterPath roundedPath(const QRectF& rect, const BorderRadiusApp& radius);
