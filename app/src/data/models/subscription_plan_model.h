#pragma once
// One purchasable plan. It has no equality of its own: records are compared by identity only,
// so no operator== is defined.

#include "data/models/plan_callback_type.h"
#include "data/models/product_model.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

struct SubscriptionPlanModel : ProductModel {
    int id = 0;
    QMap<QString, QString> name; // language code -> text
    QString callback;            // the plan's identifier, e.g. "premium365days"
    PlanCallbackType type = PlanCallbackType::simple; // derived from callback
    int period = 0;              // days
    int supportedDevices = 1;
    int price = 0;
    int discountedPrice = 0;     // price when absent
    int discountAmount = 0;
    bool isBestChoice = false;
    std::optional<int> yearlyPrice;
    std::optional<int> monthlyPrice;
    std::optional<int> weeklyPrice;

    // name, callback, period and price are required; throws TypeError otherwise.
    static SubscriptionPlanModel fromJson(const QJsonObject& json);
    // The form kept in the subscription cache; parses back to the same values.
    QJsonObject toJson() const;

    bool isPopular() const { return callback == QStringLiteral("premium365days"); }
    QString toString() const;
};
