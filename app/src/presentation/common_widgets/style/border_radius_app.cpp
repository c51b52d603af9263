/*
 * Builds the clockwise outline of a rectangle whose four corners may each have a different radius,
 * for painting code to fill.
 */
#include "presentation/common_widgets/style/border_radius_app.h"

#include <algorithm>

QPainterPath roundedPath(const QRectF& rect, const BorderRadiusApp& radius)
{
    QPainterPath path;
    // An empty or negative-sized rect gives an empty path, so filling the result draws nothing.
    if (rect.isEmpty())
        return path;
    qreal tl = std::max<qreal>(0, radius.topLeft);
    qreal tr = std::max<qreal>(0, radius.topRight);
    qreal bl = std::max<qreal>(0, radius.bottomLeft);
    qreal br = std::max<qreal>(0, radius.bottomRight);
    // Shrink all radii by one factor when two neighbouring corners would overlap.
    const qreal w = rect.width();
    const qreal h = rect.height();
    qreal f = 1;
    const auto fit = [&f](qreal side, qreal a, qreal b) {
        // With a side of 100 and radii 80 and 120, f becomes 100 / 200 = 0.5 and they end as 40
        // and 60. The smallest factor of the four sides wins.
        if (a + b > side && a + b > 0)
            f = std::min(f, side / (a + b));
    };
    fit(w, tl, tr);
    fit(w, bl, br);
    fit(h, tl, bl);
    fit(h, tr, br);
    tl *= f;
    tr *= f;
    bl *= f;
    br *= f;

    const qreal l = rect.left();
    const qreal t = rect.top();
    const qreal r = rect.right();
    const qreal b = rect.bottom();
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    // Arc angles run counter-clockwise from three o'clock, so 90 with a sweep of -90 goes
    // clockwise from the top to the right.
    if (tr > 0)
        path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    if (br > 0)
        path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    if (bl > 0)
        path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    if (tl > 0)
        path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}
