// The connect button: what it shows for each state, its press rules and debouncer, its listener
// reactions, the subscription block beside the plan name, and the banners under it.

#include "core/config/texts/current_language.h"
#include "core/utils/conversion/plural_words.h"
#include "foundation/core/clock.h"
#include "foundation/router/router.h"
#include "foundation/router/navigator_key.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/home/home_rules.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/pulsing_circle.h"
#include "presentation/screens/home/widgets/subscription_info.h"
#include "presentation/common_widgets/account/available_traffic_indicator.h"
#include "presentation/screens/shared/plans/plan_name.h"

#include "core/config/focus/focusable.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/popup_host.h"

#include "async_test.h"
#include "fake_popup_host.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "languages.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

// Runs connectButtonLook() over the combinations below. The inputs read {servers present, network
// lost, status}. A missing list gives the loading look unless the tunnel is up, a lost network
// gives the update look, and the status decides the rest. Captions are compared in both languages,
// the pill label in English only.
TEST(ConnectButtonRules, LookForEveryState)
{
    struct Row {
        const char* name;
        ConnectButtonInputs in;
        const char* captionEn;
        const char* captionRu;
        const char* pill;
        bool pillVisible;
        bool updateIcon;
        bool busy;
        std::chrono::milliseconds period;
        // The enabled column is false just for the two loading rows. While connecting the button
        // stays enabled, and it is the press rule that ignores the press.
        bool enabled;
    };
    // 3600s stands in the rows whose ring does not animate, so its length is not seen there.
    // 1200ms goes with the busy look and 4000ms with the connected one.
    const VpnStatus off = VpnStatus::disconnected, busy = VpnStatus::connecting, on = VpnStatus::connected;
    const std::vector<Row> rows = {
        {"no servers yet", {false, false, off}, "LOADING", "ЗАГРУЗКА", "DISCONNECTED", false, false, true, 1200ms, false},
        {"no servers while connecting", {false, false, busy}, "LOADING", "ЗАГРУЗКА", "CONNECTING", false, false, true, 1200ms, false},
        // A tunnel that is up keeps its look and its disconnect without a list.
        {"no servers but connected", {false, false, on}, "DISCONNECT", "ОТКЛЮЧИТЬ", "CONNECTED", true, false, false, 4000ms, true},
        {"network lost", {true, true, off}, "UPDATE", "ОБНОВИТЬ", "DISCONNECTED", false, true, false, 3600s, true},
        {"network lost while connecting", {true, true, busy}, "UPDATE", "ОБНОВИТЬ", "CONNECTING", false, true, false, 3600s, true},
        {"connected", {true, false, on}, "DISCONNECT", "ОТКЛЮЧИТЬ", "CONNECTED", true, false, false, 4000ms, true},
        {"connecting", {true, false, busy}, "CONNECT", "ПОДКЛЮЧИТЬ", "CONNECTING", true, false, true, 1200ms, true},
        {"disconnected", {true, false, off}, "CONNECT", "ПОДКЛЮЧИТЬ", "DISCONNECTED", true, false, false, 3600s, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ConnectButtonLook look = connectButtonLook(row.in, en());
        EXPECT_EQ(look.caption, QString::fromUtf8(row.captionEn));
        EXPECT_EQ(connectButtonLook(row.in, ru()).caption, QString::fromUtf8(row.captionRu));
        EXPECT_EQ(look.pillLabel, QString::fromUtf8(row.pill));
        EXPECT_EQ(look.pillVisible, row.pillVisible);
        // The colour follows the status alone, so it is checked even where the pill is hidden: "no
        // servers while connecting" expects a red pill that is not visible.
        EXPECT_EQ(look.pillRed, row.in.status != off);
        EXPECT_EQ(look.updateIcon, row.updateIcon);
        EXPECT_EQ(look.busy, row.busy);
        EXPECT_EQ(look.period, row.period);
        // Derived from the other columns: the ring moves while the look is busy or the tunnel is
        // up. "Network lost while connecting" has busy false and a status other than connected, so
        // it must stand still.
        EXPECT_EQ(look.animating, row.busy || row.in.status == on);
        EXPECT_EQ(look.enabled, row.enabled);
    }
    // The table keeps just the English pill label, so one Russian label is checked here to show
    // that the pill is translated too.
    EXPECT_EQ(connectButtonLook({true, false, on}, ru()).pillLabel, QStringLiteral("ПОДКЛЮЧЕН"));
}

// The names are the focus ids that "down" leads to from the button. The first argument wins over
// the second: with both set, focus goes to the error button and not to the update banner. With
// neither, it falls through to the selected server.
TEST(ConnectButtonRules, FocusNeighbourBelow)
{
    EXPECT_EQ(connectButtonDownNeighbour(true, true), QStringLiteral("home_server_error_button"));
    EXPECT_EQ(connectButtonDownNeighbour(false, true), QStringLiteral("update_app"));
    EXPECT_EQ(connectButtonDownNeighbour(false, false), QStringLiteral("server_list_item_selected"));
}

// Gives each test English texts, a hand-driven clock and holders without repositories. A test
// calls make() itself, before or after it sets states, depending on whether the button should
// react to a change or start from the state it finds.
class ConnectButtonTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        // The fixture's members already exist here, so the holders in `fakes` were handed what
        // Clock::current() returned before this line. buttonDeps() asks again when make() runs,
        // which is how the button gets the manual clock.
        Clock::set(&clock);
    }
    void TearDown() override
    {
        // The button goes first, while the manual clock and the holders it points to are still in
        // place. The global clock is then cleared, because `clock` dies with the fixture and must
        // not stay installed.
        button.reset();
        Clock::set(nullptr);
        KitTest::TearDown();
    }
    // Replaces both the port and the button, so calls recorded earlier are gone. The holders are
    // kept, so the new button starts from whatever states the test has set so far. The new button
    // is built before the old one is destroyed.
    ButtonConnectVpn& make()
    {
        port = std::make_shared<RecordingButtonPort>();
        button = std::make_unique<ButtonConnectVpn>(fakes.buttonDeps(port));
        return *button;
    }

    ManualClock clock;
    HomeFakes fakes;
    std::shared_ptr<RecordingButtonPort> port;
    // Declared last so that it is destroyed before the holders it points to, even when TearDown()
    // has not reset it.
    std::unique_ptr<ButtonConnectVpn> button;
};

