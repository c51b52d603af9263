#pragma once
// Conversions between column values and JSON: maps and lists are stored as JSON text, booleans
// as 1 and 0 (read back as true exactly when the value is 1).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

namespace sqljson {

QString encode(const QJsonValue& value);
// Decodes a JSON text column. NULL gives JSON null; a text that is not JSON throws TypeError.
QJsonValue decode(const QVariant& column);
// A column as a JSON value of its own type (NULL -> null, integer -> integer, text -> string).
QJsonValue value(const QVariant& column);
inline bool isTrue(const QVariant& column) { return !column.isNull() && column.toLongLong() == 1; }

} // namespace sqljson
