// The home screen's start-up sequence and listeners, on a recording port whose loads the test can
// hold and whose popups stay open until the test closes them.

#include "core/config/texts/current_language.h"
#include "core/config/window/window_controller.h"
#include "core/utils/notifications/notification_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/router/navigator_key.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/screens/home/home_controller.h"
#include "presentation/screens/home/home_holder_port.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/server_list/server_rows.h"
#include "presentation/side_panes/side_pane_registry.h"

#include "async_test.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "temp_folders.h"
#include "view_helpers.h"

#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <coroutine>

namespace {

// Turns a popup kind into the word that openPopup() puts into the recorded call names, so each
// word here is part of the expected lists further down and changes only together with them. The
// switch has no default, which lets a compiler warn when an enumerator is added without a case; a
// value outside the cases gives an empty string.
QString kindName(HomePopup::Kind kind)
{
    using K = HomePopup::Kind;
    switch (kind) {
    case K::startDemo: return "startDemo";
    case K::reachTrafficLimit: return "reachTrafficLimit";
    case K::recommend: return "recommend";
    case K::stopCountingTraffic: return "stopCountingTraffic";
    case K::subscriptionExpiring: return "subscriptionExpiring";
    case K::recurringActive: return "recurringActive";
    case K::endSubscription: return "endSubscription";
    case K::applyPromocodeFriendSubscribed: return "applyPromocodeFriendSubscribed";
    case K::applyPromocodeFriendUsedPromocode: return "applyPromocodeFriendUsedPromocode";
    case K::notification: return "notification";
    case K::updateApp: return "updateApp";
    case K::rating: return "rating";
    case K::serverExtendedList: return "serverExtendedList";
    case K::serverError: return "serverError";
    case K::connectionError: return "connectionError";
    }
    return {};
}

// Records every call in order. A call named in `held` waits until release(); popups stay open
// until closeOldest() and are recorded as "popup <kind>" (" fixed" when not dismissible).
class RecordingHomePort : public HomePort {
public:
    // Each port call that gets recorded lands here in the order it was made, arguments included
    // where they matter. The tests compare whole lists, so an extra call fails them just as a
    // missing one does.
    QStringList calls;
    // Holds full recorded names, arguments included: to hold a white-list connect the entry has to
    // be "connect white-list". Only calls that go through step() look at this set.
    QSet<QString> held;
    QString failing; // this load throws
    // Oldest first, which is the order closeOldest() takes them in. An entry leaves the list when
    // it is told to close, before its coroutine has recorded the "closed" line.
    QStringList openPopups;
    // Names told to close whose coroutine has not yet noticed. With two open popups of the same
    // name, one entry closes one of them: the first to resume removes the name and the second goes
    // back to waiting.
    QSet<QString> toClose;

    SubscriptionInfoState sub;
    VpnState vpnState;
    ServerState serverState;
    UpdateAppState updateState;
    bool firstRun = false;
    bool checkRunning = false;
    // Borrowed, not owned: the port it points to has to live for as long as a controller may ask
    // this one whether a check runs. While it is set, checkRunning is ignored.
    const HomePort* checks = nullptr; // answers isCheckRunning when set
    bool expiring = false;
    bool endShown = false;
    std::optional<PromoPopupType> promo;
    QList<NotificationModel> notifications;

    // Lets one held call go on. The waiting coroutines are resumed inside this call, so whatever
    // follows directly from the released load is already in `calls` when release() returns,
    // without a turn of the event loop.
    void release(const QString& name)
    {
        held.remove(name);
        wake();
    }
    // Closes one popup and returns false when none is open, which makes it usable as a loop
    // condition. The resumed coroutine records its "closed" line before this returns. A popup
    // opened in answer to that closing waits for the next call.
    bool closeOldest()
    {
        if (openPopups.isEmpty())
            return false;
        // The name has to be in toClose before wake(): the resumed coroutine checks for it at once
        // and would otherwise suspend again.
        toClose << openPopups.takeFirst();
        wake();
        return true;
    }

    [[nodiscard]] QCoro::Task<> initializeNotifications() override { return step("initializeNotifications"); }
    // Recorded under a different name than the method's. Entries in held, failing and kLoads have
    // to use the recorded one, or they match nothing.
    [[nodiscard]] QCoro::Task<> initializeSubscriptionAtAppStart() override { return step("initializeActualSubscriptionInfo"); }
    [[nodiscard]] QCoro::Task<> getServers() override { return step("getServers"); }
    [[nodiscard]] QCoro::Task<> getWebsiteMirror() override { return step("getWebsiteMirror"); }
    [[nodiscard]] QCoro::Task<> initializeSubscriptionPlan() override { return step("initializeSubscriptionPlan"); }
    [[nodiscard]] QCoro::Task<> applyPromocode(QPointer<QWidget>) override { return step("applyPromocode"); }
    [[nodiscard]] QCoro::Task<> initTrafficInfo() override { return step("initTrafficInfo"); }
    [[nodiscard]] QCoro::Task<> checkUnreadMessages() override { return step("checkUnreadMessages"); }
    [[nodiscard]] QCoro::Task<> checkIsNotificationsAllowed() override { return step("checkIsNotificationsAllowed"); }
    [[nodiscard]] QCoro::Task<> loadDevices() override { return step("loadDevices"); }
    // The argument becomes part of the name, "initDnsValue active" or "initDnsValue inactive", so
    // the lists show which choice the controller made and not just that it made one.
    [[nodiscard]] QCoro::Task<> initDnsValue(bool active) override
    {
        return step(QStringLiteral("initDnsValue ") + (active ? "active" : "inactive"));
    }

    SubscriptionInfoState subscription() const override { return sub; }
    VpnState vpn() const override { return vpnState; }
    ServerState servers() const override { return serverState; }
    UpdateAppState update() const override { return updateState; }
    bool isFirstRun() const override { return firstRun; }
    // Asking is not recorded, so a controller may ask as often as it likes without changing the
    // expected lists. The same goes for the state getters above.
    bool isCheckRunning() const override { return checks ? checks->isCheckRunning() : checkRunning; }