// Compares the full call list, so an extra call or a changed order fails as well as a missing one.
// The order matters: the reload fetches servers before it connects, and a disconnect is counted
// and the traffic block lifted before the tunnel is stopped.
TEST_F(ConnectButtonTest, PressRulesCallTheHoldersInOrder)
{
    const QList<ServerModel> list{server("Netherlands"), server("Germany")};
    struct Row {
        const char* name;
        bool shouldUpdateData;
        VpnStatus status;
        // What the search leaves of the list. The button must go by the full list, so rows with an
        // empty value here still connect or disconnect.
        QList<ServerModel> filtered;
        QStringList calls;
    };
    const std::vector<Row> rows = {
        {"network back: the reload chain", true, VpnStatus::disconnected, list,
         {"checkHasNetworkAndShowPopup", "getServers", "connect", "initTrafficInfo", "initializeActualSubscriptionInfo", "loadDevices"}},
        {"connecting: nothing", false, VpnStatus::connecting, list, {}},
        {"connected: disconnect", false, VpnStatus::connected, list,
         {"incrementVpnDisconnectCount", "setIsTrafficBlocked false", "disconnect"}},
        // A search without a match leaves the button working.
        {"connected with nothing matching the search", false, VpnStatus::connected, {},
         {"incrementVpnDisconnectCount", "setIsTrafficBlocked false", "disconnect"}},
        {"disconnected: connect", false, VpnStatus::disconnected, {}, {"connect"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        fakes.setServers(list, row.filtered);
        fakes.setShouldUpdateData(row.shouldUpdateData);
        fakes.setStatus(row.status);
        // The state changes above wake the button's listeners, which call the port too: a change
        // to connected records the session timer start. They have to finish before the list is
        // cleared, or they would be counted as part of the press.
        ASSERT_TRUE(runQueuedWork());
        port->calls.clear();
        button->press();
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(port->calls, row.calls);
        // Moves well past the two second press window, so a row cannot be held back by the press
        // of the row before it.
        clock.advanceMs(5000);
    }

    // Without any server the button takes no press.
    fakes.setServers({}, {});
    fakes.setStatus(VpnStatus::disconnected);
    fakes.setShouldUpdateData(false);
    // Built after the states are set, unlike in the loop: the loading caption and the disabled
    // button must come from the state found at construction, not from a later emit.
    make();
    port->calls.clear();
    button->press();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_FALSE(button->button()->isEnabled());
    EXPECT_EQ(button->actionText()->text(), QStringLiteral("LOADING"));
}

// The window is measured from the press that went through. The press at 1999 ms is dropped and
// does not start the window again, so the one at 2000 ms connects.
TEST_F(ConnectButtonTest, TheDebouncerLetsOneConnectThroughPerTwoSeconds)
{
    make();
    fakes.setServers({server("Netherlands")}, {server("Netherlands")});
    port->calls.clear();
    button->press();
    clock.advanceMs(1999);
    button->press();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, QStringList{"connect"});
    clock.advanceMs(1);
    button->press();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, (QStringList{"connect", "connect"}));
}

