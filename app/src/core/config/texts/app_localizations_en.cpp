/*
 * Builds the English messages that carry arguments by joining fixed fragments with the caller's
 * values. Period and promo-code names are exact, case-sensitive keys into function-local hashes,
 * which are filled on the first call and only read afterwards. An unknown period falls back to a
 * generic word, while an unknown promo-code result gives an empty string, so neither raises an
 * error.
 */
#include "core/config/texts/app_localizations.h"

#include <QHash>

QString AppLocalizationsEn::used_all_traffic_for_period(const QString& amount, const QString& period) const
{
    // The comparison is textual: only the exact string "0" selects the general wording, so "0.0"
    // would read "0.0GB". The unit is added here, so amount must come without one.
    const QString what = amount == QLatin1String("0") ? QStringLiteral("available traffic") : amount + QStringLiteral("GB");
    static const QHash<QString, QString> periods{{QStringLiteral("day"), QStringLiteral("day")},
                                                 {QStringLiteral("week"), QStringLiteral("week")},
                                                 {QStringLiteral("month"), QStringLiteral("month")},
                                                 {QStringLiteral("year"), QStringLiteral("year")}};
    // With amount "5" and period "month" this gives "You've used all 5GB for this month." and a
    // line break; period "hour" has no row and ends in "this period".
    return QStringLiteral("You've used all ") + what + QStringLiteral(" for this ")
           + periods.value(period, QStringLiteral("period")) + QStringLiteral(".\n");
}

QString AppLocalizationsEn::limited_traffic_version_with_gb_available(const QString& amount, const QString& period) const
{
    // "dayly" is the product's wording.
    static const QHash<QString, QString> periods{{QStringLiteral("day"), QStringLiteral("dayly")},
                                                 {QStringLiteral("week"), QStringLiteral("weekly")},
                                                 {QStringLiteral("month"), QStringLiteral("monthly")},
                                                 {QStringLiteral("year"), QStringLiteral("yearly")}};
    // Unlike the used-up message, "0" has no special wording here and prints as "0GB". Amount "10"
    // with "week" gives "10GB of weekly traffic limit."
    return QStringLiteral("You have a free version with ") + amount + QStringLiteral("GB of ")
           + periods.value(period, QStringLiteral("period")) + QStringLiteral(" traffic limit.");
}

QString AppLocalizationsEn::promocode_apply_title(const QString& result, qint64 days) const
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("friendUsedPromocode"), QStringLiteral("Your friend has activated the promo code")},
        {QStringLiteral("friendSubscribed"), QStringLiteral("Your friend has subscribed")},
        {QStringLiteral("youUsedFriendPromocode"), QStringLiteral("You have activated a friend's promo code")},
        {QStringLiteral("errorCommon"), QStringLiteral("You entered an incorrect promocode")},
        {QStringLiteral("errorAlreadyAppliedRef"), QStringLiteral("You have already applied the referral code")},
        {QStringLiteral("errorAlreadyAppliedPromo"), QStringLiteral("You have already applied the promo code")},
    };
    // The gift outcome is the only title that contains a number, so it is built on each call
    // instead of being a row in the hash; days is ignored for the other results.
    if (result == QLatin1String("youUsedGiftPromocode"))
        return QStringLiteral("You have activated a gift promo code for ") + QString::number(days) + QStringLiteral(" days");
    return titles.value(result);
}

QString AppLocalizationsEn::promocode_apply_description(const QString& result) const
{
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("friendUsedPromocode"), QStringLiteral("Now when he subscribes, you both get 14 days of a free subscription")},
        {QStringLiteral("friendSubscribed"), QStringLiteral("You both get 14 days of a free subscription")},
        {QStringLiteral("youUsedFriendPromocode"), QStringLiteral("Now when you subscribe, you and your friend get 14 days of a free subscription")},
        {QStringLiteral("errorCommon"), QStringLiteral("Please check that the characters you entered are correct and try again. Make sure the promo code is active and has not expired.")},
        {QStringLiteral("errorAlreadyAppliedRef"), QStringLiteral("Referral code can only be used once!")},
        {QStringLiteral("errorAlreadyAppliedPromo"), QStringLiteral("Promo code can only be used once!")},
    };
    // The gift outcome has a title but no row here, so its description is empty, just as for an
    // unknown name.
    return descriptions.value(result);
}

QString AppLocalizationsEn::devices_connected(int n, int m) const
{
    return QString::number(n) + QStringLiteral(" of ") + QString::number(m) + QStringLiteral(" devices are connected");
}
