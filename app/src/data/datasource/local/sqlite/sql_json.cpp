/*
 * Turns JSON values into column text and back. encode() and decode() both use a one-element array
 * as a wrapper, so that bare scalars pass through QJsonDocument like objects and arrays. value()
 * does no parsing, so columns holding JSON text need decode().
 */
#include "data/datasource/local/sqlite/sql_json.h"

#include "foundation/core/app_error.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace sqljson {

QString encode(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default: {
        // Scalars: wrap in an array and cut the brackets off.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // For true the text is "[true]", 6 bytes; taking 4 bytes from position 1 leaves "true".
        return QString::fromUtf8(text.mid(1, text.size() - 2));
    }
    }
}

QJsonValue decode(const QVariant& column)
{
    if (column.isNull())
        return QJsonValue::Null;
    const QByteArray text = QByteArray("[") + column.toString().toUtf8() + QByteArray("]");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // The size check rejects what only the wrapper makes valid: "1,2" parses as two elements and
    // an empty text as none.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw TypeError(QStringLiteral("FormatException: not a JSON text: ") + column.toString());
    return doc.array().first();
}

QJsonValue value(const QVariant& column)
{
    if (column.isNull())
        return QJsonValue::Null;
    return QJsonValue::fromVariant(column);
}

} // namespace sqljson