// The clock never moves here, yet the last press reloads again. What stops the second press is
// therefore the running reload and not the two second window.
TEST_F(ConnectButtonTest, ASecondUpdatePressWhileTheReloadRunsDoesNothing)
{
    make();
    fakes.setServers({server("Netherlands")}, {server("Netherlands")});
    fakes.setShouldUpdateData(true);
    // Makes getServers() wait, which keeps the reload open between the two presses.
    port->hold = true;
    port->calls.clear();
    button->press();
    button->press();
    EXPECT_TRUE(button->controller()->isReloading());
    // Checked without running queued work: the first press runs at once up to the waiting
    // getServers(), and the second must add nothing to the list.
    EXPECT_EQ(port->calls, (QStringList{"checkHasNetworkAndShowPopup", "getServers"}));
    port->release();
    // The rest of the chain goes on after the signal, so the end of the reload is waited for
    // instead of being checked at once.
    ASSERT_TRUE(waitUntil([&] { return !button->controller()->isReloading(); }));
    EXPECT_EQ(port->calls.count(QStringLiteral("connect")), 1);
    // Once it has ended a press reloads again.
    port->hold = false;
    // The port only records, so nothing has cleared shouldUpdateData and this press takes the
    // reload road again.
    button->press();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls.count(QStringLiteral("getServers")), 2);
}

