#pragma once
// The room between a list row's edge, where its focus ring and its selected fill are drawn, and
// what the row shows (texts, leading and trailing parts), at its left and right.

#include <QtGlobal>

inline constexpr qreal kRowInset = 8;
