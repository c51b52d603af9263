/*
 * Turns a subscription state into the texts of an account card: the main button, the status value,
 * the date line and the device count. The functions keep no state, and the order of their checks
 * decides which text wins when several flags are set.
 */
#include "presentation/screens/shared/account/account_card_rules.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/conversion/plural_words.h"

#include <QLocale>

#include <cmath>

// Demo and free plan come first, so they get the accented subscribe button even when isRecurring
// is set.
AccountMainButtonLook accountMainButton(const SubscriptionInfoState& s, const AppLocalizations& texts)
{
    if (s.isDemo || s.isFreePlan)
        return {.label = texts.account_subscribe(), .accent = true};
    if (s.isRecurring)
        return {.label = texts.subscription(), .h3Text = true};
    return {.label = texts.account_change_subscription()};
}

QString usedTrafficText(const TrafficInfoModel& traffic)
{
    // The counter keeps gigabyte texts; count in hundredths so "10" - "7.33" is exactly 2.67.
    const qint64 limit = std::llround(traffic.trafficLimit.toDouble() * 100);
    // Text that is not a number converts to 0.
    const qint64 remaining = std::llround(traffic.remainingTraffic.toDouble() * 100);
    // More traffic remaining than the limit counts as nothing used, not as a negative amount.
    const qint64 used = std::max<qint64>(limit - remaining, 0);
    // Whole gigabytes lose their decimals: 10 less 7 gives 300 and "3", while 10 less 7.5 gives
    // 250 and "2.50".
    if (used % 100 == 0)
        return QString::number(used / 100);
    return QString::number(double(used) / 100.0, 'f', 2);
}

QString subscriptionStatusValue(const SubscriptionInfoState& s, const AppLocalizations& texts)
{
    // Upper case follows the rules of the texts' language.
    const QLocale locale(texts.localeName());
    if (s.isFreePlan) {
        if (!s.trafficInfo || !s.trafficInfo->isLimited)
            return {};
        return locale.toUpper(usedTrafficText(*s.trafficInfo) + QLatin1Char('/') + s.trafficInfo->trafficLimit + texts.gb_unit());
    }
    if (s.isDemo)
        return daysCountText(s.daysRemaining, texts);
    if (!s.plan)
        return {};
    return locale.toUpper(s.plan->name.value(texts.localeName()));
}

std::optional<ChangeDateLine> changeDateLine(const SubscriptionInfoState& s, const AppLocalizations& texts)
{
    const QString reset = s.trafficInfo ? s.trafficInfo->resetTime.value_or(QString()) : QString();
    const QString expiry = s.expirationDate.value_or(QString());
    // Stays empty without auto-renewal, but the line itself is still returned.
    const QString leading = s.isRecurring ? texts.account_auto_renewal() : QString();
    if (s.isFreePlan && !reset.isEmpty())
        return ChangeDateLine{leading, texts.account_renewal_on() + reset};
    if (!s.isFreePlan && !s.isDemo && !expiry.isEmpty())
        return ChangeDateLine{leading, texts.account_active_until() + expiry};
    // Reached only by a demo, or by a free plan without a reset date.
    if (s.isRecurring && !expiry.isEmpty())
        return ChangeDateLine{leading, texts.account_write_off() + expiry};
    return std::nullopt;
}

QString devicesCountText(const SubscriptionInfoState& s, qsizetype deviceCount)
{
    if (!s.isRegisteredUser)
        return QStringLiteral("1/1");
    // Without a plan the limit reads 0, so three devices give "3/0".
    return QString::number(deviceCount) + QLatin1Char('/') + QString::number(s.plan ? s.plan->supportedDevices : 0);
}

bool isCurrentDevice(const QString& mac, const QString& deviceId)
{
    // Compares the part before the first underscore: "AB12_phone" matches "AB12". An empty mac is
    // refused first, since it would otherwise match an empty id.
    return !mac.isEmpty() && mac == deviceId.section(QLatin1Char('_'), 0, 0);
}
