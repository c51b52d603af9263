/*
 * Serves notifications and FAQ entries from the data document and picks the reply to a rating
 * message. The two notification handlers share one in-memory table of read marks: PUT adds to it
 * and GET lays it over the document's list, so marks last no longer than the handlers do.
 */
#include "standin_engagement.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// "@now-2d" captures "-" and "2" and gives the UTC time two days ago; plain "@now" has no offset
// and gives the current time. Other values, numbers included, come back unchanged.
QJsonValue timeText(const QJsonValue& value)
{
    static const QRegularExpression now(QStringLiteral("^@now(?:([+-])(\\d+)d)?$"));
    const QRegularExpressionMatch m = now.match(value.toString());
    if (!m.hasMatch())
        return value;
    const qint64 days = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong() * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate);
}

// Empty parts are dropped, so "/notifications/42/7" gives "notifications", "42", "7": the user is
// at index 1 and the notification at 2.
QStringList segments(const FakeRequest& r) { return r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

} // namespace

void addStandinNotifications(FakeBackend& backend, const QJsonObject& document)
{
    const QJsonArray list = document.value(QStringLiteral("notifications")).toArray();
    // Both handlers hold the pointer, which keeps the table alive after this function returns.
    auto read = std::make_shared<QHash<QString, QSet<int>>>(); // user id -> ids marked read
    backend.on("GET", "/notifications/*", [list, read](const FakeRequest& r) {
        const QSet<int> done = read->value(segments(r).value(1));
        QJsonArray out;
        for (const QJsonValue& entry : list) {
            QJsonObject n = entry.toObject();
            for (const char* key : {"start_time", "end_time"})
                if (n.contains(QLatin1String(key)))
                    n.insert(QLatin1String(key), timeText(n.value(QLatin1String(key))));
            // Marks only ever turn is_read on; an unmarked entry keeps what the document says.
            if (done.contains(n.value(QStringLiteral("id")).toInt()))
                n.insert(QStringLiteral("is_read"), true);
            out.append(n);
        }
        return FakeAnswer::json(QJsonDocument(out).toJson(QJsonDocument::Compact));
    });
    backend.on("PUT", "/notifications/*/*", [read](const FakeRequest& r) {
        const QStringList s = segments(r);
        (*read)[s.value(1)].insert(s.value(2).toInt());
        return FakeAnswer::json(R"({"ok":true})");
    });
}

void addStandinFaq(FakeBackend& backend, const QJsonObject& document)
{
    const QJsonObject faq = document.value(QStringLiteral("faq")).toObject();
    backend.on("GET", "/app/faq", [faq](const FakeRequest& r) {
        const QString language = r.query.queryItemValue(QStringLiteral("language"));
        // A missing or unknown language falls back to "en"; when that is absent too, the answer is
        // an empty array.
        const QJsonArray entries = faq.value(faq.contains(language) ? language : QStringLiteral("en")).toArray();
        return FakeAnswer::json(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    });
}

std::optional<QString> standinRatingReply(const QString& content)
{
    // Exactly one digit and then a line break must follow the prefix, so a rating of "10" does not
    // match and gets no reply.
    static const QRegularExpression rating(QStringLiteral("^Оценка: (\\d)\\n"));
    const QRegularExpressionMatch m = rating.match(content);
    if (!m.hasMatch())
        return std::nullopt;
    // A rating of 0 is thanked without naming a score.
    if (m.captured(1).toInt() == 0)
        return QStringLiteral("Thank you for your feedback! We have passed it on to the team.");
    return QStringLiteral("Thank you for rating us %1 of 5! We read every comment and will write back here if we have "
                          "questions.").arg(m.captured(1));
}
