#pragma once
// Typed reads of decoded JSON objects for the model parsers.
//
//   json::req<T>(obj, "key")             the value; a missing key, a null or another type throws
//                                        TypeError naming the key
//   json::opt<T>(obj, "key", fallback)   the value, or fallback when the key is missing or null;
//                                        another type throws TypeError
//   json::maybe<T>(obj, "key")           the value, or nothing when the key is missing or null
//   json::as<T>(value, "what")           one value (a list element) of type T, or TypeError
//
// T is one of QString, bool, qint64, QJsonObject, QJsonArray. Integers are whole JSON numbers,
// read as 64-bit (there is no 32-bit read); texts are JSON strings. textForm() gives any value
// as text the way the backend's own runtime prints it (used where a field is "any value turned
// into its text form").
//
// Numbers that arithmetic works on are bounded as they are read, so that it cannot overflow:
//   json::moment(seconds)   a time (Unix seconds) within the range that has a date
//                           (boundedSeconds: ±8.64e12 s); one outside it becomes the nearer end
//   json::count(n)          a count (bytes, items): zero or more
//   json::dayCount(n)       a count of days: zero up to the days of that range (100,000,000)

#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "foundation/core/app_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace json {

inline QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("Null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return std::trunc(d) == d ? QStringLiteral("int") : QStringLiteral("double");
    }
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("List");
    case QJsonValue::Object: return QStringLiteral("Map");
    }
    return QStringLiteral("Object");
}

[[noreturn]] inline void fail(const QJsonValue& v, const char* expected, const QString& what)
{
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type '%2' of '%3'")
                        .arg(typeName(v), QLatin1String(expected), what));
}

template <typename T>
struct Kind;

template <>
struct Kind<QString> {
    static constexpr const char* name = "String";
    static bool fits(const QJsonValue& v) { return v.isString(); }
    static QString get(const QJsonValue& v) { return v.toString(); }
};

template <>
struct Kind<bool> {
    static constexpr const char* name = "bool";
    static bool fits(const QJsonValue& v) { return v.isBool(); }
    static bool get(const QJsonValue& v) { return v.toBool(); }
};

// Whole numbers, all of them 64-bit: an id, a price or a counter of the backend may be larger
// than 32 bits. A number the parser kept as an integer is read exactly; one it kept as a double
// counts when it is whole and within 64 bits.
template <>
struct Kind<qint64> {
    static constexpr const char* name = "int";
    static bool fits(const QJsonValue& v)
    {
        // toInteger() gives its fallback for anything but a whole 64-bit number: two fallbacks
        // that differ cannot both come back.
        return v.isDouble() && v.toInteger(0) == v.toInteger(1);
    }
    static qint64 get(const QJsonValue& v) { return v.toInteger(); }
};

template <>
struct Kind<QJsonObject> {
    static constexpr const char* name = "Map<String, dynamic>";
    static bool fits(const QJsonValue& v) { return v.isObject(); }
    static QJsonObject get(const QJsonValue& v) { return v.toObject(); }
};

template <>
struct Kind<QJsonArray> {
    static constexpr const char* name = "List<dynamic>";
    static bool fits(const QJsonValue& v) { return v.isArray(); }
    static QJsonArray get(const QJsonValue& v) { return v.toArray(); }
};

inline bool absent(const QJsonValue& v) { return v.isNull() || v.isUndefined(); }

template <typename T>
T as(const QJsonValue& v, const QString& what)
{
    if (!Kind<T>::fits(v))
        fail(v, Kind<T>::name, what);
    return Kind<T>::get(v);
}

template <typename T>
T req(const QJsonObject& o, const char* key)
{
    return as<T>(o.value(QLatin1String(key)), QLatin1String(key));
}

template <typename T>
std::optional<T> maybe(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v))
        return std::nullopt;
    return as<T>(v, QLatin1String(key));
}

