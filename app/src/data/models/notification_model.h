#pragma once
// One backend notification. Equal when id, both messages, type, read flag, created text, start
// and end are equal (picture, buttons and click flag are not compared); the hash covers the same.
//
// The picture and button links are kept as received (the JSON form writes them back), but a
// screen reaches them only through imageLink(), which accepts https links only, and
// buttonLink(), which accepts only the schemes the link opener opens (LinkService).

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

struct NotificationModel {
    qint64 id = 0;
    QString messageRu;
    QString messageEn;
    std::optional<QString> imageUrl;
    QString type;
    bool isRead = false;
    QString created;
    std::optional<qint64> startTime; // whole seconds since 1970
    std::optional<qint64> endTime;
    QString buttonTextRu;
    QString buttonTextEn;
    std::optional<QString> buttonUrl;
    bool isClickMandatory = false;

    // id, message_ru, message_en, type and created are required; throws TypeError otherwise.
    // start_time / end_time that are empty or not ISO 8601 date-times are absent.
    static NotificationModel fromJson(const QJsonObject& json);
    // Without start and end.
    QJsonObject toJson() const;

    // "message_<code>" / "button_text_<code>" of the JSON form; "" when missing.
    QString getMessage(const QString& languageCode) const;
    QString getButtonText(const QString& languageCode) const;

    // The link when present; throws Exception when it is not one of the kinds named above.
    std::optional<QUrl> imageLink() const;
    std::optional<QUrl> buttonLink() const;

    QString toString() const;

    // ISO 8601 with or without zone (local time without one) to whole seconds, rounded down.
    static std::optional<qint64> parseDateSeconds(const QString& text);

    bool operator==(const NotificationModel& o) const
    {
        return id == o.id && messageRu == o.messageRu && messageEn == o.messageEn && type == o.type &&
               isRead == o.isRead && created == o.created && startTime == o.startTime && endTime == o.endTime;
    }
};

inline size_t qHash(const NotificationModel& n, size_t seed = 0)
{
    return qHashMulti(seed, n.id, n.messageRu, n.messageEn, n.type, n.isRead, n.created, n.startTime.value_or(-1),
                      n.startTime.has_value(), n.endTime.value_or(-1), n.endTime.has_value());
}