    // Returns a value and so does not go through step(), which yields none. It finishes without
    // suspending and cannot be held or made to fail.
    [[nodiscard]] QCoro::Task<bool> checkIsSubscriptionExpiring() override
    {
        calls << "checkIsSubscriptionExpiring";
        co_return expiring;
    }
    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionLastShownDay() override { return step("saveExpiringSubscriptionLastShownDay"); }
    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown() override
    {
        calls << "getIsEndSubscriptionPopupShown";
        co_return endShown;
    }
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown() override { return step("saveIsEndSubscriptionPopupShown"); }
    void clearShouldShowNoSubscriptionPopup() override { calls << "clearShouldShowNoSubscriptionPopup"; }
    // The two flags print as 0 or 1, so a free plan without an account reads
    // "getPromoPopupTypeToShow free=1 registered=0".
    [[nodiscard]] QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser) override
    {
        calls << QStringLiteral("getPromoPopupTypeToShow free=%1 registered=%2").arg(isFreePlan).arg(isRegisteredUser);
        co_return promo;
    }
    [[nodiscard]] QCoro::Task<QList<NotificationModel>> getNotifications(qint64 serverTime) override
    {
        calls << QStringLiteral("getNotifications %1").arg(serverTime);
        co_return notifications;
    }
    void stopAndResetDiscountTimer() override { calls << "stopAndResetDiscountTimer"; }
    void initDiscountTimer(std::chrono::seconds age) override { calls << QStringLiteral("initDiscountTimer %1").arg(age.count()); }
    [[nodiscard]] QCoro::Task<> checkAndShowRatingPopup() override { return step("checkAndShowRatingPopup"); }
    void resetRating() override { calls << "resetRating"; }

    [[nodiscard]] QCoro::Task<> selectWhiteListServer() override { return step("selectWhiteListServer"); }
    [[nodiscard]] QCoro::Task<> connect(bool wl) override { return step(QStringLiteral("connect") + (wl ? " white-list" : "")); }
    void resetShouldSwitchToWhiteListServer() override { calls << "resetShouldSwitchToWhiteListServer"; }
    [[nodiscard]] QCoro::Task<> saveConfigResults() override { return step("saveConfigResults"); }
    // The fixed test name comes back in the popup's recorded name, "popup serverError
    // reality-8443", which proves that the config found here is the one handed to the popup.
    [[nodiscard]] QCoro::Task<ConfigModel> getBestConfig() override
    {
        calls << "getBestConfig";
        ConfigModel best;
        best.testName = "reality-8443";
        co_return best;
    }
    void clearServerError() override { calls << "clearServerError"; }
    [[nodiscard]] QCoro::Task<> disconnect() override { return step("disconnect"); }
    void clearCheckCanConnectError() override { calls << "clearCheckCanConnectError"; }
    void showWhiteListTrafficPane() override { calls << "showWhiteListTrafficPane"; }
    void clearUnavailableServerForPopup() override { calls << "clearUnavailableServerForPopup"; }
    void pushAuth() override { calls << "pushAuth"; }

    // Builds the recorded name from the kind, then the config or server if there is one, then "
    // fixed" if the user cannot dismiss it: a server popup for Japan becomes "popup
    // serverExtendedList Japan". It then stays suspended until closeOldest() names it, so a caller
    // that awaits it stops there while one that does not goes on.
    [[nodiscard]] QCoro::Task<> openPopup(HomePopup popup) override
    {
        QString name = QStringLiteral("popup ") + kindName(popup.kind);
        if (popup.config)
            name += QLatin1Char(' ') + popup.config->testName;
        if (popup.server)
            name += QLatin1Char(' ') + popup.server->name;
        if (!popup.dismissible)
            name += QStringLiteral(" fixed");
        calls << name;
        openPopups << name;
        // A loop and not a single wait, because wake() resumes every waiting coroutine, whichever
        // popup or load it was meant for.
        while (!toClose.contains(name))
            co_await Wake{this};
        // The entry is used up here; left in the set, it would close the next popup of the same
        // name the moment it opened.
        toClose.remove(name);
        // Drops the six characters of "popup " and keeps the rest, so "popup updateApp fixed" ends
        // as "closed updateApp fixed".
        calls << QStringLiteral("closed ") + name.mid(6);
    }

private:
    // The awaiter behind both held loads and open popups. It never counts as ready, so each
    // co_await really suspends, and it leaves the handle with the port for wake() to resume. It
    // carries no condition of its own; the loop around the co_await checks that.
    struct Wake {
        RecordingHomePort* port;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { port->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    void wake()
    {
        // The list is emptied before anything is resumed. A coroutine whose condition is still
        // unmet adds itself to waiters again while this loop runs; iterating over the member
        // itself would then use invalid iterators, and the coroutine would be resumed over and
        // over.
        const std::vector<std::coroutine_handle<>> now = std::exchange(waiters, {});
        for (std::coroutine_handle<> h : now)
            h.resume();
    }
    // The common body of the calls without a result: record, wait while held, then fail if asked
    // to. The name is taken by value because it has to live in the coroutine's frame across the
    // suspension. Recording comes first, so a held or failing load still shows up in `calls`.
    [[nodiscard]] QCoro::Task<> step(QString name)
    {
        calls << name;
        while (held.contains(name))
            co_await Wake{this};
        // The failure comes after the wait, so a load that is both held and failing throws only
        // once it is released. The exception reaches whoever awaits the task, not the code that
        // called release().
        if (name == failing)
            throw Exception(name + QStringLiteral(" failed"));
    }

    // Handles in the order in which their coroutines suspended, which is also the order in which
    // they resume.
    std::vector<std::coroutine_handle<>> waiters;
};

// The loads in the order the controller starts them. Position matters: the barrier test cuts this
// list after four and after seven entries, so the first four belong to one group and the next
// three to the one that follows. A load that is added or moved shifts those cuts.
const QStringList kLoads = {
    "initializeNotifications", "initializeActualSubscriptionInfo", "getServers", "getWebsiteMirror",
    "initializeSubscriptionPlan", "applyPromocode", "initTrafficInfo", "checkUnreadMessages",
    "checkIsNotificationsAllowed", "loadDevices",
};

// Both variants describe a limited plan with the same limit, so a test that passes false shows
// that having a limit is not enough to open the limit popup: it has to be exceeded.
TrafficInfoModel traffic(bool exceeded)
{
    TrafficInfoModel t;
    t.trafficLimit = "10";
    t.isLimited = true;
    t.isLimitExceeded = exceeded;
    return t;
}

// The defaults describe a notification that forces nothing on the user: no mandatory click and no
// button address.
NotificationModel notification(int id, const QString& type, bool clickMandatory = false, std::optional<QString> url = {})
{
    NotificationModel n;
    n.id = id;
    n.type = type;
    n.isClickMandatory = clickMandatory;
    n.buttonUrl = url;
    return n;
}

// Runs the controller alone on the recording port, without a window. googletest builds a new
// fixture object for each test, so a test starts with an unused port and controller; the table
// tests replace both for each row themselves.
class HomeControllerTest : public ::testing::Test {
protected:
    // Shortens the wait between connecting and the rating decision to 1 ms, so a test that runs
    // the timers due within 10 ms sees it. The setting lives outside the fixture object, which is
    // why TearDown resets it.
    void SetUp() override { timings().ratingCheckAfterConnect = std::chrono::milliseconds(1); }
    void TearDown() override { Timings::reset(); }