template <typename T>
T opt(const QJsonObject& o, const char* key, T fallback)
{
    std::optional<T> v = maybe<T>(o, key);
    return v ? std::move(*v) : std::move(fallback);
}

inline qint64 moment(qint64 seconds) { return boundedSeconds(seconds); }
inline std::optional<qint64> moment(std::optional<qint64> seconds)
{
    return seconds ? std::optional<qint64>(boundedSeconds(*seconds)) : std::nullopt;
}
inline qint64 count(qint64 n) { return std::max<qint64>(n, 0); }
inline qint64 dayCount(qint64 n) { return std::clamp<qint64>(n, 0, kMaxDateSeconds / 86'400); }

// A decoded body that must be an object / a list.
inline QJsonObject object(const QJsonValue& v, const QString& what = QStringLiteral("body"))
{
    return as<QJsonObject>(v, what);
}
inline QJsonArray array(const QJsonValue& v, const QString& what = QStringLiteral("body"))
{
    return as<QJsonArray>(v, what);
}

// A map of texts (translations); every value must be a text.
inline QMap<QString, QString> textMap(const QJsonObject& o, const QString& what)
{
    QMap<QString, QString> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), as<QString>(it.value(), what + QLatin1Char('.') + it.key()));
    return out;
}

inline QJsonObject toObject(const QMap<QString, QString>& map)
{
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QString compact(const QJsonValue& v)
{
    // QJsonDocument writes only objects and lists; wrap the value and cut the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Lists and maps nested deeper than this have no text form (TypeError): textForm recurses per
// level, and Qt's decoder takes documents 1,024 levels deep, more than a 1 MiB stack holds for it
// in every build.
inline constexpr int kMaxTextFormDepth = 64;

// The value as the backend's runtime prints it: texts unquoted, whole numbers without a
// fraction, null as "null", lists and maps as "[a, b]" and "{k: v}".
inline QString textForm(const QJsonValue& v, int depth = 0)
{
    if ((v.isArray() || v.isObject()) && ++depth > kMaxTextFormDepth)
        throw TypeError(QStringLiteral("a value nested deeper than %1 levels has no text form").arg(kMaxTextFormDepth));
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        if (Kind<qint64>::fits(v))
            return QString::number(v.toInteger());
        return QString::number(v.toDouble(), 'g', 17);
    }
    case QJsonValue::String: return v.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& e : v.toArray())
            parts << textForm(e, depth);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        QStringList parts;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            parts << it.key() + QStringLiteral(": ") + textForm(it.value(), depth);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

// Every element of a list in its text form ("8.8.8.8", 53 -> "53").
inline QStringList textList(const QJsonArray& list)
{
    QStringList out;
    for (const QJsonValue& e : list)
        out << textForm(e);
    return out;
}

// A list whose every element must be a text.
inline QStringList strictTextList(const QJsonArray& list, const QString& what)
{
    QStringList out;
    for (const QJsonValue& e : list)
        out << as<QString>(e, what);
    return out;
}

// A compact JSON object text with the members in the given order (QJsonObject sorts its keys).
inline QString orderedObjectText(std::initializer_list<std::pair<const char*, QJsonValue>> members)
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        out += compact(QJsonValue(QLatin1String(key))) + QLatin1Char(':') + compact(value);
    }
    return out + QLatin1Char('}');
}

// Strict base64 (as the backend's runtime decodes it); anything else throws TypeError.
inline QByteArray decodeBase64(const QString& text, const QString& what)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            throw TypeError(QStringLiteral("%1 is not valid base64").arg(what));
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw TypeError(QStringLiteral("%1 is not valid base64").arg(what));
    return std::move(*decoded);
}

// The runtime's text form of a map of texts: "{en: Premium, ru: Премиум}".
inline QString mapText(const QMap<QString, QString>& map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

inline QString listText(const QStringList& list)
{
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

inline QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// A value that may be missing, as JSON: the value, or null when there is none.
template <typename T>
QJsonValue orNull(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

template <typename T>
QString optText(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

} // namespace json
