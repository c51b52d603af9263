/*
 * Answers promo code and referral requests from memory. install() copies the code table out of the
 * document and binds two routes to the object; the handlers then check a request against that
 * table and the sets of earlier uses, and record a use only when they grant it. A refused request
 * therefore changes nothing.
 */
#include "standin_promotions.h"
#include "standin_routes.h"

#include <QJsonDocument>

namespace {
// The two messages the client knows by their English text come untranslated.
QByteArray detail(const char* text) { return QJsonDocument(QJsonObject{{"detail", text}}).toJson(QJsonDocument::Compact); }
} // namespace

void StandinPromotions::install(FakeBackend& backend, const QJsonObject& document)
{
    // A missing object reads as an empty one, which leaves no valid codes.
    const QJsonObject codes = document.value(QStringLiteral("promotions")).toObject().value(QStringLiteral("promocodes")).toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it)
        days_.insert(it.key(), it.value().toInt());
    backend.on(QStringLiteral("POST"), QStringLiteral("/promocode/apply"), [this](const FakeRequest& r) { return applyPromocode(r); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/referalcode/apply"), [this](const FakeRequest& r) { return applyReferral(r); });
}

FakeAnswer StandinPromotions::applyPromocode(const FakeRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString code = body.value(QStringLiteral("promocode")).toString();
    if (!days_.contains(code))
        return standinError(404, QStringLiteral("There is no such promo code. Check it and try again."),
                            QStringLiteral("Такого промокода нет. Проверьте его и попробуйте ещё раз."));
    // Device and code together form the key, such as "m1 SPRING": the same device may still use
    // another code, and another device this one.
    const QString use = body.value(QStringLiteral("mac")).toString() + QLatin1Char(' ') + code;
    if (usedCodes_.contains(use))
        return FakeAnswer::json(detail("The promo code has already been applied by the user"), 400);
    usedCodes_.insert(use);
    return FakeAnswer::json(QJsonDocument(QJsonObject{{"days", days_.value(code)}}).toJson(QJsonDocument::Compact));
}

FakeAnswer StandinPromotions::applyReferral(const FakeRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // The id must be a JSON number, so the string "123" is refused too. Its value is not kept.
    if (!body.value(QStringLiteral("id")).isDouble())
        return standinError(400, QStringLiteral("A friend's code is made of digits only. Check it and try again."),
                            QStringLiteral("Код друга состоит только из цифр. Проверьте его и попробуйте ещё раз."));
    // Keyed by the device alone, so a different friend's id is refused as well the second time.
    const QString device = body.value(QStringLiteral("mac")).toString();
    if (referred_.contains(device))
        return FakeAnswer::json(detail("User already has a referer"), 400);
    referred_.insert(device);
    return FakeAnswer::json("{}");
}
