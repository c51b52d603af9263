/*
 * Builds the parts of the home screen without a backend. HomeFakes owns one set of holders, and
 * its ...Deps() methods hand the same ones to whichever part is under test, so a state emitted on
 * a holder reaches each part built from it. What a part calls goes the other way, into a recording
 * port whose `calls` list a test compares. HomeFakes has to outlive the parts, since many of the
 * deps carry raw pointers into it. The holders have no repositories, so tests set states and do
 * not start loads.
 */
#pragma once
// Holders for the home parts' tests: real holders without repositories, whose states a test sets
// with emit(), a connection holder that connects nowhere (state_only_vpn.h), and recording ports
// for what the parts call.

#include "core/config/window/window_controller.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/home/home_holder_port.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/connect_button_controller.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/server_list/server_list_tile.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"
#include "foundation/core/clock.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

#include "fake_launcher.h"
#include "subscription_roads.h"
#include "fake_popup_host.h"
#include "log_capture.h"
#include "recording_chat.h"
#include "state_only_vpn.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorosignal.h>

// An update holder whose state the test sets; it updates and opens nothing.
class StateOnlyUpdateCubit : public UpdateAppCubit {
    Q_OBJECT
public:
    // The update holder gets no repository and an opener that returns at once, so it changes state
    // just when a test emits one.
    explicit StateOnlyUpdateCubit(LogHub& log) : UpdateAppCubit(log, nullptr, [](QString) -> QCoro::Task<> { co_return; }) {}
    // Replaced because the holder has no repository behind it to ask for an update.
    [[nodiscard]] QCoro::Task<> initUpdate() override { co_return; }
};

// Records every call of the connect button; getServers waits for release() while `hold` is set.
class RecordingButtonPort : public QObject, public ConnectButtonPort {
    Q_OBJECT
public:
    // One entry per call, in call order; a call with an argument adds it after a space, as in
    // "setIsTrafficBlocked false". Tests clear the list before the step they check.
    QStringList calls;
    // Read when getServers() is called. Clearing it later does not wake a call that already waits;
    // that takes release().
    bool hold = false;
    // True by default, which silences the connection lost notification. A test that expects it has
    // to set this to false.
    bool focused = true;
    bool checkRunning = false;

    void checkHasNetworkAndShowPopup() override { calls << QStringLiteral("checkHasNetworkAndShowPopup"); }
    [[nodiscard]] QCoro::Task<> getServers() override
    {
        calls << QStringLiteral("getServers");
        // Waits on the port's own signal. A signal is not remembered, so release() has to come
        // after the call; an earlier one is lost and the wait goes on.
        if (hold)
            co_await qCoro(this, &RecordingButtonPort::released);
    }
    // Hides QObject::connect() in this class, as disconnect() below hides its namesake. A signal
    // connection made from inside it has to be written with the QObject:: prefix.
    [[nodiscard]] QCoro::Task<> connect() override { return record(QStringLiteral("connect")); }
    [[nodiscard]] QCoro::Task<> initTrafficInfo() override { return record(QStringLiteral("initTrafficInfo")); }
    [[nodiscard]] QCoro::Task<> initializeActualSubscriptionInfo() override { return record(QStringLiteral("initializeActualSubscriptionInfo")); }
    [[nodiscard]] QCoro::Task<> loadDevices() override { return record(QStringLiteral("loadDevices")); }
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override { return record(QStringLiteral("incrementVpnDisconnectCount")); }
    void setIsTrafficBlocked(bool value) override { calls << QStringLiteral("setIsTrafficBlocked ") + (value ? "true" : "false"); }
    [[nodiscard]] QCoro::Task<> disconnect() override { return record(QStringLiteral("disconnect")); }
    [[nodiscard]] QCoro::Task<> startSessionTimer() override { return record(QStringLiteral("startSessionTimer")); }
    [[nodiscard]] QCoro::Task<> stopSessionTimer() override { return record(QStringLiteral("stopSessionTimer")); }
    [[nodiscard]] QCoro::Task<> startReconnectionSessionTimer() override { return record(QStringLiteral("startReconnectionSessionTimer")); }
    bool isCheckRunning() const override { return checkRunning; }
    bool isWindowFocused() const override { return focused; }
    void showNotification(const QString& title, const QString& body) override
    {
        // Title and body go into one entry with " | " between them, so a test checks both texts
        // with a single comparison.
        calls << QStringLiteral("showNotification ") + title + QStringLiteral(" | ") + body;
    }
    // Wakes each getServers() call that is waiting at this moment and leaves `hold` as it is, so
    // the next call waits again.
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    // A QCoro task starts running when it is called, so the entry is in the list even if the
    // caller never awaits the task. It also ends at once, and an awaiting caller goes on without a
    // turn of the event loop. The text is taken by value because a coroutine must not depend on
    // its caller's temporaries.
    [[nodiscard]] QCoro::Task<> record(QString call)
    {
        calls << call;
        co_return;
    }
};

