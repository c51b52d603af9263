#pragma once
// Unix seconds as the local calendar date "dd.MM.yyyy", and the range of moments that has a date.

#include <QString>

#include <algorithm>

// ±100,000,000 days around 1970, in seconds.
inline constexpr qint64 kMaxDateSeconds = Q_INT64_C(8'640'000'000'000);

// The moment within that range: one outside it becomes the nearer end.
constexpr qint64 boundedSeconds(qint64 secondsSinceEpoch)
{
    return std::clamp(secondsSinceEpoch, -kMaxDateSeconds, kMaxDateSeconds);
}

// Throws Exception for a moment outside the date range.
QString toFormattedDate(qint64 secondsSinceEpoch);
