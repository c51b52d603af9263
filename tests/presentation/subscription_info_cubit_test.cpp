/*
 * Checks the day and discount arithmetic of a subscription, then the cubit that loads a
 * subscription and runs the device, traffic and expiry checks around it. The first tests call
 * plain functions with fixed times in seconds. The later ones register fake backend answers, run
 * the cubit's tasks to their end and read its state, its timers and the recorded requests. The
 * traffic and expiry tests load the subscription first, because those checks depend on the plan
 * and days held in the state.
 */
#include "holder_fixture.h"

#include "presentation/bloc/subscription_info/subscription_days.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"

#include "data/datasource/local/prefs/subscription_storage.h"
#include "foundation/core/clock.h"

#include <limits>


namespace {

using namespace std::chrono_literals;

// The rows fit one rule: take a second off the difference, count the whole days in its size, give
// 0 for none and otherwise one more than the count. 172,801 becomes 172,800, two whole days, so 3;
// 172,800 becomes 172,799, one whole day, so 2.
TEST(SubscriptionDays, RemainingDaysFromExpiryMinusServerTime)
{
    // The result 1 does not occur: up to a full day left gives 0, and one second more gives 2. The
    // size is taken without its sign, so an expiry 86,399 seconds ago becomes -86,400 and gives 2
    // as well.
    const std::vector<std::pair<qint64, int>> rows{
        {86'400, 0}, {86'401, 2}, {172'800, 2}, {172'801, 3}, {259'200, 3}, {259'201, 4},
        {1, 0},      {0, 0},      {-86'398, 0}, {-86'399, 2},
    };
    const qint64 now = 1'700'000'000;
    for (const auto& [y, days] : rows) {
        SCOPED_TRACE(y);
        EXPECT_EQ(remainingDays(now + y, now), days);
    }
}

// The age is the answer's server time minus the later of expiry and roll, where an event in the
// future or 86,400,000 seconds old or more is passed over. With no event left the age is 0.
TEST(SubscriptionDays, DiscountAgeTakesTheLatestRecentEventOnTheAnswersOwnTime)
{
    const qint64 s = 1'700'000'000;
    struct Row {
        const char* name;
        qint64 expDate;
        std::optional<qint64> rollTime;
        std::chrono::seconds age;
    };
    // In the first row the roll wins with 10 h against 48 h. In the sixth the roll is still to
    // come, so the expiry of 60 seconds ago counts. A time of 0 is 1970, far past the age limit.
    const std::vector<Row> rows{
        {"roll 10 h old, expiry 2 d old", s - 2 * 86'400, s - 10 * 3600, 10h},
        {"expiry 3 d old alone", s - 3 * 86'400, std::nullopt, 72h},
        {"future events", s + 10, s + 20, 0s},
        {"too old", s - 86'400'000, std::nullopt, 0s},
        {"just young enough", s - 86'399'999, std::nullopt, std::chrono::seconds(86'399'999)},
        {"roll in the future, expiry past", s - 60, s + 60, 60s},
        {"no event times", 0, 0, 0s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SubscriptionInfoModel answer;
        answer.serverTime = s;
        answer.expDate = row.expDate;
        // Without a roll time the quests stay unset altogether, so those rows also cover an answer
        // with no quests.
        if (row.rollTime)
            answer.quests = QuestsInfoModel{.rollTime = row.rollTime};
        EXPECT_EQ(discountAge(answer), row.age);
    }
}

TEST(SubscriptionDays, FirstDemoDayIncludesBothEnds)
{
    SubscriptionPlanModel demo;
    demo.callback = "demo";
    demo.period = 3;
    // A copy of the demo plan with another callback, so a different result can come from the
    // callback alone.
    SubscriptionPlanModel paid = demo;
    paid.callback = "premium30days";
    const qint64 expiry = 1'700'000'000;
    // The demo's start is worked back from its expiry: 1,700,000,000 less 3 days of 86,400 seconds
    // is 1,699,740,800. The first day runs from that second up to and including the one 86,400
    // later.
    const qint64 start = expiry - 3 * 86'400;
    EXPECT_TRUE(isFirstDemoDay(expiry, true, demo, start));
    EXPECT_TRUE(isFirstDemoDay(expiry, true, demo, start + 86'400));
    EXPECT_FALSE(isFirstDemoDay(expiry, true, demo, start + 86'401));
    EXPECT_FALSE(isFirstDemoDay(expiry, true, demo, start - 1));
    EXPECT_FALSE(isFirstDemoDay(expiry, false, demo, start));
    EXPECT_FALSE(isFirstDemoDay(expiry, true, paid, start));
    EXPECT_FALSE(isFirstDemoDay(expiry, true, std::nullopt, start));
}

TEST(SubscriptionDays, NothingWrapsNearTheEndsOf64Bits)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    constexpr qint64 end = 8'640'000'000'000; // the last second that has a date
    // Times are taken within ±end: 2 * end - 1 seconds are 199,999,999 whole days.
    EXPECT_EQ(remainingDays(max, min), 200'000'000);
    // The other way round the difference is -2 * end; a second less makes its size 2 * end + 1,
    // which holds 200,000,000 whole days, and one is added.
    EXPECT_EQ(remainingDays(min, max), 200'000'001);
    // Both times are brought to the same end, so nothing remains between them.
    EXPECT_EQ(remainingDays(max, max), 0);

    SubscriptionPlanModel demo;
    demo.callback = "demo";
    demo.period = max; // counted as 100,000,000 days, which start at end - end = 0
    // With the start at 0, the time 86,400 is the last second of the first day and still counts.
    EXPECT_TRUE(isFirstDemoDay(max, true, demo, 86'400));
    // The lowest time is taken as -end, which lies before the start at 0.
    EXPECT_FALSE(isFirstDemoDay(max, true, demo, min));
    demo.period = min; // taken as 0 days
    // With a period of 0 days the start is the expiry itself, and the highest time is brought down
    // to that same second.
    EXPECT_TRUE(isFirstDemoDay(end, true, demo, max));

    SubscriptionInfoModel answer;
    answer.serverTime = max;
    answer.expDate = min;
    // The server time is taken as end, so this roll is 10 seconds old, while the lowest expiry is
    // far too old to count.
    answer.quests = QuestsInfoModel{.rollTime = end - 10};
    EXPECT_EQ(discountAge(answer), 10s);
    answer.quests->rollTime = min;
    EXPECT_EQ(discountAge(answer), 0s);
}

struct SubscriptionInfoCubitTest : HolderFixture {
    std::shared_ptr<SubscriptionInfoCubit> cubit;

    void SetUp() override
    {
        HolderFixture::SetUp();
        cubit = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                 repos->subaccounts, repos->popups);
    }
    void TearDown() override
    {
        // Released before the base class takes down the log and repositories the cubit was built
        // on.
        cubit.reset();
        HolderFixture::TearDown();
    }
    // The wildcard lets the answer serve whatever account id the test has stored.
    void answerDevices(const QJsonArray& devices, int status = 200)
    {
        backend.on("GET", "/subaccount/*", FakeAnswer::json(QJsonDocument(devices).toJson(), status));
    }
};

TEST_F(SubscriptionInfoCubitTest, LoadAppliesTheAnswerAndAFailedLoadKeepsEveryField)
{
    // Leaves 172,801 seconds to the expiry, which the day rule turns into 3.
    answerSubscription({.expDate = 1'800'000'000 + 172'801, .serverTime = 1'800'000'000, .discount = true});

    runTask(cubit->initializeActualSubscriptionInfo());

    // A copy, not a reference, since the state is compared with it after the next load.
    const SubscriptionInfoState loaded = cubit->state();
    EXPECT_EQ(loaded.status, SubscriptionInfoStatus::loaded);
    EXPECT_TRUE(loaded.isStatusActive);
    EXPECT_FALSE(loaded.isFreePlan);
    EXPECT_FALSE(loaded.isDemo);
    EXPECT_EQ(loaded.daysRemaining, 3);
    EXPECT_EQ(loaded.periodDays, 30);
    EXPECT_EQ(loaded.referralId, 7);
    EXPECT_EQ(loaded.accountId, repos->deviceId()); // no account: the device id
    EXPECT_EQ(loaded.deviceName, QStringLiteral("Test PC"));
    EXPECT_TRUE(loaded.haveDiscount);
    EXPECT_TRUE(cubit->isDeviceCheckRunning());

    answerSubscription({}, 500);
    runTask(cubit->initializeActualSubscriptionInfo());
    EXPECT_EQ(cubit->state().status, SubscriptionInfoStatus::error);
    ASSERT_TRUE(cubit->state().errorMessage);
    EXPECT_TRUE(cubit->state().errorMessage->startsWith("Failed to initialize subscription info: "));
    // The expected state is the loaded one with just the status and the message changed. The
    // message is copied from the actual state, so the full comparison shows that the failed load
    // touched nothing else.
    SubscriptionInfoState expected = loaded;
    expected.status = SubscriptionInfoStatus::error;
    expected.errorMessage = cubit->state().errorMessage;
    EXPECT_TRUE(cubit->state() == expected);
    const QStringList lines = errorLines();
    // Looks through all error lines, so the test does not depend on which line was logged last.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("subscription_info_cubit initializeActualSubscriptionInfo error: ");
    }));

    answerSubscription({.status = "expired"});
    runTask(cubit->initializeActualSubscriptionInfo());
    EXPECT_EQ(cubit->state().status, SubscriptionInfoStatus::loaded);
    // A later good load does not clear the message, so whether there is an error must be read from
    // the status.
    EXPECT_EQ(cubit->state().errorMessage, expected.errorMessage); // kept
    EXPECT_EQ(cubit->state().daysRemaining, 0);                    // inactive
    EXPECT_TRUE(cubit->state().isFreePlan);
    EXPECT_EQ(activeTimers(*cubit), 1); // three loads, one device-check timer
}

TEST_F(SubscriptionInfoCubitTest, TheDeveloperTestTimeDecidesTheDaysButNotTheDiscountAge)
{
    // The test time lies 86,401 seconds before the expiry, which gives 2 days. The answer's own
    // time is an hour past the expiry and would give 0 days, so the two clocks can be told apart.
    runTask(SubscriptionStorage(store).saveTestServerTime(1'800'000'000 - 86'401));
    answerSubscription({.expDate = 1'800'000'000, .serverTime = 1'800'000'000 + 3600});

    runTask(cubit->initializeActualSubscriptionInfo());

    EXPECT_EQ(cubit->state().serverTime, 1'800'000'000 - 86'401);
    EXPECT_EQ(cubit->state().daysRemaining, 2);
    // Measured from the test time the expiry would still be in the future and the age 0.
    EXPECT_EQ(cubit->state().timerTime, 1h); // the answer's own time minus the expiry
}

TEST_F(SubscriptionInfoCubitTest, AnAnswerNearTheEndsOf64BitsLoadsWithWholeDayCounts)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    struct Row {
        qint64 expDate;
        qint64 serverTime;
        qint64 days;
        qint64 expirationDateSec;
    };
    // Expiry and server time are each brought within the range that has dates, then the day rule
    // is applied; the stored expiry is the limited value, so it still converts to a date.
    const std::vector<Row> rows{
        {max, min, 200'000'000, 8'640'000'000'000},
        {min, max, 200'000'001, -8'640'000'000'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expDate);
        answerSubscription({.expDate = row.expDate, .serverTime = row.serverTime, .planCallback = "demo", .period = max});
        runTask(cubit->initializeActualSubscriptionInfo());
        EXPECT_EQ(cubit->state().status, SubscriptionInfoStatus::loaded);
        EXPECT_EQ(cubit->state().daysRemaining, row.days);
        // The period is passed on as it came, unlike the times.
        EXPECT_EQ(cubit->state().periodDays, max);
        EXPECT_EQ(cubit->state().expirationDateSec, row.expirationDateSec);
        EXPECT_TRUE(cubit->state().expirationDate);
    }
}

TEST_F(SubscriptionInfoCubitTest, AppStartAppliesTheCacheFirstAndTakesTheQuests)
{
    answerSubscription({.rollTime = 1'799'000'000 - 60});
    // Goes through the repository directly, so the cache is filled while the cubit's state is
    // still untouched.
    runTask(repos->subscriptions->getSubscriptionInfo()); // cached
    // From here the backend fails, so whatever the next load puts into the state must come from
    // the cache.
    answerSubscription({.rollTime = 1'799'000'000 - 60}, 500);

    runTask(cubit->initializeActualSubscriptionInfo(false, true));

    EXPECT_EQ(cubit->state().status, SubscriptionInfoStatus::error); // the fresh fetch failed
    EXPECT_TRUE(cubit->state().isStatusActive);                      // from the cache
    // The cached answer held quests too, but they are taken from a fresh answer, so a stale roll
    // is not offered.
    EXPECT_FALSE(cubit->state().questsInfo);                         // not from the cache
    EXPECT_FALSE(cubit->isDeviceCheckRunning());

    answerSubscription({.rollTime = 1'799'000'000 - 60});
    runTask(cubit->initializeActualSubscriptionInfo(false, true));
    ASSERT_TRUE(cubit->state().questsInfo);
    EXPECT_TRUE(cubit->state().questsInfo->isRollAvailable);
    EXPECT_EQ(cubit->state().timerTime, 60s);

    // A local quest change survives an ordinary reload.
    cubit->markQuestChallengeIsCompleted(QuestChallenge::share);
    cubit->setIsRollAvailable(false);
    // The backend's answer still offers the roll, as the load before showed, so the false below
    // can only be the local value that was kept.
    runTask(cubit->initializeActualSubscriptionInfo());
    EXPECT_FALSE(cubit->state().questsInfo->isRollAvailable);
}

TEST_F(SubscriptionInfoCubitTest, DeviceCheck)
{
    struct Row {
        const char* name;
        bool listed;
        bool empty;
        int status;
        bool removed;
    };
    const std::vector<Row> rows{
        {"this device is listed", true, false, 200, false},
        {"this device is gone", false, false, 200, true},
        {"an empty list", false, true, 200, true},
        {"the request fails", true, false, 500, false},
    };
    // Needed for the rows that remove the account, which load the subscription again.
    answerSubscription({});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Saved anew for each row, because a row that ends in removal deletes it.
        runTask(repos->deviceInfo->saveAccountId("account-1"));
        QJsonArray devices;
        if (!row.empty) {
            devices.append(QJsonObject{{"device_name", "Other"}, {"mac", "other"}});
            // The device is recognised by its short id; with "stale" in its place the list holds
            // devices but not this one.
            devices.append(QJsonObject{{"device_name", "This"}, {"mac", row.listed ? repos->shortDeviceId() : "stale"}});
        }
        answerDevices(devices, row.status);
        backend.clearRequests();

        runTask(cubit->checkDeviceStatus());

        // Absence from a good answer removes the account id, and an empty list counts as absence.
        // A failed request says nothing about the device, so the account is kept.
        EXPECT_EQ(runTask(repos->deviceInfo->getAccountId()).has_value(), !row.removed);
        EXPECT_EQ(backend.requestsTo(subscriptionPath()).size(), row.removed ? 1 : 0); // the reload
    }
    runTask(repos->deviceInfo->delAccountId());
    backend.clearRequests();
    runTask(cubit->checkDeviceStatus()); // no account: nothing is asked
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SubscriptionInfoCubitTest, TrafficCountersAndTheirOneRefreshTimer)
{
    int ordinary = 0;
    backend.on("GET", "/used-data/*", [&](const FakeRequest& r) {
        // Counts just the requests with wl=0; the white-list ones get the same answer but are left
        // out of the count.
        ordinary += r.query.queryItemValue("wl") == "0" ? 1 : 0;
        return FakeAnswer::json(R"({"traffic_limit":1073741824,"used_traffic":0,"data_strategy":"month"})");
    });
    answerSubscription({}); // a paid plan
    runTask(cubit->initializeActualSubscriptionInfo());

    runTask(cubit->initTrafficInfo());
    runTask(cubit->initTrafficInfo());
    // Each call asks for the ordinary counters once, so the second call repeats the requests but,
    // as the timer count below shows, not the timer.
    EXPECT_EQ(ordinary, 2);
    ASSERT_TRUE(cubit->state().trafficInfo && cubit->state().whiteListTrafficInfo);
    // The limit arrives in bytes and is kept as text in units of 1024 * 1024 * 1024: 1,073,741,824
    // gives "1".
    EXPECT_EQ(cubit->state().whiteListTrafficInfo->trafficLimit, "1");
    EXPECT_TRUE(cubit->isTrafficRefreshRunning());
    EXPECT_EQ(activeTimers(*cubit), 2); // the device check and the one traffic refresh

    runTask(cubit->updateTrafficInfo());
    EXPECT_EQ(ordinary, 2); // a paid plan refreshes the white-list counters only

    // Closing stops both timers at once, though the cubit object lives on.
    cubit->close();
    EXPECT_FALSE(cubit->isTrafficRefreshRunning());
    EXPECT_FALSE(cubit->isDeviceCheckRunning());
}

TEST_F(SubscriptionInfoCubitTest, ExpiringCheckOncePerServerDayNeverForDemoOrTheLastDay)
{
    const qint64 now = 1'800'000'000;
    struct Row {
        const char* name;
        qint64 left;
        QString plan;
        bool expiring;
    };
    // The seconds left turn into 2, 3, 4 and 0 days, and of these 2 and 3 count as expiring. The
    // demo row has the same 2 days as the first and differs by its plan alone.
    const std::vector<Row> rows{
        {"2 days", 86'401, "premium30days", true},
        {"3 days", 172'801, "premium30days", true},
        {"4 days", 259'201, "premium30days", false},
        {"the last day (0)", 3600, "premium30days", false},
        {"demo", 86'401, "demo", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one server day, so a day saved by the row before would suppress the check
        // in this one.
        runTask(repos->store->remove("expire_subscription_popup_last_shown_day"));
        answerSubscription({.expDate = now + row.left, .serverTime = now, .planCallback = row.plan});
        runTask(cubit->initializeActualSubscriptionInfo());
        EXPECT_EQ(runTask(cubit->checkIsSubscriptionExpiring()), row.expiring);
        // Saves the day of the server's time, not of this machine's clock, as the comparison with
        // serverDay(now) shows.
        runTask(cubit->saveExpiringSubscriptionLastShownDay());
        EXPECT_EQ(runTask(cubit->getExpiringSubscriptionLastShownDay()), serverDay(now));
        EXPECT_FALSE(runTask(cubit->checkIsSubscriptionExpiring())); // shown today already
    }
}

TEST_F(SubscriptionInfoCubitTest, TermsAcceptanceIsSetOnlyWhenTheBackendTakesIt)
{
    backend.on("POST", "/accept-tos/*", FakeAnswer::json("{}", 500));
    // A refusal comes back as false and a log line, not as an exception, and the state keeps the
    // terms unaccepted.
    EXPECT_FALSE(runTask(cubit->acceptTos()));
    EXPECT_FALSE(cubit->state().acceptedTos);
    EXPECT_TRUE(errorLines().last().startsWith("subscription_info_cubit acceptTos error: "));

    // Replaces the failing answer for the same path, so the same call now succeeds and sets the
    // flag.
    backend.on("POST", "/accept-tos/*", FakeAnswer::json("{}"));
    EXPECT_TRUE(runTask(cubit->acceptTos()));
    EXPECT_TRUE(cubit->state().acceptedTos);

    // Cancelling reports in the same way: false when the backend fails, true when it takes the
    // request.
    backend.on("POST", "/payment/cancel_subscription", FakeAnswer::json("{}", 500));
    EXPECT_FALSE(runTask(cubit->cancelSubscription()));
    backend.on("POST", "/payment/cancel_subscription", FakeAnswer::json("{}"));
    EXPECT_TRUE(runTask(cubit->cancelSubscription()));
}

} // namespace
