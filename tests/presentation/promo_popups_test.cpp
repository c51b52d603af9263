// The start-up popups' holders on real repositories: the promo schedule over the server time of
// the subscription answer and the stored dates, and the notification filter over the backend's
// notifications.

#include "data/datasource/remote/notifications_api.h"
#include "data/repositories/notifications_repository.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"

#include "holder_fixture.h"

namespace {

// Server time and the stored popup dates are whole seconds since the epoch, so a day is 86,400
// seconds.
constexpr qint64 kDay = 24 * 60 * 60;
// Day n of a test is this base plus n days; day 3, for example, is 1,790,259,200.
constexpr qint64 kDayZero = 1'790'000'000;

struct PromoPopupsTest : HolderFixture {
    // One start of the program on the given day: a fresh holder reads that day's server time.
    std::optional<PromoPopupType> startOnDay(qint64 day, bool isFreePlan, bool isRegisteredUser)
    {
        // The answer has to be registered before the fetch below, because the popup choice takes
        // its "today" from the server time of that fetch and not from the machine's clock.
        answerSubscription({.serverTime = kDayZero + day * kDay});
        runTask(repos->subscriptions->getSubscriptionInfo());
        // Only the holder is new at each start. The shown dates stay in the fixture's store, which
        // is how one start affects the next.
        auto popups = makeCubit<PopupCubit>(repos->popups, repos->subscriptions);
        return runTask(popups->getPromoPopupTypeToShow(isFreePlan, isRegisteredUser));
    }
};

TEST_F(PromoPopupsTest, PicksOnePromoPopupPerProfileAndDay)
{
    using P = PromoPopupType;
    const std::optional<P> none;
    // A start with no picked value expects that nothing is shown that day.
    struct Start {
        qint64 day;
        std::optional<P> picked;
    };
    struct Profile {
        const char* name;
        bool isFreePlan;
        bool isRegisteredUser;
        std::vector<Start> starts;
    };
    // The days sit on the edges of the schedule. On the free plan the two popups alternate two
    // days apart, so each one returns after four. A paying user without an account gets nothing on
    // day 6 and the other popup on day 7. A registered user waits from day 0 to day 21, with day
    // 20 still empty.
    const Profile profiles[] = {
        {"free plan", true, false, {{0, P::countingGigabytes}, {1, none}, {2, P::recommend}, {4, P::countingGigabytes}, {6, P::recommend}}},
        {"paying without an account", false, false, {{0, P::auth}, {6, none}, {7, P::recommend}, {14, P::auth}}},
        {"registered", false, true, {{0, P::recommend}, {20, none}, {21, P::recommend}}},
    };
    for (const Profile& profile : profiles) {
        // The profiles share one store, so the dates left by the previous profile are removed
        // first; otherwise day 0 of the next one would not count as a first start.
        for (const QString& key : store->keys())
            if (key.endsWith(QStringLiteral("_popup_shown_date")))
                runTask(store->remove(key));
        // The starts of one profile depend on each other and must run in ascending order, since
        // each pick writes the date that the later days are measured from.
        for (const Start& start : profile.starts) {
            SCOPED_TRACE(std::string(profile.name) + ", day " + std::to_string(start.day));
            EXPECT_EQ(startOnDay(start.day, profile.isFreePlan, profile.isRegisteredUser), start.picked);
        }
    }
}

TEST_F(PromoPopupsTest, APickStoresItsDateBeforeThePopupShows)
{
    // With no date stored, the first start picks the traffic popup whatever the day number is.
    ASSERT_EQ(startOnDay(3, true, false), PromoPopupType::countingGigabytes);
    // Nothing has been displayed here: the date is already written by the pick itself, with the
    // server's time of day 3.
    EXPECT_EQ(runTask(repos->popups->getCountingGigabytesPopupShownDate()), kDayZero + 3 * kDay);
    // Only the picked popup gets a date, so the other one remains due.
    EXPECT_EQ(runTask(repos->popups->getRecommendPopupShownDate()), std::nullopt);
}

// The UTC form ends in "Z", so the parsed time does not depend on the time zone of the machine
// running the test.
QString isoSeconds(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate); }

TEST_F(PromoPopupsTest, KeepsUnreadNotificationsThatHaveNotEnded)
{
    const qint64 now = 1'799'000'000;
    // A missing start or end leaves its key out of the object altogether instead of sending a
    // null.
    auto notification = [](int id, bool read, std::optional<qint64> start, std::optional<qint64> end) {
        QJsonObject o{{"id", id}, {"message_ru", "Привет"}, {"message_en", "Hello"}, {"type", "info"},
                      {"is_read", read}, {"created", "2027-01-01"}};
        if (start)
            o.insert("start_time", isoSeconds(*start));
        if (end)
            o.insert("end_time", isoSeconds(*end));
        return o;
    };
    const QJsonArray answer{
        notification(1, false, std::nullopt, std::nullopt), // no end: kept until read
        notification(2, false, std::nullopt, now),          // ends now: gone
        notification(3, false, std::nullopt, now + 1),      // ends later: kept
        notification(4, true, std::nullopt, std::nullopt),  // read: gone
        notification(5, false, now + kDay, now + 2 * kDay), // starts later: kept, the start is not looked at
        notification(6, false, std::nullopt, now - kDay),   // ended: gone
    };
    backend.on("GET", "/notifications/*", FakeAnswer::json(QJsonDocument(answer).toJson()));
    auto cubit = makeCubit<NotificationsCubit>(
        logs.log, std::make_shared<NotificationsRepository>(logs.log, std::make_shared<NotificationsApi>(client, dio), repos->deviceInfo));

    // The current time is passed in, which makes the boundary exact: an end equal to now is over,
    // and one second later is not.
    const QList<NotificationModel> kept = runTask(cubit->getNotifications(now));

    QList<int> ids;
    for (const NotificationModel& n : kept)
        ids << n.id;
    // Comparing lists checks the order too: the filter keeps the backend's order.
    EXPECT_EQ(ids, (QList<int>{1, 3, 5}));
    EXPECT_EQ(cubit->state().notifications, kept);
}

TEST_F(PromoPopupsTest, AFailedNotificationLoadGivesNone)
{
    // The body is valid JSON, so it is the status 500 that makes the load fail.
    backend.on("GET", "/notifications/*", FakeAnswer::json("{}", 500));
    auto cubit = makeCubit<NotificationsCubit>(
        logs.log, std::make_shared<NotificationsRepository>(logs.log, std::make_shared<NotificationsApi>(client, dio), repos->deviceInfo));

    // The failure stays inside the holder: the caller gets an empty list, while the state and the
    // log carry the reason.
    EXPECT_TRUE(runTask(cubit->getNotifications(1)).isEmpty());
    EXPECT_FALSE(cubit->state().errorMessage.value_or(QString()).isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral("notification_cubit getNotifications error: ")));
}

} // namespace
