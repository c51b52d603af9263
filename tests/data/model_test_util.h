/*
 * Parses literal JSON text into objects for the tests and makes changed copies, so one base object
 * can serve many cases.
 */
#pragma once
// Literal JSON for the model tables.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

inline QJsonObject obj(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    // Malformed text and a top-level array both throw, so a typo in a test cannot pass as an empty
    // object.
    if (!doc.isObject())
        throw std::invalid_argument(text);
    return doc.object();
}

inline QJsonObject with(QJsonObject o, const QString& key, const QJsonValue& value)
{
    o.insert(key, value);
    return o;
}

inline QJsonObject without(QJsonObject o, const QString& key)
{
    o.remove(key);
    return o;
}
