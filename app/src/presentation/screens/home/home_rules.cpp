/*
 * Turns snapshots of the connection, subscription, traffic and DNS state into the button's look,
 * press outcomes, texts and yes/no guards. Nothing here keeps state or calls a holder, so the
 * caller must hand in current values. The look builds on the loading test, and the subscription
 * text picks between the countdown, the traffic amount and the day count. The guards compare two
 * states, so they need both sides of one and the same transition.
 */
#include "presentation/screens/home/home_rules.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/conversion/plural_words.h"

#include <algorithm>

bool isLoadingLook(const ConnectButtonInputs& in) { return !in.hasServers && in.status != VpnStatus::connected; }

ConnectButtonLook connectButtonLook(const ConnectButtonInputs& in, const AppLocalizations& texts)
{
    using namespace std::chrono_literals;
    const bool loading = isLoadingLook(in);
    const bool connected = in.status == VpnStatus::connected;
    ConnectButtonLook look;
    // Loading outranks the update caption: with no servers, no tunnel and shouldUpdateData set,
    // the button reads as loading and stays disabled, though updateIcon is still set.
    if (loading)
        look.caption = texts.loading();
    else if (in.shouldUpdateData)
        look.caption = texts.update_caps();
    else if (connected)
        look.caption = texts.disconnect_caps();
    else
        look.caption = texts.connect_caps();
    look.caption = look.caption.toUpper();

    look.updateIcon = in.shouldUpdateData;
    switch (in.status) {
    case VpnStatus::connecting:
        look.pillLabel = texts.connecting_word();
        break;
    case VpnStatus::connected:
        look.pillLabel = texts.connected_word();
        break;
    case VpnStatus::disconnected:
        look.pillLabel = texts.disconnected_word();
        break;
    }
    look.pillLabel = look.pillLabel.toUpper();
    look.pillVisible = !loading && !in.shouldUpdateData;
    look.pillRed = in.status != VpnStatus::disconnected;

    look.busy = loading || (in.status == VpnStatus::connecting && !in.shouldUpdateData);
    look.animating = look.busy || connected;
    // Connected and busy exclude each other, so the order of these tests is free. The idle hour
    // goes with animating being false.
    look.period = connected ? 4000ms : look.busy ? 1200ms : std::chrono::milliseconds(3600s);
    look.enabled = !loading;
    return look;
}

PressAction pressAction(bool shouldUpdateData, VpnStatus status)
{
    // Reload comes before the status, so while shouldUpdateData is set a press reloads even with a
    // tunnel up.
    if (shouldUpdateData)
        return PressAction::reload;
    switch (status) {
    case VpnStatus::connecting:
        return PressAction::nothing;
    case VpnStatus::connected:
        return PressAction::disconnect;
    case VpnStatus::disconnected:
        return PressAction::connect;
    }
    return PressAction::nothing;
}

QString connectButtonDownNeighbour(bool isServerError, bool shouldUpdate)
{
    if (isServerError)
        return QStringLiteral("home_server_error_button");
    if (shouldUpdate)
        return QStringLiteral("update_app");
    return QStringLiteral("server_list_item_selected");
}

bool subscriptionLeftShowsCountdown(const SubscriptionInfoState& s)
{
    return !s.isFreePlan && (s.daysRemaining < 1 || s.isImitatingLastDay);
}

QString countdownText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Hours take no modulo: 90061 seconds give 25, 1501 % 60 = 1 and 1, so "25:01:01".
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

QString trafficAmountText(const TrafficInfoModel& traffic, const AppLocalizations& texts)
{
    return traffic.remainingTraffic + QLatin1Char('/') + traffic.trafficLimit + texts.gb_unit();
}

QString subscriptionLeftText(const SubscriptionInfoState& s, qint64 nowUtcSec, const AppLocalizations& texts)
{
    if (subscriptionLeftShowsCountdown(s))
        return countdownText(s.expirationDateSec - nowUtcSec);
    if (s.isFreePlan)
        return s.trafficInfo && s.trafficInfo->isLimited ? trafficAmountText(*s.trafficInfo, texts) : QString();
    return daysCountText(s.daysRemaining, texts);
}

bool subscriptionInfoShowsTrafficBar(const SubscriptionInfoState& s)
{
    return s.plan && s.isFreePlan && s.trafficInfo && s.trafficInfo->isLimited;
}

HomeBanner bannerBelowMainButton(bool shouldUpdate, bool isRegisteredUser)
{
    if (shouldUpdate)
        return HomeBanner::updateApp;
    if (!isRegisteredUser)
        return HomeBanner::redirectToAuth;
    return HomeBanner::none;
}

bool shouldNotifyConnectionLost(const VpnState& previous, const VpnState& next, bool checkRunning, bool windowFocused)
{
    // The status must differ, so a later state that is still disconnected does not notify again.
    return previous.status != next.status && next.status == VpnStatus::disconnected && next.endedUnexpectedly &&
           !next.isTrafficBlocked && !checkRunning && !windowFocused;
}

bool trafficLimitReached(const std::optional<TrafficInfoModel>& previous, const std::optional<TrafficInfoModel>& next,
                         VpnStatus status)
{
    // Both sides must hold counters: a first load that is already over the limit is no crossing.
    return previous && next && !previous->isLimitExceeded && next->isLimitExceeded && status == VpnStatus::connected;
}

bool dnsChangeNeedsReconnect(const std::optional<DnsInfoModel>& previous, const std::optional<DnsInfoModel>& next,
                             VpnStatus status)
{
    // Dropping the choice (next empty) counts as a change, while a first choice (previous empty)
    // does not.
    return status == VpnStatus::connected && previous && (!next || !(*previous == *next));
}