// Ends a session in three ways and checks that each one stops the timer, while just the unexpected
// end without a traffic block notifies. Then it checks the two conditions that silence that
// notification.
TEST_F(ConnectButtonTest, StatusChangesDriveTheSessionTimerAndTheConnectionLostNotification)
{
    make();
    fakes.setServers({server("Netherlands")}, {server("Netherlands")});
    port->calls.clear();
    // The port reports a focused window by default, which would hold back the notification
    // expected below.
    port->focused = false;
    // Sets the status and both flags in one emit, so the listener never sees a half-made state.
    // Both flags are given every time because setStatus() changes the status alone and would leave
    // the flags of the previous case.
    const auto end = [&](bool unexpected, bool blocked) {
        fakes.vpn->emit(fakes.vpn->state().copyWith({.status = VpnStatus::disconnected, .isTrafficBlocked = blocked,
                                                      .endedUnexpectedly = unexpected}));
    };
    fakes.setStatus(VpnStatus::connected);
    end(false, false); // the user's stop (button, tray)
    fakes.setStatus(VpnStatus::connected);
    end(true, true); // the kill switch blocks: its own popup and toast
    fakes.setStatus(VpnStatus::connected);
    end(true, false); // the core ended by itself
    ASSERT_TRUE(runQueuedWork());
    const QString toast = QStringLiteral("showNotification VPN connection lost | Your secure connection has been interrupted. "
                                         "Your internet traffic is no longer encrypted and may be visible to others.");
    // The three sessions leave the same three calls each. The notification stands once, after the
    // last stop, so neither the user's stop nor the blocked end has produced one.
    EXPECT_EQ(port->calls, (QStringList{"setIsTrafficBlocked false", "startSessionTimer", "stopSessionTimer",
                                        "setIsTrafficBlocked false", "startSessionTimer", "stopSessionTimer",
                                        "setIsTrafficBlocked false", "startSessionTimer", "stopSessionTimer", toast}));

    // In front of the user, or while a speed test or check runs: no notification.
    for (const auto& [focused, checkRunning] : {std::pair{true, false}, std::pair{false, true}}) {
        port->focused = focused;
        port->checkRunning = checkRunning;
        fakes.setStatus(VpnStatus::connected);
        // Cleared after the connect, so that only the calls made by the end of the session are
        // compared.
        port->calls.clear();
        end(true, false);
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(port->calls, QStringList{"stopSessionTimer"});
    }
}

// Both guards compare the previous state with the new one. The limit guard fires on the step from
// not exceeded to exceeded, so a repeated "exceeded" does not fire again. The DNS guard needs a
// known earlier value that differs. Both answer true for a connected tunnel and false for a
// disconnected one.
TEST(ConnectButtonRules, ListenerGuards)
{
    const auto traffic = [](bool exceeded) {
        TrafficInfoModel t;
        t.isLimited = true;
        t.isLimitExceeded = exceeded;
        return std::optional<TrafficInfoModel>(t);
    };
    const std::optional<TrafficInfoModel> none;
    EXPECT_TRUE(trafficLimitReached(traffic(false), traffic(true), VpnStatus::connected));
    EXPECT_FALSE(trafficLimitReached(traffic(true), traffic(true), VpnStatus::connected));
    EXPECT_FALSE(trafficLimitReached(traffic(false), traffic(true), VpnStatus::disconnected));
    EXPECT_FALSE(trafficLimitReached(none, traffic(true), VpnStatus::connected));
    EXPECT_FALSE(trafficLimitReached(traffic(false), none, VpnStatus::connected));

    DnsInfoModel a;
    a.type = DnsServerType::custom;
    a.serverList = {QStringLiteral("https://a.example/dns-query")};
    // A separate copy with equal contents: the guard has to compare values, or each emit of
    // unchanged settings would force a reconnect.
    DnsInfoModel sameAsA = a;
    DnsInfoModel b = a;
    b.serverList = {QStringLiteral("https://b.example/dns-query")};
    EXPECT_TRUE(dnsChangeNeedsReconnect(a, b, VpnStatus::connected));
    EXPECT_FALSE(dnsChangeNeedsReconnect(a, sameAsA, VpnStatus::connected));
    // With no earlier value this is the first load of the settings and not a change by the user.
    EXPECT_FALSE(dnsChangeNeedsReconnect(std::nullopt, b, VpnStatus::connected));
    EXPECT_FALSE(dnsChangeNeedsReconnect(a, b, VpnStatus::disconnected));
    EXPECT_FALSE(dnsChangeNeedsReconnect(a, b, VpnStatus::connecting));
}

