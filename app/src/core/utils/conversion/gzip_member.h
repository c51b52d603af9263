#pragma once
// One gzip member inflated whole, of at most `max` bytes; nothing when it is damaged, cut short,
// larger, or followed by anything.

#include <QByteArray>

#include <optional>

std::optional<QByteArray> gunzipMember(const QByteArray& in, qsizetype max);
