#pragma once
// The prize wheel's strip in numbers (logical pixels, seconds).
//
// The strip is the item list repeated kCopies times, one tile of kTileWidth and a gap of kGap per
// slot, kEdge of empty space at both ends. The offset is the strip's scroll position: slot k's
// left edge stands at kEdge + k * kSlot - offset in the strip area.
//
//   startOffset(W)               where the strip rests and a spin starts: about
//                                floor(W / kTileWidth) * kSlot + kEdge, moved back (less than one
//                                slot) so that a tile stands centred in an area W wide, under the
//                                marker, instead of the marker straddling two tiles
//   stopTarget(start, n, i, W)   where the stop ends: past at least one more full cycle of the n
//                                items, with item i's tile centred in an area W wide
//                                (i = -1: the slot before a cycle's first item)
//   spinSpeed(p)                 the spin's speed at progress p of its kSpinMs: rising to
//                                kTopSpeed with ease-in over the first third, holding it over the
//                                second, falling to kEndSpeed with decelerate over the last

#include <QEasingCurve>

#include <cmath>

namespace wheel {

inline constexpr qreal kTileWidth = 128;
inline constexpr qreal kGap = 4;
inline constexpr qreal kSlot = kTileWidth + kGap;
inline constexpr qreal kEdge = 16;
inline constexpr qreal kStripHeight = 220;
// The marker's pointer stands at the bottom centre of the strip area, its tip up into the frame;
// a tile keeps its texts above it.
inline constexpr qreal kPointerWidth = 24;
inline constexpr qreal kPointerHeight = 32;
inline constexpr int kCopies = 100;
inline constexpr int kSpinMs = 4000;
inline constexpr int kStopMs = 2500;
inline constexpr qreal kTopSpeed = 2000;
inline constexpr qreal kEndSpeed = 1000;

inline qreal startOffset(qreal width)
{
    const qreal first = std::floor(width / kTileWidth) * kSlot + kEdge; // its slot's left edge at 0
    const qreal centredTileLeft = width / 2 - kTileWidth / 2;
    return first - (centredTileLeft - std::floor(centredTileLeft / kSlot) * kSlot);
}

inline qreal stopTarget(qreal start, int itemCount, int index, qreal width)
{
    const qreal cycle = itemCount * kSlot;
    return cycle * (std::ceil(start / cycle) + 1) + index * kSlot + kEdge - width / 2 + kTileWidth / 2;
}

// ease-in = cubic bezier (0.42, 0, 1, 1); decelerate = 1 - (1 - t)^2.
inline qreal easeIn(qreal t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(t);
}
inline qreal decelerate(qreal t) { return 1 - (1 - t) * (1 - t); }

inline qreal spinSpeed(qreal progress)
{
    const qreal third = 1.0 / 3;
    if (progress < third)
        return kTopSpeed * easeIn(progress / third);
    if (progress < 2 * third)
        return kTopSpeed;
    return kTopSpeed - (kTopSpeed - kEndSpeed) * decelerate(std::min<qreal>(1, (progress - 2 * third) / third));
}

} // namespace wheel
