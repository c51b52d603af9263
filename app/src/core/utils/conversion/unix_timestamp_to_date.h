#pragma once
// Unix seconds as the local calendar date "dd.MM.yyyy".

#include <QString>

// Throws Exception for a moment outside the date range (±100,000,000 days around 1970).
QString toFormattedDate(qint64 secondsSinceEpoch);
