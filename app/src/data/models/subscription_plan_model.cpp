/*
 * Reads a plan from JSON and writes it in the form kept by the cache. Two values depend on others
 * read earlier: the type comes from the callback and the discounted price falls back to the price,
 * so the order of those reads matters.
 */
#include "data/models/subscription_plan_model.h"

#include "data/models/json_reader.h"

SubscriptionPlanModel SubscriptionPlanModel::fromJson(const QJsonObject& json)
{
    SubscriptionPlanModel p;
    p.id = json::opt<qint64>(json, "id", 0);
    p.name = json::textMap(json::req<QJsonObject>(json, "name"), QStringLiteral("name"));
    p.callback = json::req<QString>(json, "callback");
    // toJson does not write the type; it is worked out again from the callback on the next parse.
    // Code that changes the callback must renew the type as well.
    p.type = planCallbackTypeTryParse(p.callback);
    p.period = json::count(json::req<qint64>(json, "period"));
    p.supportedDevices = json::opt<qint64>(json, "supported_devices", 1);
    p.price = json::req<qint64>(json, "price");
    // Needs p.price to be read already. With price 500 and no discounted_price the result is 500;
    // with discounted_price 350 it is 350.
    p.discountedPrice = json::opt<qint64>(json, "discounted_price", p.price);
    p.discountAmount = json::opt<qint64>(json, "discount_amount", 0);
    p.isBestChoice = json::opt<bool>(json, "best_choice", false);
    // These three stay empty when absent instead of becoming 0, so a missing price can be told
    // from a price of zero.
    p.yearlyPrice = json::maybe<qint64>(json, "yearly_price");
    p.monthlyPrice = json::maybe<qint64>(json, "monthly_price");
    p.weeklyPrice = json::maybe<qint64>(json, "weekly_price");
    return p;
}

QJsonObject SubscriptionPlanModel::toJson() const
{
    // Defaults are written out like received values: a plan parsed without discounted_price is
    // stored with it equal to price, which reads back the same. The empty optional prices go
    // through json::orNull.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), json::toObject(name)},
        {QStringLiteral("callback"), callback},
        {QStringLiteral("period"), period},
        {QStringLiteral("supported_devices"), supportedDevices},
        {QStringLiteral("price"), price},
        {QStringLiteral("discounted_price"), discountedPrice},
        {QStringLiteral("discount_amount"), discountAmount},
        {QStringLiteral("best_choice"), isBestChoice},
        {QStringLiteral("yearly_price"), json::orNull(yearlyPrice)},
        {QStringLiteral("monthly_price"), json::orNull(monthlyPrice)},
        {QStringLiteral("weekly_price"), json::orNull(weeklyPrice)},
    };
}

QString SubscriptionPlanModel::toString() const
{
    return QStringLiteral("SubscriptionPlanModel: id: %1, name: %2, callback: %3, price: %4, isBestChoice: %5, "
                          "discountAmount: %6")
        .arg(QString::number(id), json::mapText(name), callback, QString::number(price), json::boolText(isBestChoice),
             QString::number(discountAmount));
}
