#pragma once
// One prize of the wheel or one quest entry. Equal when the callbacks are equal; the hash
// covers the callback only.

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The kind of a wheel item; the order decides the item's pictures.
enum class QuestsItemType { discount, extension, nothing };

// "discount" and "extension" give those kinds; any other text and none give nothing.
QuestsItemType questsItemTypeTryParse(const std::optional<QString>& text);
QString questsItemTypeText(QuestsItemType type); // "QuestsItemType.discount"

struct QuestsItemModel {
    QuestsItemType type = QuestsItemType::nothing;
    QString callback;
    QMap<QString, QString> descriptions; // "ru" and "en"

    // callback, description_ru and description_en are required; throws TypeError otherwise.
    static QuestsItemModel fromJson(const QJsonObject& json);

    QString picture() const;       // SVG asset by kind
    QString shadowPicture() const; // SVG asset by kind

    // The description of the language split at its first blank: the type before it, the value
    // after it, both trimmed. Without a blank the whole text is the type and the value is empty.
    QString getLocalizedType(const QString& languageCode) const;
    QString getLocalizedValue(const QString& languageCode) const;

    QString toString() const;

    bool operator==(const QuestsItemModel& other) const { return callback == other.callback; }
};

inline size_t qHash(const QuestsItemModel& item, size_t seed = 0) { return qHash(item.callback, seed); }
