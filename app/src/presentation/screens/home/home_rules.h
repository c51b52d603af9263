#pragma once
// What the home screen's connect button, its subscription block and the banner under it show
// and do, as pure functions of the holders' states.
//
// The button keys on the whole server list, never on the filtered one: a search without a match
// or a plan chip without servers leaves it as it is. It shows "Loading" (busy ring, no status
// pill, no presses) only while the list is empty and no tunnel is up, so a connected user can
// always disconnect from it.

#include "presentation/bloc/subscription_info/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_state.h"
#include "data/models/dns_info_model.h"

#include <QString>

#include <chrono>

class AppLocalizations;

struct ConnectButtonInputs {
    bool hasServers = false;       // ServerState.servers is not empty
    bool shouldUpdateData = false; // NetworkErrorState
    VpnStatus status = VpnStatus::disconnected;
};

struct ConnectButtonLook {
    QString caption;      // upper-cased
    QString pillLabel;    // upper-cased
    bool pillVisible = false;
    bool pillRed = false; // else the theme's disabled colour
    bool updateIcon = false; // the update icon stands in place of the pill
    bool busy = false;
    bool animating = false;
    std::chrono::milliseconds period{0};
    bool enabled = false;
};

// True while the button waits for the first server list.
bool isLoadingLook(const ConnectButtonInputs& in);
ConnectButtonLook connectButtonLook(const ConnectButtonInputs& in, const AppLocalizations& texts);

// What a press does, in the order of the rules (only while the button is enabled).
enum class PressAction {
    reload,     // the network is back: reload the main data, then connect
    nothing,    // a connect is under way
    disconnect,
    connect,    // through the button's debouncer
};
PressAction pressAction(bool shouldUpdateData, VpnStatus status);

// The keyboard neighbour below the button.
QString connectButtonDownNeighbour(bool isServerError, bool shouldUpdate);

// SubscriptionLeft, beside the plan name. nowUtcSec: the local clock in UTC seconds.
//   countdown: a paid plan on its last day (or imitating it): the time to the expiry as
//              "HH:MM:SS", hours not capped, never below zero;
//   free plan: "<left>/<limit> GB" for limited counters, else nothing;
//   otherwise: the day count and its plural word, upper-cased.
bool subscriptionLeftShowsCountdown(const SubscriptionInfoState& s);
QString countdownText(qint64 seconds);
QString subscriptionLeftText(const SubscriptionInfoState& s, qint64 nowUtcSec, const AppLocalizations& texts);

// SubscriptionInfo: the traffic bar under the plan name, for a free plan with limited counters.
bool subscriptionInfoShowsTrafficBar(const SubscriptionInfoState& s);

// "<left>/<limit> GB" of counters.
QString trafficAmountText(const TrafficInfoModel& traffic, const AppLocalizations& texts);

enum class HomeBanner { none, updateApp, redirectToAuth };
HomeBanner bannerBelowMainButton(bool shouldUpdate, bool isRegisteredUser);

// Listener guards of the connect button.
//   The "connection lost" notification: a connected tunnel ended without the user asking (not a
//   disconnect from the button or the tray, not a restart), the kill switch has not blocked the
//   traffic, no speed test or configuration check runs and the window is not in front.
bool shouldNotifyConnectionLost(const VpnState& previous, const VpnState& next, bool checkRunning, bool windowFocused);
//   The traffic limit: the counters crossed from within their limit to over it while connected.
bool trafficLimitReached(const std::optional<TrafficInfoModel>& previous, const std::optional<TrafficInfoModel>& next,
                         VpnStatus status);
//   The DNS choice: another resolver was picked (a previous choice existed) while connected.
bool dnsChangeNeedsReconnect(const std::optional<DnsInfoModel>& previous, const std::optional<DnsInfoModel>& next,
                             VpnStatus status);