// The Russian form goes by the last two digits. 11 to 14 take "дней", otherwise a last digit of 1
// takes "день", 2 to 4 take "дня" and the rest "дней". So 101 gives "день", while 111 ends in 11
// and gives "дней". English has its plural for everything but 1, zero included.
TEST(ConnectButtonRules, PluralWords)
{
    struct Row {
        qint64 n;
        const char* en;
        const char* ru;
    };
    for (const Row& row : std::vector<Row>{{1, "DAY", "день"}, {2, "DAYS", "дня"}, {3, "DAYS", "дня"}, {4, "DAYS", "дня"},
                                           {5, "DAYS", "дней"}, {11, "DAYS", "дней"}, {12, "DAYS", "дней"}, {14, "DAYS", "дней"},
                                           {21, "DAYS", "день"}, {22, "DAYS", "дня"}, {0, "DAYS", "дней"}, {101, "DAYS", "день"},
                                           {111, "DAYS", "дней"}}) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(dayWord(row.n, en()), QString::fromUtf8(row.en));
        EXPECT_EQ(dayWord(row.n, ru()), QString::fromUtf8(row.ru));
    }
}

// The plan is premium even when `free` is set, so whatever shows as free must come from isFreePlan
// and not from the plan. The expiry date is left unset; a test of the countdown has to fill it in.
SubscriptionInfoState subscriptionState(bool free, int days, std::optional<TrafficInfoModel> traffic = std::nullopt)
{
    SubscriptionInfoState s;
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium30days");
    plan.type = PlanCallbackType::premium;
    s.plan = plan;
    s.isFreePlan = free;
    s.daysRemaining = days;
    s.trafficInfo = traffic;
    return s;
}

// The amounts are ready-made texts and the share is a number of its own, nothing computes one from
// the other. The default 0.35 fits 3.50 of 10; other amounts need their own share if a test reads
// it.
TrafficInfoModel counters(const QString& left, const QString& limit, bool limited, double share = 0.35)
{
    TrafficInfoModel t;
    t.remainingTraffic = left;
    t.trafficLimit = limit;
    t.isLimited = limited;
    t.remainingShare = share;
    return t;
}

