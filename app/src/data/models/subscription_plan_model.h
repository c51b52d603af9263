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
    qint64 id = 0;
    QMap<QString, QString> name; // language code -> text
    QString callback;            // the plan's identifier, e.g. "premium365days"
    PlanCallbackType type = PlanCallbackType::simple; // derived from callback
    qint64 period = 0;              // days
    qint64 supportedDevices = 1;
    qint64 price = 0;
    qint64 discountedPrice = 0;     // price when absent
    qint64 discountAmount = 0;
    bool isBestChoice = false;
    std::optional<qint64> yearlyPrice;
    std::optional<qint64> monthlyPrice;
    std::optional<qint64> weeklyPrice;

    // name, callback, period and price are required; throws TypeError otherwise.
    static SubscriptionPlanModel fromJson(const QJsonObject& json);
    // The form kept in the subscription cache; parses back to the same values.
    QJsonObject toJson() const;

    bool isPopular() const { return callback == QStringLiteral("premium365days"); }
    QString toString() const;
};
