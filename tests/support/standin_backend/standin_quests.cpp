/*
 * Answers the quest requests: the wheel's items and the claims have fixed answers, while each roll
 * is worked out from a counter. One item list serves both the offer and the prizes, so a prize is
 * identical to the item on the wheel.
 */
#include "standin_quests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject item(const char* type, const char* callback, const char* ru, const char* en)
{
    return {{"quest_type", type}, {"callback", callback}, {"description_ru", QString::fromUtf8(ru)}, {"description_en", en}};
}

// roll() picks prizes by their position here, so reordering the list changes what it hands out.
const QJsonArray& items()
{
    static const QJsonArray list{item("discount", "discount_10", "Скидка 10%", "Discount 10%"),
                                 item("extension", "extension_1", "Подписка 1 день", "Subscription 1 day"),
                                 item("nothing", "nothing", "Попробуйте завтра", "Try tomorrow"),
                                 item("discount", "discount_20", "Скидка 20%", "Discount 20%")};
    return list;
}

} // namespace

void StandinQuests::install(FakeBackend& backend)
{
    backend.on(QStringLiteral("GET"), QStringLiteral("/quests/available"), FakeAnswer::json(QJsonDocument(items()).toJson()));
    backend.on(QStringLiteral("GET"), QStringLiteral("/quests/*/roll"), [this](const FakeRequest&) { return roll(); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/quests/claim/*/*"), FakeAnswer::json("{}"));
}

FakeAnswer StandinQuests::roll()
{
    // The round: one free day, the 10 % discount, a rejected roll (the client shows "nothing"), 20 %.
    static const int round[] = {1, 0, -1, 3};
    // The counter is shared by all users, and rejected rolls count too. Rolls 0 to 3 pick 1, 0, -1
    // and 3, and roll 4 starts again with 1; -1 becomes a failure that carries item 2.
    const int pick = round[rolls_++ % 4];
    const QJsonObject prize = pick < 0 ? items().at(2).toObject() : items().at(pick).toObject();
    const QJsonObject answer{{"status", pick < 0 ? "failure" : "success"}, {"prize", prize}};
    return FakeAnswer::json(QJsonDocument(answer).toJson());
}
