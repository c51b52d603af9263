#pragma once
// The stand-in backend's demo data (standin_backend/demo_data.json) as tests read it: the answer
// of one route (its "json" or "jsonAsText"), with "@now" and "@now+<N>d" made the current Unix time (plus N days); and a
// fake backend scripted with the demo subscription (a profile made from it) and counters.

#include "fake_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

inline QJsonValue demoAnswer(const QString& path)
{
    QFile file(QStringLiteral(ZANTO_DEMO_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    static const QRegularExpression token(QStringLiteral("\"@now(?:\\+(\\d+)d)?\""));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QString::number(now + m.captured(1).toLongLong() * 86'400);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    // A route answers with "json", or with "jsonAsText" (the same document sent as a JSON text).
    for (const QJsonValue& route : QJsonDocument::fromJson(out.toUtf8()).object().value("routes").toArray())
        if (route.toObject().value("path").toString() == path)
            return route.toObject().contains("json") ? route.toObject().value("json") : route.toObject().value("jsonAsText");
    return {};
}

// The demo subscription changed by `edit`, and the demo counters with the given limit and use
// (bytes); false when the demo data has no subscription answer.
inline bool answerDemoSubscription(FakeBackend& backend, const std::function<void(QJsonObject&)>& edit, qint64 trafficLimit, qint64 used)
{
    QJsonObject answer = demoAnswer(QStringLiteral("/subscription/*")).toObject();
    if (answer.isEmpty())
        return false;
    edit(answer);
    backend.on("GET", "/subscription/*", FakeAnswer::json(QJsonDocument(answer).toJson()));
    QJsonObject traffic = demoAnswer(QStringLiteral("/used-data/*")).toObject();
    traffic.insert("traffic_limit", trafficLimit);
    traffic.insert("used_traffic", used);
    backend.on("GET", "/used-data/*", FakeAnswer::json(QJsonDocument(traffic).toJson()));
    return true;
}
