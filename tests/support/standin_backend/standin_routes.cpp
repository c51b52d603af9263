/*
 * Turns a JSON data document into routes of a FakeBackend. standinProfile() can first merge a
 * profile's routes over the base ones; loadStandinRoutes() then registers the result. JSON bodies
 * are kept as data and go through expandStandinTimes() and jsonText() at each request, so their
 * times follow the clock, whereas plain text bodies are fixed at loading.
 */
#include "standin_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

namespace {

QByteArray jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument is built from an object or an array only, so a bare value is wrapped and the
    // brackets are cut off again: 5 becomes [5], then 5] and then 5.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

} // namespace

QJsonValue expandStandinTimes(const QJsonValue& value)
{
    if (value.isString()) {
        // The pattern spans the whole string, so a text that merely contains @now stays as it is.
        static const QRegularExpression now(QStringLiteral("^@now(?:([+-])(\\d+)d)?$"));
        const QRegularExpressionMatch m = now.match(value.toString());
        if (!m.hasMatch())
            return value;
        // "@now-3d" captures "-" and "3", giving -3 days, or 259200 seconds back; a plain "@now"
        // captures nothing and gives 0.
        const qint64 days = m.captured(2).isEmpty() ? 0 : (m.captured(1) == QLatin1String("-") ? -1 : 1) * m.captured(2).toLongLong();
        return QJsonValue(double(QDateTime::currentSecsSinceEpoch() + days * 86400));
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(expandStandinTimes(v));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), expandStandinTimes(it.value()));
        return out;
    }
    return value;
}

FakeAnswer standinError(int status, const QString& english, const QString& russian)
{
    const QJsonObject body{{"detail", english}, {"translations", QJsonObject{{"en", english}, {"ru", russian}}}};
    return FakeAnswer::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

// Routes ahead of a bad one are already registered when this throws. The number in the first error
// counts from 0.
int loadStandinRoutes(FakeBackend& backend, const QJsonObject& document)
{
    int count = 0;
    for (const QJsonValue& entry : document.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject route = entry.toObject();
        const QString method = route.value(QStringLiteral("method")).toString();
        const QString path = route.value(QStringLiteral("path")).toString();
        const int status = route.value(QStringLiteral("status")).toInt(200);
        if (method.isEmpty() || !path.startsWith(QLatin1Char('/')))
            throw std::runtime_error("route " + std::to_string(count) + " needs a method and a path starting with /");
        // When a route has several body keys, the first one tested wins: json, then jsonAsText,
        // then text.
        if (route.contains(QStringLiteral("json"))) {
            const QJsonValue body = route.value(QStringLiteral("json"));
            backend.on(method, path, [body, status](const FakeRequest&) { return FakeAnswer::json(jsonText(expandStandinTimes(body)), status); });
        } else if (route.contains(QStringLiteral("jsonAsText"))) {
            const QJsonValue body = route.value(QStringLiteral("jsonAsText"));
            backend.on(method, path, [body, status](const FakeRequest&) { return FakeAnswer::text(jsonText(expandStandinTimes(body)), status); });
        } else if (route.contains(QStringLiteral("text"))) {
            backend.on(method, path, FakeAnswer::text(route.value(QStringLiteral("text")).toString().toUtf8(), status));
        } else {
            throw std::runtime_error(("route " + method + " " + path + " has no json, jsonAsText or text").toStdString());
        }
        ++count;
    }
    return count;
}

QJsonObject standinProfile(const QJsonObject& document, const QString& profile)
{
    const QJsonObject profiles = document.value(QStringLiteral("profiles")).toObject();
    if (!profiles.value(profile).isObject())
        throw std::runtime_error(("no profile \"" + profile + "\" in the data").toStdString());
    const auto key = [](const QJsonObject& route) {
        return route.value(QStringLiteral("method")).toString() + QLatin1Char(' ') + route.value(QStringLiteral("path")).toString();
    };
    QJsonArray routes = document.value(QStringLiteral("routes")).toArray();
    for (const QJsonValue& entry : profiles.value(profile).toObject().value(QStringLiteral("routes")).toArray()) {
        const QJsonObject replacement = entry.toObject();
        bool replaced = false;
        // A match is replaced in place, keeping its position, and the search stops at the first.
        // Appended entries are searched too, so a later profile entry with the same method and
        // path replaces an earlier one.
        for (qsizetype i = 0; i < routes.size() && !replaced; ++i) {
            if (key(routes.at(i).toObject()) == key(replacement)) {
                routes.replace(i, replacement);
                replaced = true;
            }
        }
        if (!replaced)
            routes.append(replacement);
    }
    // The document's other keys are carried over, and the argument itself stays unchanged.
    QJsonObject out = document;
    out.insert(QStringLiteral("routes"), routes);
    return out;
}