    // Runs the start-up to its end, closing the oldest open popup whenever the sequence waits.
    void runStartUp()
    {
        bool done = false;
        // The coroutine gets what it needs as parameters and not as captures. The lambda object is
        // a temporary that is gone when this statement ends, while parameters are copied into the
        // coroutine's frame; the shared pointer there also keeps the controller alive until the
        // sequence is over.
        runDetached([](std::shared_ptr<HomeController> c, bool* d) -> QCoro::Task<> {
            co_await c->initialize();
            *d = true;
        }(controller, &done));
        // Goes on after the sequence has finished for as long as popups it did not wait for are
        // still open, so their "closed" lines get recorded too. Each round closes at most one
        // popup, and the limit of 50 turns a sequence that never ends into a failed assertion
        // instead of a hang.
        for (int i = 0; i < 50 && (!done || !port->openPopups.isEmpty()); ++i) {
            ASSERT_TRUE(runQueuedWork());
            port->closeOldest();
        }
        // An ASSERT returns from this helper only; the test that called it carries on with its own
        // checks.
        ASSERT_TRUE(done);
    }
    // The port's state is replaced before the controller hears of the change, so a reaction that
    // reads the port finds the new state. Both parameters are references: passing port->vpnState
    // as `previous` works only when `next` equals it, since the assignment would otherwise change
    // `previous` as well.
    void vpnTransition(const VpnState& previous, const VpnState& next)
    {
        port->vpnState = next;
        controller->onVpnChanged(previous, next);
    }
    // Cuts off as many entries as the prefix has without comparing them, so a test has to check
    // the beginning of the list separately.
    QStringList after(const QStringList& prefix) const { return port->calls.mid(prefix.size()); }