// Covers the three kinds of text: a countdown on the real or imitated last day, the traffic left
// on a free plan, and the number of days otherwise. The free rows also have zero days left, so
// they show that the free plan is decided before the countdown.
TEST(ConnectButtonRules, SubscriptionLeftTexts)
{
    const qint64 now = 1'800'000'000;
    struct Row {
        const char* name;
        SubscriptionInfoState state;
        const char* en;
        const char* ru;
    };
    SubscriptionInfoState lastDay = subscriptionState(false, 0);
    // 90061 seconds are 25 hours (90000), one minute and one second, which gives 25:01:01. The
    // hours must run past 24 instead of turning into a day.
    lastDay.expirationDateSec = now + 90'061;
    SubscriptionInfoState past = lastDay;
    // Five seconds past the expiry: the countdown stops at zero and does not go negative.
    past.expirationDateSec = now - 5;
    SubscriptionInfoState imitating = subscriptionState(false, 12);
    // Twelve days remain, but the flag forces the countdown, and 61 seconds give 00:01:01.
    imitating.isImitatingLastDay = true;
    imitating.expirationDateSec = now + 61;
    const std::vector<Row> rows = {
        {"countdown, hours not capped", lastDay, "25:01:01", "25:01:01"},
        {"expiry past", past, "00:00:00", "00:00:00"},
        {"imitated last day", imitating, "00:01:01", "00:01:01"},
        {"free, limited", subscriptionState(true, 0, counters("3.50", "10", true)), "3.50/10 GB", "3.50/10 ГБ"},
        {"free, unlimited", subscriptionState(true, 0, counters("0", "0", false)), "", ""},
        {"free without counters", subscriptionState(true, 0), "", ""},
        {"one day", subscriptionState(false, 1), "1 DAY", "1 ДЕНЬ"},
        {"two days", subscriptionState(false, 2), "2 DAYS", "2 ДНЯ"},
        {"five days", subscriptionState(false, 5), "5 DAYS", "5 ДНЕЙ"},
        {"twenty-one days", subscriptionState(false, 21), "21 DAYS", "21 ДЕНЬ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(subscriptionLeftText(row.state, now, en()), QString::fromUtf8(row.en));
        EXPECT_EQ(subscriptionLeftText(row.state, now, ru()), QString::fromUtf8(row.ru));
    }
}

// A day count needs no timer, so one exists only while the countdown is on screen. Rendering the
// same state again must not add a second, and going back to days must remove it.
TEST_F(ConnectButtonTest, TheCountdownTicksWithOneTimerWhileItShows)
{
    clock.setNow(QDateTime::fromSecsSinceEpoch(1'800'000'000));
    SubscriptionLeft left(clock);
    SubscriptionInfoState s = subscriptionState(false, 12);
    // 100 seconds after the clock's start, hence 00:01:40 once the countdown shows and 00:01:39
    // one tick later.
    s.expirationDateSec = 1'800'000'100;
    left.render(s);
    EXPECT_FALSE(left.isTicking());
    EXPECT_EQ(left.text(), QStringLiteral("12 DAYS"));

    s.isImitatingLastDay = true;
    left.render(s);
    left.render(s); // a second emit keeps the one timer
    EXPECT_TRUE(left.isTicking());
    EXPECT_EQ(left.findChildren<ClockTimer*>().size(), 1);
    EXPECT_EQ(left.text(), QStringLiteral("00:01:40"));
    clock.advanceMs(1000); // the timer's tick
    EXPECT_EQ(left.text(), QStringLiteral("00:01:39"));

    s.isImitatingLastDay = false;
    left.render(s);
    EXPECT_FALSE(left.isTicking());
    // Read straight after render(): the timer has to be gone by then, not just stopped or waiting
    // for a deferred delete.
    EXPECT_TRUE(left.findChildren<ClockTimer*>().isEmpty());
    EXPECT_EQ(left.text(), QStringLiteral("12 DAYS"));
}

// One block renders the rows in turn, so each state also has to undo the one before it. The bar
// needs a free plan and limited counters together: the paid row has the same limited counters and
// shows no bar.
TEST_F(ConnectButtonTest, TheSubscriptionBlockAndItsTrafficBar)
{
    SubscriptionInfo block(clock);
    struct Row {
        const char* name;
        SubscriptionInfoState state;
        bool shown;
        bool bar;
    };
    const std::vector<Row> rows = {
        {"no plan", SubscriptionInfoState{}, false, false},
        {"paid plan", subscriptionState(false, 12, counters("3.50", "10", true)), true, false},
        {"free plan, unlimited counters", subscriptionState(true, 0, counters("0", "0", false)), true, false},
        {"free plan, limited counters", subscriptionState(true, 0, counters("3.50", "10", true)), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        block.render(row.state);
        EXPECT_EQ(block.showsBlock(), row.shown);
        EXPECT_EQ(block.trafficBar()->share().has_value(), row.bar);
    }
    // Relies on the last row, a free state whose plan is still premium. The free flag wins over
    // the plan's name.
    EXPECT_EQ(block.planName()->shownText(), QStringLiteral("FREE"));
    block.render(subscriptionState(false, 12));
    EXPECT_EQ(block.planName()->shownText(), QStringLiteral("PREMIUM"));
}

// The expectations follow each emit directly, with no queued work run between, so the button has
// to update inside the emit. It starts in the loading look, rests once servers arrive and moves
// slowly when connected.
TEST_F(ConnectButtonTest, TheRingFollowsTheState)
{
    make();
    EXPECT_TRUE(button->ring()->isAnimationRunning());
    EXPECT_EQ(button->ring()->animationPeriodMs(), 1200);
    fakes.setServers({server("Netherlands")}, {server("Netherlands")});
    EXPECT_FALSE(button->ring()->isAnimationRunning());
    fakes.setStatus(VpnStatus::connected);
    EXPECT_TRUE(button->ring()->isAnimationRunning());
    EXPECT_EQ(button->ring()->animationPeriodMs(), 4000);
    EXPECT_EQ(button->statusIndicator()->label(), QStringLiteral("CONNECTED"));
    // A language change must reach a button that already exists, without a new state from any
    // holder.
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    EXPECT_EQ(button->actionText()->text(), QStringLiteral("ОТКЛЮЧИТЬ"));
    // The language is global, so English is put back for tests that do not set it themselves.
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
}

// The arguments are "update offered" and "registered user". An offered update wins for both kinds
// of user; without one, only a guest gets the sign-in banner.
TEST(HomeBanners, Choice)
{
    EXPECT_EQ(bannerBelowMainButton(true, false), HomeBanner::updateApp);
    EXPECT_EQ(bannerBelowMainButton(true, true), HomeBanner::updateApp);
    EXPECT_EQ(bannerBelowMainButton(false, false), HomeBanner::redirectToAuth);
    EXPECT_EQ(bannerBelowMainButton(false, true), HomeBanner::none);
}

// Takes one banner through its three outcomes: sign-in, update and nothing. For the sign-in the
// order counts: the mode must already be base when the page is built, since the page could
// otherwise start in the mode left by an earlier visit.
TEST_F(ConnectButtonTest, LogInSetsTheBaseModeBeforeTheSignInPageOpens)
{
    // Filled by the builder of the /auth page, so it holds the mode at the moment the page is
    // made. It stays empty if the page is never opened.
    std::optional<AuthScreenMode> modeAtAuth;
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
    config.routes.push_back(PageRoute{QStringLiteral("/auth"), [&](const RouteState&) {
                                          modeAtAuth = fakes.auth->state().screenMode;
                                          return new QWidget;
                                      }});
    // Bound to the root key because the navigator in bannerDeps() goes through that same key.
    Router router(std::move(config), &NavigatorKey::root());
    std::unique_ptr<QWidget> view(router.createView());
    view->show();
    // A mode other than the expected one, so that base can only come from the click.
    fakes.auth->setAuthScreenMode(AuthScreenMode::onboarding);

    auto host = std::make_shared<FakePopupHost>();
    HomeBannerDeps deps = fakes.bannerDeps();
    // A host of the test's own, so that the popup opened by the update banner can be inspected and
    // closed here.
    deps.update.popups = host;
    BannerBelowMainButton banner(deps);
    ASSERT_EQ(banner.shown(), HomeBanner::redirectToAuth);
    // The cast relies on the assertion above it: the banner widget's type follows from what
    // shown() reports.
    static_cast<RedirectToAuthBanner*>(banner.banner())->logInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return modeAtAuth.has_value(); }));
    EXPECT_EQ(*modeAtAuth, AuthScreenMode::base);

    // An offered update: its banner, and the button's neighbour below is the banner's button.
    ButtonConnectVpn& vpnButton = make();
    UpdateAppState offer = fakes.update->state();
    offer.shouldUpdate = true;
    fakes.update->emit(offer);
    EXPECT_EQ(banner.shown(), HomeBanner::updateApp);
    // The neighbour is kept in the Focusable inside the button. It must follow the update holder,
    // as the button was made before the offer came.
    EXPECT_EQ(vpnButton.button()->findChild<Focusable*>()->neighbours().at(DPadDirection::down), QStringLiteral("update_app"));

    // "Download" opens the update popup, which only its own buttons close.
    offer.isPopupShown = true;
    // The flag starts as true so that its clearing by download() can be seen.
    fakes.update->emit(offer);
    static_cast<UpdateAppBanner*>(banner.banner())->download();
    EXPECT_FALSE(fakes.update->state().isPopupShown);
    ASSERT_EQ(host->dismissible, QList<bool>{false});
    // Closes the popup and lets the work waiting on it finish before the test moves on to the next
    // state.
    host->close();
    ASSERT_TRUE(runQueuedWork());
    sl.reset();

    fakes.subscription->emit(fakes.subscription->state().copyWith({.isRegisteredUser = true}));
    offer.shouldUpdate = false;
    fakes.update->emit(offer);
    EXPECT_EQ(banner.shown(), HomeBanner::none);
    EXPECT_FALSE(banner.isVisibleTo(banner.parentWidget()));
    // The root key is global and outlives this test, so it must let go of the local router before
    // that is destroyed.
    NavigatorKey::root().attach(nullptr);
}

} // namespace
