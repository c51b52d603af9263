#pragma once
// Every size the screens hand to the kit's wrappers passes this one factor, so the whole
// interface could be scaled in one place. The desktop client uses 1.0.

#include <QtGlobal>

inline constexpr qreal kScaleFactor = 1.0;

inline constexpr qreal scaled(qreal value) { return value * kScaleFactor; }
// The scaled size in whole device-independent pixels, for widget geometry.
inline int scaledPx(qreal value) { return qRound(scaled(value)); }