    // Declared ahead of the controller, which keeps a pointer to this log: members are destroyed
    // in reverse order, so the log goes last. The port has to precede the controller as well,
    // whose initialiser uses it.
    LogCapture logs;
    std::shared_ptr<RecordingHomePort> port = std::make_shared<RecordingHomePort>();
    std::shared_ptr<HomeController> controller = std::make_shared<HomeController>(port, &logs.log, Clock::current(), nullptr);
};

// The loads in their groups and the start popups in their order, for each profile of the
// stand-in backend; "closed" shows which popups the sequence waits for.
TEST_F(HomeControllerTest, StartUpOrderPerProfile)
{
    // One profile: what to set on a fresh port, and every call expected after the loads. The
    // set-up is a function because the port it fills does not exist until its row runs.
    struct Row {
        const char* name;
        std::function<void(RecordingHomePort&)> setUp;
        QStringList popups; // what follows the loads and the DNS choice
    };
    // A popup's "closed" entry directly after its opening means that the sequence stood still
    // until then; other calls in between mean that it was not waited for. The helper closes the
    // oldest popup first, so in the second profile three popups are open at once and only closing
    // the third, endSubscription, lets the stored flag be saved.
    const std::vector<Row> rows{
        {"trial, first run, no account",
         [](RecordingHomePort& p) {
             // On this first run the start popup is closed before the promo type is even asked
             // for. The auth type leads to pushAuth and opens no popup.
             p.firstRun = true;
             p.sub = {.isStatusActive = true, .isDemo = true, .isFreePlan = false, .serverTime = 1000, .isFirstDemoDay = true};
             p.promo = PromoPopupType::auth;
         },
         {"initDnsValue active", "popup startDemo", "closed startDemo", "getPromoPopupTypeToShow free=0 registered=0", "pushAuth",
          "checkIsSubscriptionExpiring", "getNotifications 1000", "checkAndShowRatingPopup", "stopAndResetDiscountTimer"}},
        {"free, over the traffic limit, an update offered",
         [](RecordingHomePort& p) {
             // A discount with 100 seconds on its timer ends the list with "initDiscountTimer
             // 100", where the profiles without a discount stop and reset the timer. The update
             // popup cannot be dismissed, yet the rating check and the timer do not wait for it.
             p.sub = {.isRegisteredUser = true, .isDemo = false, .isFreePlan = true, .serverTime = 5, .haveDiscount = true};
             p.sub.timerTime = std::chrono::seconds(100);
             p.sub.trafficInfo = traffic(true);
             p.promo = PromoPopupType::countingGigabytes;
             p.updateState.shouldUpdate = true;
         },
         // The traffic-limit popup is not waited for: the promo popup opens over it.
         {"initDnsValue inactive", "popup reachTrafficLimit", "getPromoPopupTypeToShow free=1 registered=1", "popup stopCountingTraffic",
          "checkIsSubscriptionExpiring", "getIsEndSubscriptionPopupShown", "popup endSubscription", "closed reachTrafficLimit",
          "closed stopCountingTraffic", "closed endSubscription", "saveIsEndSubscriptionPopupShown", "getNotifications 5",
          "popup updateApp fixed", "checkAndShowRatingPopup", "initDiscountTimer 100", "closed updateApp fixed"}},
        {"expired, the ended popup already shown once",
         [](RecordingHomePort& p) {
             // Three popups are held back here, each for its own reason: the traffic limit is not
             // exceeded, the stored flag says that the ended popup was shown, and the update state
             // says the same of its own popup.
             p.sub = {.isRegisteredUser = true, .isDemo = false, .isFreePlan = true, .serverTime = 7};
             p.sub.trafficInfo = traffic(false);
             p.endShown = true;
             p.updateState = {.shouldUpdate = true, .isPopupShown = true};
         },
         {"initDnsValue inactive", "getPromoPopupTypeToShow free=1 registered=1", "checkIsSubscriptionExpiring",
          "getIsEndSubscriptionPopupShown", "getNotifications 7", "checkAndShowRatingPopup", "stopAndResetDiscountTimer"}},
        {"premium, renewing soon, two notifications",
         [](RecordingHomePort& p) {
             // Recurring payment turns the expiry reminder into recurringActive. The reminder is
             // waited for, but the older recommend popup is closed first. The two notifications
             // come strictly one after the other, the second opening only once the first is
             // closed.
             p.sub = {.isStatusActive = true, .isRegisteredUser = true, .isRecurring = true, .isDemo = false, .isFreePlan = false,
                      .serverTime = 9};
             p.expiring = true;
             p.promo = PromoPopupType::recommend;
             p.notifications = {notification(1, "info"), notification(2, "referral")};
         },
         {"initDnsValue active", "getPromoPopupTypeToShow free=0 registered=1", "popup recommend", "checkIsSubscriptionExpiring",
          "popup recurringActive", "closed recommend", "closed recurringActive", "saveExpiringSubscriptionLastShownDay",
          "getNotifications 9", "popup notification", "closed notification", "popup applyPromocodeFriendSubscribed fixed",
          "closed applyPromocodeFriendSubscribed fixed", "checkAndShowRatingPopup", "stopAndResetDiscountTimer"}},
        {"white-list user, two days left without renewal",
         [](RecordingHomePort& p) {
             // Expiring as in the profile above but without recurring payment, which gives
             // subscriptionExpiring instead. The day it was shown is saved only after it closes.
             p.sub = {.isStatusActive = true, .isRegisteredUser = true, .isDemo = false, .isFreePlan = false, .serverTime = 3};
             p.expiring = true;
         },
         {"initDnsValue active", "getPromoPopupTypeToShow free=0 registered=1", "checkIsSubscriptionExpiring",
          "popup subscriptionExpiring", "closed subscriptionExpiring", "saveExpiringSubscriptionLastShownDay", "getNotifications 3",
          "checkAndShowRatingPopup", "stopAndResetDiscountTimer"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new port and controller for each row: the recorded calls and open popups of one
        // profile must not reach the next, and the controller has to be built on the port that
        // this row sets up.
        port = std::make_shared<RecordingHomePort>();
        controller = std::make_shared<HomeController>(port, &logs.log, Clock::current(), nullptr);
        row.setUp(*port);
        runStartUp();
        // The loads are the same for every profile and are compared first; the line below then
        // compares everything after them, so an unexpected call at any point fails the row.
        EXPECT_EQ(port->calls.mid(0, kLoads.size()), kLoads);
        EXPECT_EQ(after(kLoads), row.popups);
    }
    // The log is shared by all rows, so this one check covers every profile.
    EXPECT_FALSE(logs.contains("error"));
}

// Group barriers: each group waits for all of its members; a screen gone after the first group
// ends the sequence; a failure ends it and is logged; a failed notification set-up is logged and
// the sequence goes on.
TEST_F(HomeControllerTest, GroupsWaitForAllTheirMembersAndFailuresEndTheSequence)
{
    // One load is held in each of the first two groups. With getServers waiting, its three
    // neighbours have started and nothing of the second group has, which gives four calls.
    // Releasing it starts the next three, the last of them being the held initTrafficInfo, which
    // gives seven.
    port->held = {"getServers", "initTrafficInfo"};
    controller->start();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, kLoads.mid(0, 4));
    port->release("getServers");
    // Checked without running the event loop, because release() resumes the waiting sequence
    // directly.
    EXPECT_EQ(port->calls, kLoads.mid(0, 7));
    port->release("initTrafficInfo");
    ASSERT_TRUE(runQueuedWork());
    // Without a discount this is the last call of the start-up, so its presence stands for a
    // sequence that ran to its end.
    EXPECT_TRUE(port->calls.contains("stopAndResetDiscountTimer"));

    port = std::make_shared<RecordingHomePort>();
    controller = std::make_shared<HomeController>(port, &logs.log, Clock::current(), nullptr);
    port->held = {"getWebsiteMirror"};
    controller->start();
    // The screen goes while the first group is still waiting. Releasing the load afterwards lets
    // that group finish, and the count staying at four shows that the second group was not begun.
    controller->unmount();
    port->release("getWebsiteMirror");
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, kLoads.mid(0, 4));

    for (const QString& failing : {QStringLiteral("initTrafficInfo"), QStringLiteral("initializeNotifications")}) {
        SCOPED_TRACE(failing.toStdString());
        // Each failure gets a log of its own, so a message found below was written by this row.
        LogCapture rowLogs;
        port = std::make_shared<RecordingHomePort>();
        controller = std::make_shared<HomeController>(port, &rowLogs.log, Clock::current(), nullptr);
        port->failing = failing;
        // Also proves that a failing load does not escape initialize(): the helper sets its flag
        // only after that call has returned normally, and asserts on it.
        runStartUp();
        if (failing == "initTrafficInfo") {
            // The failing load is the last of the second group, so its neighbours are already
            // recorded, while the third group and all popups are missing.
            EXPECT_EQ(port->calls, kLoads.mid(0, 7));
            EXPECT_TRUE(rowLogs.contains("screen_home _initialize error: Exception: initTrafficInfo failed"));
        } else {
            EXPECT_TRUE(port->calls.contains("stopAndResetDiscountTimer"));
            EXPECT_TRUE(rowLogs.contains("screen_home _initializeNotifications error: Exception: initializeNotifications failed"));
        }
    }
}

// The connection listener: each transition leads to one reaction, exactly once.
TEST_F(HomeControllerTest, ConnectionListenerTable)
{
    ServerModel ordinary;
    ordinary.name = "Germany";
    ServerModel whiteList;
    whiteList.name = "whitelist-ch";
    whiteList.isWhiteList = true;
    SubscriptionInfoState freeOverLimit{.isFreePlan = true};
    freeOverLimit.trafficInfo = traffic(true);
    const SubscriptionInfoState paid{.isStatusActive = true, .isFreePlan = false};

    // Only the fields named in `next` change; the rest comes from the connecting state below. The
    // last three members have defaults, so a row gives them only where the plan, the selected
    // server or a running check decides the outcome.
    struct Row {
        const char* name;
        VpnState::Changes next;
        QStringList expected; // after every open popup was closed
        SubscriptionInfoState sub{};
        std::optional<ServerModel> selected{};
        bool checkRunning = false;
    };
    const VpnState base{.status = VpnStatus::connecting};
    // A traffic-limit error outranks the error flag set beside it: the free plan gets
    // reachTrafficLimit and not connectionError, a paid plan gets nothing, and the white-list
    // server gets its pane. Without an error flag beside it, the limit leaves an ordinary
    // disconnect with its rating decision. The order around the popups counts too: the pre-connect
    // flag is cleared while its popup is open, the server error only after its popup has closed.
    const std::vector<Row> rows{
        {"connected: one rating decision later", {.status = VpnStatus::connected}, {"checkAndShowRatingPopup"}},
        {"white-list switch", {.shouldSwitchToWhiteListServer = true},
         {"selectWhiteListServer", "connect white-list", "resetShouldSwitchToWhiteListServer"}},
        {"server error", {.status = VpnStatus::disconnected, .isServerError = true},
         {"saveConfigResults", "getBestConfig", "popup serverError reality-8443", "closed serverError reality-8443", "clearServerError",
          "disconnect"}},
        {"pre-connect error", {.status = VpnStatus::disconnected, .isCheckCanConnectError = true},
         {"popup connectionError", "clearCheckCanConnectError", "closed connectionError"}},
        {"traffic limit on the free plan", {.status = VpnStatus::disconnected, .isCheckCanConnectError = true, .isTrafficLimitError = true},
         {"popup reachTrafficLimit", "closed reachTrafficLimit"}, freeOverLimit, ordinary},
        {"traffic limit on a paid plan", {.status = VpnStatus::disconnected, .isCheckCanConnectError = true, .isTrafficLimitError = true},
         {}, paid, ordinary},
        {"traffic limit on the white-list server", {.status = VpnStatus::disconnected, .isServerError = true, .isTrafficLimitError = true},
         {"showWhiteListTrafficPane"}, freeOverLimit, whiteList},
        {"traffic limit alone", {.status = VpnStatus::disconnected, .isTrafficLimitError = true}, {"checkAndShowRatingPopup"}},
        {"server error while a check runs", {.status = VpnStatus::disconnected, .isServerError = true}, {}, {}, {}, true},
        // The kill switch's block is the frame's popup; the home screen adds nothing to it.
        {"kill-switch block", {.status = VpnStatus::disconnected, .isTrafficBlocked = true, .endedUnexpectedly = true}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port = std::make_shared<RecordingHomePort>();
        controller = std::make_shared<HomeController>(port, &logs.log, Clock::current(), nullptr);
        port->sub = row.sub;
        port->serverState.selectedServer = row.selected;
        port->checkRunning = row.checkRunning;
        vpnTransition(base, base.copyWith(row.next));
        // A repeat of the same state is no transition.
        vpnTransition(port->vpnState, port->vpnState);
        // Long enough for the rating decision, set to 1 ms in SetUp. The rows that expect nothing
        // need it as well, since a late call would otherwise go unseen.
        ASSERT_TRUE(runTimersDueWithin(10));
        // What follows a closed popup, such as clearing the error and disconnecting, is recorded
        // only once it closes, so every popup is closed before the lists are compared.
        while (port->closeOldest())
            ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(port->calls, row.expected);
    }
}

// After a traffic-limit failure on a paid plan the next attempt's server error still shows its
// popup: the connection holder clears the flags at each attempt.
TEST_F(HomeControllerTest, ALaterErrorIsShownAfterATrafficLimitFailure)
{
    port->sub = {.isStatusActive = true, .isFreePlan = false};
    VpnState s{.status = VpnStatus::connecting};
    // Carries the connect error along with the limit error, the combination that stays without a
    // popup on a paid plan.
    const VpnState limit = s.copyWith({.status = VpnStatus::disconnected, .isCheckCanConnectError = true, .isTrafficLimitError = true});
    vpnTransition(s, limit);
    // Both flags go back to false as the new attempt starts. Left set, the limit flag would still
    // apply to the server error that follows and hide its popup.
    const VpnState retry = limit.copyWith({.status = VpnStatus::connecting, .isCheckCanConnectError = false, .isTrafficLimitError = false});
    vpnTransition(limit, retry);
    vpnTransition(retry, retry.copyWith({.status = VpnStatus::disconnected, .isServerError = true}));
    ASSERT_TRUE(runQueuedWork());
    // The list ends with the open popup because nothing closes it here. Being exact, it also shows
    // that the earlier failure on the paid plan recorded nothing.
    EXPECT_EQ(port->calls, QStringList({"saveConfigResults", "getBestConfig", "popup serverError reality-8443"}));
}

// Keeps only the titles, so nothing reaches the system's own notifications. Both calls finish at
// once.
struct RecordingNotifier : Notifier {
    QStringList titles;
    [[nodiscard]] QCoro::Task<> initialize(NotifierIdentity) override { co_return; }
    [[nodiscard]] QCoro::Task<> show(NotificationContent content) override
    {
        titles << content.title;
        co_return;
    }
};

// For tests that build real widgets. The language is set for each test because one of them
// compares a notification's English title.
class HomeListenersTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
    }
};

// Only a running check holds back the screen's reactions to the connection. A check that ended
// with its progress left at 100 holds nothing back: a lost connection posts the notification and
// a server error opens its popup. The connect button and the screen's listener ask the one port
// on the holders.
TEST_F(HomeListenersTest, OnlyARunningCheckHoldsBackTheConnectionLostNotificationAndTheServerErrorPopup)
{
    struct Row {
        const char* name;
        int progress;
        bool running;
        bool shown;
    };
    // The progress and the running flag point in opposite directions: judging by the progress
    // alone would take the check that ended at 100 for one still going on and fail the first row.
    for (const Row& row : {Row{"a check that ended at 100", 100, false, true}, Row{"a check that runs", 40, true, false}}) {
        SCOPED_TRACE(row.name);
        HomeFakes fakes;
        // No check is carried out: its state is emitted straight into the cubit, which is why
        // empty dependencies are enough.
        auto speedtest = makeCubit<SpeedtestCubit>(fakes.logs.log, Clock::current(), SpeedtestDependencies{});
        SpeedtestState check = speedtest->state();
        check.totalProgress = row.progress;
        check.isRunning = row.running;
        speedtest->emit(check);
        TempFolders folders;
        auto notifier = std::make_shared<RecordingNotifier>();
        QWidget hiddenWindow; // never shown, so never in front
        HomePortDeps deps = fakes.portDeps();
        deps.speedtest = speedtest;
        deps.window = std::make_shared<QtWindowController>(&hiddenWindow);
        deps.notifications = std::make_shared<NotificationService>(notifier, folders.program());
        auto holderPort = std::make_shared<HolderHomePort>(deps);
        ButtonConnectVpn button(fakes.buttonDeps(holderPort));
        // Two ports are at work. The button runs on the one over the holders, which reaches the
        // notifier, while the controller runs on a recording port that passes the question about a
        // running check to the first. Both sides therefore answer to the same emitted check state.
        auto port = std::make_shared<RecordingHomePort>();
        port->checks = holderPort.get();
        auto controller = std::make_shared<HomeController>(port, &fakes.logs.log, Clock::current(), nullptr);

        // The connection has to be up first, or its end would not be a lost connection. These two
        // emits drive the button's side; the controller is called directly below with a transition
        // of its own.
        fakes.setStatus(VpnStatus::connected);
        fakes.vpn->emit(fakes.vpn->state().copyWith({.status = VpnStatus::disconnected, .endedUnexpectedly = true}));
        const VpnState connecting{.status = VpnStatus::connecting};
        port->vpnState = connecting.copyWith({.status = VpnStatus::disconnected, .isServerError = true});
        controller->onVpnChanged(connecting, port->vpnState);
        // Only the row that expects something can wait for it. The other runs the queued work once
        // and then has to find both lists empty.
        if (row.shown)
            ASSERT_TRUE(waitUntil([&] { return !notifier->titles.isEmpty() && !port->openPopups.isEmpty(); }));
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(notifier->titles, row.shown ? QStringList{"VPN connection lost"} : QStringList{});
        EXPECT_EQ(port->calls, row.shown ? QStringList({"saveConfigResults", "getBestConfig", "popup serverError reality-8443"})
                                         : QStringList{});
        // Closes the popup left open so that the waiting reaction runs to its end before this
        // row's objects are destroyed.
        while (port->closeOldest())
            ASSERT_TRUE(runQueuedWork());
    }
}

// The real home screen under changing network, subscription and update states: the notice stands
// in for the banner and the selected-server tile exactly while the network error asks for a
// reload, and the banner shows only when there is one to show (no empty strip above the tile).
TEST_F(HomeListenersTest, TheOfflineNoticeReplacesTheBannerWhateverChangesAndNoEmptyBannerShows)
{
    HomeFakes fakes;
    auto port = std::make_shared<RecordingHomePort>();
    port->held << "initializeNotifications"; // the start-up waits; its popups play no part here
    fakes.subscription->emit(fakes.subscription->state().copyWith({.isRegisteredUser = true}));
    const QList<ServerModel> list{server("Germany", 9), server("Finland", 5)};
    fakes.servers->emit(fakes.servers->state().copyWith(
        {.status = ServerStatus::loaded, .servers = list, .filteredServers = list, .selectedServer = list[0], .bestServer = list[0]}));
    auto screen = std::make_unique<HomeScreen>(fakes.screenDeps(port, std::make_shared<RecordingButtonPort>(), &fakes.logs.log));
    screen->resize(800, 540);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));

    enum class Change { none, offline, online, unregistered, registered, subscriptionOther, updateOffered, updateGone, serverSelected };
    struct Row {
        const char* name;
        Change change;
        bool notice;
        bool banner;
        bool tile;
    };
    // The rows build on each other and cannot be reordered. The update offered while offline
    // produces the banner once the network is back; when it goes, the sign-out from the third row
    // is still in force, so the sign-in banner takes its place until the user is registered again.
    const std::vector<Row> rows{
        {"at start, registered without an update: no banner", Change::none, false, false, true},
        {"offline", Change::offline, true, false, false},
        {"offline, signed out", Change::unregistered, true, false, false},
        {"offline, another subscription change (a connect press)", Change::subscriptionOther, true, false, false},
        {"offline, an update offered", Change::updateOffered, true, false, false},
        {"offline, another server selected", Change::serverSelected, true, false, false},
        {"back online: the update banner", Change::online, false, true, true},
        {"the update gone: the sign-in banner", Change::updateGone, false, true, true},
        {"signed in: no banner", Change::registered, false, false, true},
        {"offline again", Change::offline, true, false, false},
        {"online again, registered: still no banner", Change::online, false, false, true},
    };
    // Flipped at each use, so the emitted state differs from the one before and really is a
    // change.
    bool otherFlag = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy of the current state: the update cases alter one field and emit the whole,
        // leaving the other fields as they were.
        UpdateAppState update = fakes.update->state();
        switch (row.change) {
        case Change::none: break;
        case Change::offline: fakes.setShouldUpdateData(true); break;
        case Change::online: fakes.setShouldUpdateData(false); break;
        case Change::unregistered:
        case Change::registered:
            fakes.subscription->emit(fakes.subscription->state().copyWith({.isRegisteredUser = row.change == Change::registered}));
            break;
        case Change::subscriptionOther:
            otherFlag = !otherFlag;
            fakes.subscription->emit(fakes.subscription->state().copyWith({.haveDiscount = otherFlag}));
            break;
        case Change::serverSelected:
            fakes.servers->emit(fakes.servers->state().copyWith({.selectedServer = list[1]}));
            break;
        case Change::updateOffered:
        case Change::updateGone:
            update.shouldUpdate = row.change == Change::updateOffered;
            fakes.update->emit(update);
            break;
        }
        QCoreApplication::processEvents();
        // isVisibleTo() asks whether the widget would show if the screen did, so the answer
        // depends on the page's own hiding and not on the state of the window.
        EXPECT_EQ(screen->noInternetNotice()->isVisibleTo(screen.get()), row.notice);
        EXPECT_EQ(screen->banner()->isVisibleTo(screen.get()), row.banner);
        EXPECT_EQ(screen->selectedServerTile()->isVisibleTo(screen.get()), row.tile);
    }
    // The screen goes before the held load is released, so the start-up resumes without a page to
    // work on. Unreleased, its coroutine would stay suspended past the end of the test.
    screen.reset();
    port->release("initializeNotifications"); // the sequence ends, its screen gone
    ASSERT_TRUE(runQueuedWork());
}