// The counterpart for the server tiles. It has no hold, so getServers() finishes at once and a
// tile's whole chain can be compared after the press.
class RecordingTilePort : public ServerTilePort {
public:
    QStringList calls;
    [[nodiscard]] QCoro::Task<> getServers() override { return record(QStringLiteral("getServers")); }
    void resetSearch() override { calls << QStringLiteral("resetSearch"); }
    [[nodiscard]] QCoro::Task<> selectQuickConnect() override { return record(QStringLiteral("selectQuickConnect")); }
    // Just the name is recorded, so servers that a test wants to tell apart need different names.
    [[nodiscard]] QCoro::Task<> selectServer(ServerModel server) override { return record(QStringLiteral("selectServer ") + server.name); }
    [[nodiscard]] QCoro::Task<> connect() override { return record(QStringLiteral("connect")); }
    void setUnavailableServerForPopup(const ServerModel& server) override
    {
        calls << QStringLiteral("setUnavailableServerForPopup ") + server.name;
    }

private:
    // Works as in the button's port: recorded at the call, finished at once.
    [[nodiscard]] QCoro::Task<> record(QString call)
    {
        calls << call;
        co_return;
    }
};

// The holders of the home parts, built without repositories.
struct HomeFakes {
    // Must stay the first member: the holders below are given its log while they are constructed,
    // and members are destroyed in reverse order, so the log outlives them.
    LogCapture logs;
    std::shared_ptr<StateOnlyVpnCubit> vpn = makeCubit<StateOnlyVpnCubit>(logs.log);
    // The null arguments are the repositories. The state can be emitted and read, but a method
    // that loads must not be called. The clock is the one current when HomeFakes is constructed,
    // which may be before a test installs its own.
    std::shared_ptr<ServerCubit> servers = makeCubit<ServerCubit>(logs.log, Clock::current(), nullptr, nullptr, nullptr);
    std::shared_ptr<NetworkErrorCubit> networkError = makeCubit<NetworkErrorCubit>(logs.log, Clock::current(), NetworkErrorCubit::Deps{});
    std::shared_ptr<SubscriptionInfoCubit> subscription =
        makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), nullptr, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
    std::shared_ptr<AuthCubit> auth = makeCubit<AuthCubit>(logs.log, Clock::current(), nullptr, nullptr);
    std::shared_ptr<StateOnlyUpdateCubit> update = makeCubit<StateOnlyUpdateCubit>(logs.log);
    std::shared_ptr<DnsCubit> dns = makeCubit<DnsCubit>(logs.log, nullptr, nullptr, nullptr);
    std::shared_ptr<RatingCubit> rating =
        makeCubit<RatingCubit>(logs.log, Clock::current(), RatingCubit::Repositories{}, [](QString) -> QCoro::Task<> { co_return; });
    // Shared with the banner, port and screen deps, so a popup opened through any of them ends up
    // in this one host.
    std::shared_ptr<FakePopupHost> popups = std::make_shared<FakePopupHost>();
    QWidget hiddenWindow; // never shown
    // Stays empty until something goes to the subscription page through the road set in
    // portDeps().
    std::vector<std::optional<QString>> subscriptionRoutes; // the plans the popups went to the subscription page with

    // What each home part is handed, on these holders.
    ConnectButtonDeps buttonDeps(std::shared_ptr<ConnectButtonPort> port) const
    {
        return {.vpn = vpn.get(), .servers = servers.get(), .networkError = networkError.get(), .subscription = subscription.get(),
                .dns = dns.get(), .update = update.get(), .port = std::move(port), .clock = &Clock::current()};
    }
    // Returned by value, so a test can swap one piece before it builds the banner, such as the
    // popup host. Sign-in goes through the root navigator key and needs a router attached to it.
    HomeBannerDeps bannerDeps() const
    {
        return {.subscription = subscription.get(),
                .signIn = {.auth = auth.get(), .navigator = Navigator(NavigatorKey::root())},
                .update = {.update = update, .popups = popups}};
    }
    ServerPanelDeps panelDeps(std::shared_ptr<ServerTilePort> port) const
    {
        return {.servers = servers.get(), .vpn = vpn.get(), .subscription = subscription.get(), .panes = panes.get(), .port = std::move(port),
                .clock = &Clock::current()};
    }
    // Has the update holder where the panel has the panes, otherwise the same holders, so the tile
    // and the panel react to the same emit.
    SelectedServerTileDeps selectedTileDeps(std::shared_ptr<ServerTilePort> port) const
    {
        return {.servers = servers.get(), .vpn = vpn.get(), .subscription = subscription.get(), .update = update.get(), .port = std::move(port),
                .clock = &Clock::current()};
    }
    WhiteListPaneDeps whiteListDeps() const
    {
        return {.subscription = subscription.get(), .panes = panes.get(), .navigator = Navigator(NavigatorKey::root())};
    }
    // The whole port on these holders and on holders of its own that nothing loads into (their
    // loads must not run), a window that is never shown and no system notifications.
    HomePortDeps portDeps()
    {
        LogHub& log = logs.log;
        Clock& clock = Clock::current();
        // Stands in for the system's link opener, so a link opened through the port does not leave
        // the test.
        auto launcher = std::make_shared<FakeLauncher>();
        return {.vpn = vpn,
                .servers = servers,
                .networkError = networkError,
                .subscription = subscription,
                .subaccount = makeCubit<SubaccountCubit>(log, clock, nullptr),
                .speedtest = makeCubit<SpeedtestCubit>(log, clock, SpeedtestDependencies{}),
                .dns = dns,
                .panes = panes,
                .update = update,
                .purchase = makeCubit<PurchaseCubit>(log, clock, nullptr, nullptr),
                .app = makeCubit<AppCubit>(log, nullptr),
                .deeplink = makeCubit<DeeplinkCubit>(log, DeeplinkCubit::Deps{}),
                .chat = makeCubit<ChatCubit>(log, clock, std::make_shared<RecordingChat>(), ChatCubit::Platform{.openExternal = [](QUrl) -> QCoro::Task<> { co_return; }}),
                .discountTimer = makeCubit<DiscountTimerCubit>(clock),
                .firstRun = makeCubit<IsFirsRunCubit>(log, nullptr),
                .rating = rating,
                .backendNotifications = makeCubit<NotificationsCubit>(log, nullptr),
                .promo = makeCubit<PopupCubit>(nullptr, nullptr),
                .notifications = std::make_shared<NotificationService>(nullptr, QString()),
                .window = std::make_shared<QtWindowController>(&hiddenWindow),
                .popups = popups,
                .share = std::make_shared<ShareService>(popups, [](const ShareRequest&) -> QWidget* { return nullptr; }),
                .links = std::make_shared<LinkService>(launcher, log),
                .navigator = Navigator(NavigatorKey::root()),
                .goToSubscription = recordingSubscriptionRoad(subscriptionRoutes),
                .clock = &clock,
                .log = &log};
    }
    // Passes shared pointers, unlike buttonDeps(), so the screen shares ownership of its holders.
    // The log comes from the caller and can be a different one from `logs`.
    HomeScreenDeps screenDeps(std::shared_ptr<HomePort> port, std::shared_ptr<ConnectButtonPort> buttonPort, LogHub* log) const
    {
        return {.vpn = vpn, .servers = servers, .networkError = networkError, .subscription = subscription, .rating = rating,
                .dns = dns, .panes = panes, .auth = auth, .update = update, .popups = popups, .port = std::move(port),
                .buttonPort = std::move(buttonPort), .log = log};
    }

    // Changes the status and keeps the other fields, so flags such as endedUnexpectedly stay as
    // the last emit left them.
    void setStatus(VpnStatus status) { vpn->emit(vpn->state().copyWith({.status = status})); }
    // Nothing filters here: `filtered` is stored as given and has to be passed even when it equals
    // the list. The status becomes loaded also for an empty list.
    void setServers(QList<ServerModel> list, QList<ServerModel> filtered)
    {
        servers->emit(servers->state().copyWith({.status = ServerStatus::loaded, .servers = list, .filteredServers = filtered}));
    }
    void setShouldUpdateData(bool value)
    {
        networkError->emit(networkError->state().copyWith({.shouldUpdateData = value}));
    }
};

// By default an available server of the simple type outside the white list. The location is the
// name in lower case, so "Germany" gets "germany". Fields not set here keep the model's defaults.
inline ServerModel server(const QString& name, qint64 speed = 100, PlanCallbackType type = PlanCallbackType::simple,
                          bool available = true, bool whiteList = false)
{
    ServerModel s;
    s.name = name;
    s.location = name.toLower();
    s.speed = speed;
    s.type = type;
    s.isAvailable = available;
    s.isWhiteList = whiteList;
    return s;
}
