#pragma once
// Date-times stored as text: ISO-8601 local date-time with milliseconds and no zone suffix
// ("2026-01-01T12:00:05.123"), read back leniently.

#include <QDateTime>
#include <QString>

#include <optional>

QString toIsoLocalText(const QDateTime& dateTime);

// Accepts a date alone or a date with a time ('T' or a space between them), seconds and any
// number of fraction digits (kept to milliseconds) optional, and an optional zone ("Z", "+hh",
// "+hh:mm", "+hhmm"), which is converted to local time. Gives no value for anything else.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