TEST_F(HomeControllerTest, OneShotListenersOpenOnceAndClearTheirRequest)
{
    ServerModel legend;
    legend.name = "Japan";
    legend.type = PlanCallbackType::legend;
    ServerState none;
    // The request is a field in the state, and its going from unset to set is what opens the
    // popup. The second call passes the same state twice and has to open nothing.
    ServerState asked = none.copyWith({.unavailableServerForPopup = legend});
    port->serverState = asked;
    controller->onServersChanged(none, asked);
    controller->onServersChanged(asked, asked);
    ASSERT_TRUE(runQueuedWork());
    port->closeOldest();
    ASSERT_TRUE(runQueuedWork());
    // This request is cleared after its popup has closed, while the no-subscription request below
    // is cleared as soon as its popup is open. The two lists fix that difference.
    EXPECT_EQ(port->calls, QStringList({"popup serverExtendedList Japan", "closed serverExtendedList Japan", "clearUnavailableServerForPopup"}));

    port->calls.clear();
    port->sub = {.isStatusActive = false, .isDemo = false, .shouldShowNoSubscriptionPopup = true};
    controller->onSubscriptionChanged({}, port->sub);
    controller->onSubscriptionChanged(port->sub, port->sub);
    ASSERT_TRUE(runQueuedWork());
    port->closeOldest();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, QStringList({"popup endSubscription", "clearShouldShowNoSubscriptionPopup", "closed endSubscription",
                                        "saveIsEndSubscriptionPopupShown"}));

    port->calls.clear();
    // The same rule with plain flags: false to true opens the popup, true to true does not, and
    // the reset follows the closing.
    controller->onRatingChanged(false, true);
    controller->onRatingChanged(true, true);
    ASSERT_TRUE(runQueuedWork());
    port->closeOldest();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, QStringList({"popup rating", "closed rating", "resetRating"}));

    // A screen that has gone opens nothing.
    port->calls.clear();
    // The transition repeated after this is the one that opened the Japan popup at the top of the
    // test, so only the unmounting can account for the empty list.
    controller->unmount();
    controller->onServersChanged(none, asked);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(port->calls.isEmpty());
}

