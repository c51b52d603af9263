#pragma once
// The stand-in's promo and referral codes, scripted from the data document's "promotions" object
// {"promocodes": {"<code>": <days>, ...}}:
//   POST /promocode/apply    a listed code (as typed) grants its days, once per device ("mac");
//                            again: 400 "The promo code has already been applied by the user";
//                            any other code: 404, with an English and a Russian text
//                            (standinError)
//   POST /referalcode/apply  any friend's id is taken once per device; again: 400 "User already
//                            has a referer"

#include "fake_backend.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

class StandinPromotions {
public:
    // Adds the routes to backend; the object must outlive the backend's use of them.
    void install(FakeBackend& backend, const QJsonObject& document);

private:
    FakeAnswer applyPromocode(const FakeRequest& request);
    FakeAnswer applyReferral(const FakeRequest& request);

    QHash<QString, int> days_;
    QSet<QString> usedCodes_; // "<mac> <code>"
    QSet<QString> referred_;  // the devices that applied a friend's id
};
