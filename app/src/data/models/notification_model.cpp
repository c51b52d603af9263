/*
 * Converts a notification between its JSON form, its fields and the texts and links asked of it.
 * fromJson() stores links unchecked and turns time texts into seconds; imageLink() and
 * buttonLink() judge the stored text at each call, so a refused link throws there and does not
 * cost the whole notification. The per-language getters look their text up in the output of
 * toJson(), which ties them to its key names.
 */
#include "data/models/notification_model.h"

#include "core/utils/platform/link_service.h"
#include "data/models/https_link.h"
#include "data/models/json_reader.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

// Text that cannot be read as a date-time gives nothing instead of throwing, so a bad date leaves
// the rest of the notification usable.
std::optional<qint64> NotificationModel::parseDateSeconds(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Fractions finer than milliseconds are cut, not rounded, so a time never moves up a second.
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // The cut must come before the parse: "2024-01-01T00:00:00.9999999Z" is parsed with ".999" and
    // yields 1704067200, not the next second.
    QString trimmedFraction = text;
    trimmedFraction.replace(fraction, QStringLiteral("\\1"));
    const QDateTime time = QDateTime::fromString(trimmedFraction, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms / 1000; // the fraction dropped toward zero, as the backend's runtime does
}

NotificationModel NotificationModel::fromJson(const QJsonObject& json)
{
    NotificationModel n;
    n.id = json::req<qint64>(json, "id");
    n.messageRu = json::req<QString>(json, "message_ru");
    n.messageEn = json::req<QString>(json, "message_en");
    n.imageUrl = json::maybe<QString>(json, "image_url");
    n.type = json::req<QString>(json, "type");
    n.isRead = json::opt<bool>(json, "is_read", false);
    n.created = json::req<QString>(json, "created");
    // An unreadable time leaves the field empty, but a value that is not a string still throws
    // TypeError.
    if (auto start = json::maybe<QString>(json, "start_time"))
        n.startTime = parseDateSeconds(*start);
    if (auto end = json::maybe<QString>(json, "end_time"))
        n.endTime = parseDateSeconds(*end);
    n.buttonTextRu = json::opt<QString>(json, "button_text_ru", QString());
    n.buttonTextEn = json::opt<QString>(json, "button_text_en", QString());
    n.buttonUrl = json::maybe<QString>(json, "button_url");
    n.isClickMandatory = json::opt<bool>(json, "is_click_mandatory", false);
    return n;
}

// A notification read back from this object has no start or end, so it is unequal to a source that
// had either.
QJsonObject NotificationModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("message_ru"), messageRu},
        {QStringLiteral("message_en"), messageEn},
        {QStringLiteral("image_url"), json::orNull(imageUrl)},
        {QStringLiteral("type"), type},
        {QStringLiteral("is_read"), isRead},
        {QStringLiteral("created"), created},
        {QStringLiteral("button_text_ru"), buttonTextRu},
        {QStringLiteral("button_text_en"), buttonTextEn},
        {QStringLiteral("button_url"), json::orNull(buttonUrl)},
        {QStringLiteral("is_click_mandatory"), isClickMandatory},
    };
}

QString NotificationModel::getMessage(const QString& languageCode) const
{
    // Code "ru" looks up "message_ru"; "de" finds no key and gives an empty text. Renaming a key
    // in toJson() would silently empty this result.
    const QJsonValue v = toJson().value(QStringLiteral("message_") + languageCode);
    return v.isString() ? v.toString() : QString();
}

QString NotificationModel::getButtonText(const QString& languageCode) const
{
    const QJsonValue v = toJson().value(QStringLiteral("button_text_") + languageCode);
    return v.isString() ? v.toString() : QString();
}

std::optional<QUrl> NotificationModel::imageLink() const
{
    if (!imageUrl)
        return std::nullopt;
    // Only an absent link gives nothing; a present but empty one throws, having no https scheme.
    return requireHttpsLink(*imageUrl, QStringLiteral("Notification picture"));
}

std::optional<QUrl> NotificationModel::buttonLink() const
{
    if (!buttonUrl)
        return std::nullopt;
    // Strict parsing rejects malformed text that the default tolerant mode would try to repair.
    const QUrl url(*buttonUrl, QUrl::StrictMode);
    if (!url.isValid() || !LinkService::isAllowedScheme(url.scheme()))
        throw Exception(QStringLiteral("Notification link refused: not a link the client opens"));
    return url;
}

QString NotificationModel::toString() const
{
    return QStringLiteral("NotificationsModel(id: %1, message: %2, image: %3, type: %4, isRead: %5, startTimeMs: %6, "
                          "endTimeMs: %7, isClickMandatory: %8)")
        .arg(QString::number(id), messageRu, json::optText(imageUrl), type, json::boolText(isRead),
             json::optText(startTime), json::optText(endTime), json::boolText(isClickMandatory));
}