// The period check refuses a connect by raising the no-subscription request: every refused press
// explains itself, also when the start-up's subscription-ended popup was shown before.
TEST_F(HomeControllerTest, EveryRefusedConnectShowsWhatExplainsIt)
{
    ServerModel plain;
    plain.name = "Germany";
    ServerModel whiteList = plain;
    whiteList.name = "SwitzerlandWhitelist";
    whiteList.isWhiteList = true;
    struct Row {
        const char* name;
        SubscriptionInfoState sub;
        std::optional<ServerModel> selected;
        QStringList calls;
    };
    const std::vector<Row> rows{
        {"ended subscription", {.isStatusActive = false, .isDemo = false}, plain,
         {"popup endSubscription", "clearShouldShowNoSubscriptionPopup", "closed endSubscription", "saveIsEndSubscriptionPopupShown"}},
        {"ended trial", {.isStatusActive = false, .isDemo = true}, plain,
         {"popup reachTrafficLimit", "clearShouldShowNoSubscriptionPopup", "closed reachTrafficLimit"}},
        {"white-list server", {.isStatusActive = true}, whiteList, {"showWhiteListTrafficPane", "clearShouldShowNoSubscriptionPopup"}},
    };
    // The stored flag says that the ended popup was shown before. A refused press has to open it
    // all the same; only the start-up at the end of the test obeys the flag.
    port->endShown = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port->serverState = ServerState{}.copyWith({.selectedServer = row.selected});
        // The second press shows that the first leaves nothing behind that would silence the next
        // one.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            port->calls.clear();
            // Differs from the row's state in the request alone, so the controller sees it rise
            // from false to true at each press.
            SubscriptionInfoState asked = row.sub;
            asked.shouldShowNoSubscriptionPopup = true;
            port->sub = asked;
            controller->onSubscriptionChanged(row.sub, asked);
            ASSERT_TRUE(runQueuedWork());
            while (port->closeOldest())
                ASSERT_TRUE(runQueuedWork());
            // The stored flag is not asked for on this path: getIsEndSubscriptionPopupShown would
            // appear in the list if it were.
            EXPECT_EQ(port->calls, row.calls);
        }
    }
    // The start-up keeps its once-per-stored-flag rule.
    port->calls.clear();
    port->sub = {.isStatusActive = false, .isDemo = false};
    runStartUp();
    // The pair belongs together: the flag was read, and being set it kept the popup from opening.
    // The second check alone would also pass if the sequence had never got that far.
    EXPECT_TRUE(port->calls.contains("getIsEndSubscriptionPopupShown"));
    EXPECT_FALSE(port->calls.contains("popup endSubscription"));
}

