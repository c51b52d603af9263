/*
 * Parses a quest item, picks its pictures by type and splits its description into a leading word
 * and the rest. Both localized getters go through the same split of the same description, so their
 * results are the two halves of one text.
 */
#include "data/models/quests_item_model.h"

#include "data/models/json_reader.h"

QuestsItemType questsItemTypeTryParse(const std::optional<QString>& text)
{
    if (text == QStringLiteral("discount"))
        return QuestsItemType::discount;
    if (text == QStringLiteral("extension"))
        return QuestsItemType::extension;
    // Absent and unknown texts both end here, so a new type word does not make parsing fail.
    return QuestsItemType::nothing;
}

QString questsItemTypeText(QuestsItemType type)
{
    switch (type) {
    case QuestsItemType::discount: return QStringLiteral("QuestsItemType.discount");
    case QuestsItemType::extension: return QStringLiteral("QuestsItemType.extension");
    case QuestsItemType::nothing: return QStringLiteral("QuestsItemType.nothing");
    }
    return {};
}

QuestsItemModel QuestsItemModel::fromJson(const QJsonObject& json)
{
    QuestsItemModel q;
    q.type = questsItemTypeTryParse(json::maybe<QString>(json, "quest_type"));
    // The callback and both descriptions must be present as strings, or TypeError is thrown; only
    // the type may be missing.
    q.callback = json::req<QString>(json, "callback");
    q.descriptions.insert(QStringLiteral("ru"), json::req<QString>(json, "description_ru"));
    q.descriptions.insert(QStringLiteral("en"), json::req<QString>(json, "description_en"));
    return q;
}

QString QuestsItemModel::picture() const
{
    switch (type) {
    case QuestsItemType::discount: return QStringLiteral("assets/images/svg/gift_first.svg");
    case QuestsItemType::extension: return QStringLiteral("assets/images/svg/gift_second.svg");
    case QuestsItemType::nothing: break;
    }
    // The nothing type leaves the switch by break and gets this picture.
    return QStringLiteral("assets/images/svg/boom.svg");
}

QString QuestsItemModel::shadowPicture() const
{
    switch (type) {
    case QuestsItemType::discount: return QStringLiteral("assets/images/svg/gift_first_shadow.svg");
    case QuestsItemType::extension: return QStringLiteral("assets/images/svg/gift_second_shadow.svg");
    case QuestsItemType::nothing: break;
    }
    return QStringLiteral("assets/images/svg/boom_shadow.svg");
}

namespace {
// Cuts at the first space only, so "Discount 20 %" gives "Discount" and "20 %". Without a space
// the whole text is the first part and the second is empty; a leading space makes the first part
// empty.
std::pair<QString, QString> splitAtFirstBlank(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text.trimmed(), QString()};
    return {text.left(blank).trimmed(), text.mid(blank + 1).trimmed()};
}
} // namespace

QString QuestsItemModel::getLocalizedType(const QString& languageCode) const
{
    // A language without a description gives an empty text, here and in getLocalizedValue().
    return splitAtFirstBlank(descriptions.value(languageCode)).first;
}

QString QuestsItemModel::getLocalizedValue(const QString& languageCode) const
{
    return splitAtFirstBlank(descriptions.value(languageCode)).second;
}

QString QuestsItemModel::toString() const
{
    return QStringLiteral("QuestItemModel(type: %1, callback: %2)").arg(questsItemTypeText(type), callback);
}