// Needs neither a port nor a controller object, since the choice is a static function of the
// notification alone.
TEST(HomeNotificationPopups, KindAndDismissalByNotification)
{
    struct Row {
        NotificationModel n;
        HomePopup::Kind kind;
        bool dismissible;
    };
    // The two referral types have kinds of their own and cannot be dismissed even with nothing
    // else set. For other types, a mandatory click or a button address is enough on its own to
    // prevent dismissal, as the third and fourth rows show; the last has neither and can be
    // dismissed.
    const Row rows[] = {
        {notification(1, "referral"), HomePopup::Kind::applyPromocodeFriendSubscribed, false},
        {notification(2, "referee_payment"), HomePopup::Kind::applyPromocodeFriendUsedPromocode, false},
        {notification(3, "info", true), HomePopup::Kind::notification, false},
        {notification(4, "info", false, QStringLiteral("https://zanto.example/news")), HomePopup::Kind::notification, false},
        {notification(5, "info"), HomePopup::Kind::notification, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n.id);
        const HomePopup p = HomeController::notificationPopup(row.n);
        EXPECT_EQ(p.kind, row.kind);
        EXPECT_EQ(p.dismissible, row.dismissible);
        EXPECT_EQ(p.notification, row.n);
    }
}

} // namespace

// The home page in a router at /home, its side pane built by the home pane registry, the servers
// coming in once it is shown: Tab walks the column, the connect button and the selected-server
// tile under it, then the pane, the plan chips, the search field and every row of a list longer
// than its first batch of rows top to bottom, and keeps that order after the side pane is replaced
// and reset and after a search is typed and cleared.
TEST_F(HomeListenersTest, TabKeepsThePagesFirstOrder)
{
    HomeFakes fakes;
    // The registered builders refer to this test's fakes and stay in the registry beyond this
    // scope, so it has to be cleared before the fakes are destroyed.
    registerHomePanes([&fakes] { return fakes.panelDeps(serverTilePortOf(fakes.servers, fakes.vpn)); }, [&fakes] { return fakes.whiteListDeps(); });
    auto port = std::make_shared<RecordingHomePort>();
    port->held << "initializeNotifications"; // the start-up waits; its popups play no part here
    fakes.subscription->emit(fakes.subscription->state().copyWith({.isRegisteredUser = true})); // no banner
    // Comes after the registration, since the pane is built by the builders registered above.
    fakes.panes->resetHomeWidget();
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(
        PageRoute{QStringLiteral("/home"), [&](const RouteState&) -> QWidget* {
            return new HomeScreen(fakes.screenDeps(port, std::make_shared<RecordingButtonPort>(), &fakes.logs.log));
        }});
    Router router(std::move(config), &NavigatorKey::root());
    std::unique_ptr<QWidget> view(router.createView());
    view->resize(800, 652);
    view->show();
    // Keyboard focus belongs to the active window, so without this the Tab presses would reach
    // nothing.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(runQueuedWork());
    QList<ServerModel> list;
    // Padding to two digits gives "Server 00" to "Server 19", so the order of the names as text is
    // also their order by number, and the search "server 1" below matches exactly the last ten.
    for (int k = 0; k < 20; ++k)
        list << server(QStringLiteral("Server %1").arg(k, 2, 10, QLatin1Char('0')), 900 - k);
    fakes.servers->emit(fakes.servers->state().copyWith(
        {.status = ServerStatus::loaded, .servers = list, .filteredServers = list, .selectedServer = list[0], .bestServer = list[0]}));
    ASSERT_TRUE(runQueuedWork());
    QWidget* connect = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>())
        if (w->property(kFocusIdProperty).toString() == QLatin1String("home_vpn_button"))
            connect = w;
    ASSERT_NE(connect, nullptr);

    // Starts at the connect button and collects the focus ids that Tab reaches until the round
    // closes. Joined into one string, two orders that differ can be read side by side when the
    // check fails.
    const auto roundFromTheConnectButton = [&] {
        connect->setFocus(Qt::TabFocusReason);
        return tabRound().join(", ").toStdString();
    };
    // The starting button is not the first entry but the last: the round is over when Tab comes
    // back to it.
    QStringList expected{QStringLiteral("server_list_item_selected")};
    for (int k = 0; k < 3; ++k)
        expected << QStringLiteral("server_list_tariff_filters_item_%1").arg(k);
    expected << QStringLiteral("server_list_search_field");
    // The rows come from the same function and state that the list is meant to follow, each
    // contributing its quick-connect tile, its server tile or both. This is computed once, so
    // every road below has to leave the full list in place again.
    for (const ServerRow& row : serverRows(fakes.servers->state()))
        for (const std::optional<ServerTileModel>& tile : {row.quickConnect, row.tile})
            if (tile)
                expected << tile->focusId;
    expected << QStringLiteral("home_vpn_button");

    // The catalogue's states while a search is typed and cleared (these holders have no
    // repositories to filter by).
    const auto searchAndClear = [&](const QString& typed, const QList<ServerModel>& matches) {
        fakes.servers->emit(fakes.servers->state().copyWith({.filteredServers = matches, .queryText = typed}));
        // The queued work runs between the two states, so the page really takes in the filtered
        // list before the full one returns. Emitted back to back, the rows might not be rebuilt at
        // all.
        ASSERT_TRUE(runQueuedWork());
        fakes.servers->emit(fakes.servers->state().copyWith({.filteredServers = list, .queryText = QString()}));
        ASSERT_TRUE(runQueuedWork());
    };
    struct Road {
        const char* name;
        std::function<void()> walk;
    };
    // Each road starts from the page as the previous one left it, so the later ones also show that
    // the order holds after several changes in a row.
    const std::vector<Road> roads{
        {"at first, past the list's first batch of rows", [] {}},
        {"the side pane replaced and reset",
         [&] {
             fakes.panes->setHomeWidget();
             ASSERT_TRUE(runQueuedWork());
             fakes.panes->resetHomeWidget();
             ASSERT_TRUE(runQueuedWork());
         }},
        {"a search that matches typed and cleared", [&] { searchAndClear(QStringLiteral("server 1"), list.mid(10)); }},
        {"a search without a match typed and cleared", [&] { searchAndClear(QStringLiteral("zz"), {}); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.walk();
        EXPECT_EQ(roundFromTheConnectButton(), expected.join(", ").toStdString());
    }
    // The view goes first, while the navigator key and the registry it may use are still set up.
    // Both of those outlive the test, so they are emptied for the tests that come after.
    view.reset();
    NavigatorKey::root().attach(nullptr);
    SidePaneRegistry::clear();
    port->release("initializeNotifications");
    ASSERT_TRUE(runQueuedWork());
}

// The home parts and the port on the holders are made with every collaborator they use, or not at
// all: a missing one fails at construction instead of leaving a press or a reaction without effect.
TEST_F(HomeListenersTest, APartMadeWithoutACollaboratorItUsesFailsAtOnce)
{
    HomeFakes fakes;
    const auto buttonPort = std::make_shared<RecordingButtonPort>();
    const auto tilePort = std::make_shared<RecordingTilePort>();
    struct Row {
        const char* name;
        std::function<void()> make;
    };
    // Each row takes a complete set of collaborators and removes exactly one, so the exception can
    // be put down to that one. The sets are changed as local copies, which leaves the fakes whole
    // for the next row.
    const std::vector<Row> rows{
        {"the connect button without the DNS holder",
         [&] {
             ConnectButtonDeps deps = fakes.buttonDeps(buttonPort);
             deps.dns = nullptr;
             ButtonConnectVpn button(deps);
         }},
        {"the connect button without its port", [&] { ButtonConnectVpn button(fakes.buttonDeps(nullptr)); }},
        {"the connect button without a clock",
         [&] {
             ConnectButtonDeps deps = fakes.buttonDeps(buttonPort);
             deps.clock = nullptr;
             ButtonConnectVpn button(deps);
         }},
        {"the banner without the sign-in holder",
         [&] {
             HomeBannerDeps deps = fakes.bannerDeps();
             // The banner's collaborators are nested by part, so this row and the next show that
             // the inner sets are checked as well as the outer one.
             deps.signIn.auth = nullptr;
             BannerBelowMainButton banner(deps);
         }},
        {"the banner without the popup host",
         [&] {
             HomeBannerDeps deps = fakes.bannerDeps();
             deps.update.popups = nullptr;
             BannerBelowMainButton banner(deps);
         }},
        {"the server panel without its port", [&] { ServerListContainer panel(fakes.panelDeps(nullptr)); }},
        {"the server list without the side panes' holder",
         [&] {
             ServerPanelDeps deps = fakes.panelDeps(tilePort);
             deps.panes = nullptr;
             ServerList list(deps);
         }},
        {"the selected server's tile without the update holder",
         [&] {
             SelectedServerTileDeps deps = fakes.selectedTileDeps(tilePort);
             deps.update = nullptr;
             SelectedServerTile tile(deps);
         }},
        // The presses' throttle runs on the clock: made only once the clock is known to be there.
        {"the server panel without a clock",
         [&] {
             ServerPanelDeps deps = fakes.panelDeps(tilePort);
             deps.clock = nullptr;
             ServerListContainer panel(deps);
         }},
        {"the server list without a clock",
         [&] {
             ServerPanelDeps deps = fakes.panelDeps(tilePort);
             deps.clock = nullptr;
             ServerList list(deps);
         }},
        {"the selected server's tile without a clock",
         [&] {
             SelectedServerTileDeps deps = fakes.selectedTileDeps(tilePort);
             deps.clock = nullptr;
             SelectedServerTile tile(deps);
         }},
        {"the white-list pane without the side panes' holder",
         [&] {
             WhiteListPaneDeps deps = fakes.whiteListDeps();
             deps.panes = nullptr;
             WhiteListTrafficLimitReachedPopup pane(deps);
         }},
        {"the tiles' port without the connection holder", [&] { (void)serverTilePortOf(fakes.servers, nullptr); }},
        {"the home screen without the connect button's port",
         [&] { HomeScreen screen(fakes.screenDeps(std::make_shared<RecordingHomePort>(), nullptr, &fakes.logs.log)); }},
        {"the port on the holders without the chat holder",
         [&] {
             HomePortDeps deps = fakes.portDeps();
             deps.chat = nullptr;
             HolderHomePort port(deps);
         }},
        {"the port on the holders without the window",
         [&] {
             HomePortDeps deps = fakes.portDeps();
             deps.window = nullptr;
             HolderHomePort port(deps);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The type counts: another exception fails the row just as silence does.
        EXPECT_THROW(row.make(), Exception);
    }
    // With all of them, each is made.
    EXPECT_NO_THROW(HolderHomePort port(fakes.portDeps()));
    // The counterpart to the table: if the complete sets were refused as well, every row above
    // would pass without proving anything.
    EXPECT_NO_THROW(ButtonConnectVpn button(fakes.buttonDeps(buttonPort)));
}
