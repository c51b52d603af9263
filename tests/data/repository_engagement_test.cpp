// The account and engagement repositories against the fake backend and a temp preference file.

#include "repository_fixture.h"

#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "foundation/core/clock.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs the account and engagement repositories on top of real API clients, the fake backend and a
// preference store, to check what they add to the plain clients. The tests follow an id or a date
// from storage, through a repository, to the request that leaves or the value read back. Some
// writes and calls are not awaited, so those tests poll with waitUntil before they check the
// effect. All repositories in a test share the base fixture's state, so the order in which ids are
// saved matters.
struct EngagementRepositories : RepositoryFixture {
    PromotionsRepository promotions{logs.log, std::make_shared<PromocodeApi>(client, dio), deviceInfo};
    NotificationsRepository notifications{logs.log, std::make_shared<NotificationsApi>(client, dio), deviceInfo};
    QuestsRepository quests{std::make_shared<QuestsApi>(client, dio), deviceInfo};
    std::shared_ptr<AppApi> app = std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest));

    // Takes the newest request to the path, so a repeated call is judged by its own body. With no
    // request it returns an empty object, whose values are undefined rather than null.
    QJsonObject bodyOf(const QString& path) const
    {
        const auto requests = backend.requestsTo(path);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
};

TEST_F(EngagementRepositories, CodesGoWithTheDeviceIdAndTheLogNeverShowsIt)
{
    backend.on("POST", "/promocode/apply", FakeAnswer::json(R"({"days":30})"));
    backend.on("POST", "/referalcode/apply", FakeAnswer::json("{}"));

    // Without a device id a referral is refused on the spot; a promo code goes with none.
    EXPECT_FALSE(runTask(promotions.applyReferralCode(77)));
    // The refusal is local: false comes back without a request having been sent.
    EXPECT_TRUE(backend.requestsTo("/referalcode/apply").isEmpty());
    EXPECT_EQ(runTask(promotions.applyPromoCode("GIFT")), 30);
    // Holds only if the key was sent with an explicit null; a missing key or a missing request
    // gives an undefined value, for which isNull() is false.
    EXPECT_TRUE(bodyOf("/promocode/apply").value("mac").isNull());

    // An account id stored beside the device id changes nothing.
    runTask(deviceInfo->saveDeviceId("device-123_abc"));
    runTask(deviceInfo->saveAccountId("account-9"));
    EXPECT_EQ(runTask(promotions.applyPromoCode("GIFT")), 30);
    // Compares the whole object, so an extra field such as the account id would fail as well.
    EXPECT_EQ(bodyOf("/promocode/apply"), (QJsonObject{{"mac", "device-123_abc"}, {"promocode", "GIFT"}}));
    EXPECT_TRUE(runTask(promotions.applyReferralCode(77)));
    EXPECT_EQ(bodyOf("/referalcode/apply"), (QJsonObject{{"mac", "device-123_abc"}, {"id", 77}}));

    QStringList lines;
    // A log entry may have no message; it counts as an empty line here.
    for (const LogEntry& e : logs.log.history())
        lines << e.message.value_or(QString());
    const QString all = lines.join('\n') + logs.console.join('\n');
    // Shows that the line was written, so the next check is not passed by an empty log.
    EXPECT_TRUE(all.contains("applyPromoCode accountId = ")) << all.toStdString();
    // Searches for the start of device-123_abc only, so an id cut short in the log is caught too.
    EXPECT_FALSE(all.contains("device-123")) << all.toStdString();
}

TEST_F(EngagementRepositories, AFreshInstallation)
{
    backend.on("GET", "/app/faq", FakeAnswer::json(R"([{"question":"q","answer":"a"}])"));
    FAQRepository faq(app, std::make_shared<LanguageStorage>(store));
    EXPECT_EQ(runTask(faq.getFAQList()).size(), 1);
    // No language has been stored yet, and the request asks for "en" in that case.
    EXPECT_EQ(backend.requestsTo("/app/faq").last().query.queryItemValue("language"), "en");

    FirstRunRepository firstRun(std::make_shared<IsFirstRunStorage>(store));
    // Reading the flag does not clear it; it turns false only after saveIsFirstRun.
    EXPECT_TRUE(runTask(firstRun.getIsFirstRun()));
    EXPECT_EQ(runTask(firstRun.getFirstUseDate()), std::nullopt);
    runTask(firstRun.saveIsFirstRun());
    EXPECT_FALSE(runTask(firstRun.getIsFirstRun()));
    const QDateTime firstUse(QDate(2025, 3, 4), QTime(5, 6, 7));
    runTask(firstRun.setFirstUseDate(firstUse));
    EXPECT_EQ(runTask(firstRun.getFirstUseDate()), firstUse);

    PopupRepository popups(logs.log, std::make_shared<PopupStorage>(store));
    EXPECT_EQ(runTask(popups.getLastPopupDate()), std::nullopt);
    // Written straight to the store, past the repository, to plant a value that is not a date.
    runTask(store->setString("rating_popup_shown_date", "yesterday"));
    EXPECT_EQ(runTask(popups.getLastPopupDate()), std::nullopt) << "an unreadable date reads as absent";
    EXPECT_FALSE(runTask(popups.isNewUserPopupShown()));
    runTask(popups.markNewUserPopupShown());
    EXPECT_TRUE(runTask(popups.isNewUserPopupShown()));

    // The server-time dates are stored without being awaited.
    EXPECT_EQ(runTask(popups.getAuthPopupShownDate()), std::nullopt);
    // The three values differ by one, so a date stored under another popup's key would show up
    // below.
    popups.saveAuthPopupShownDate(1700000000);
    popups.saveRecommendPopupShownDate(1700000001);
    popups.saveCountingGigabytesPopupShownDate(1700000002);
    // Waits for the date that was saved last; the two checks after it rely on the earlier saves
    // having landed by then.
    ASSERT_TRUE(waitUntil([&] { return runTask(popups.getCountingGigabytesPopupShownDate()).has_value(); }));
    EXPECT_EQ(runTask(popups.getAuthPopupShownDate()), 1700000000);
    EXPECT_EQ(runTask(popups.getRecommendPopupShownDate()), 1700000001);
}

TEST_F(EngagementRepositories, TheReadMarkIsNotAwaitedAndItsFailureStaysInside)
{
    // The two ids differ so that the path tells which one was used: the expected routes contain
    // a1, not d1.
    runTask(deviceInfo->saveDeviceId("d1"));
    runTask(deviceInfo->saveAccountId("a1"));
    // The server refuses the mark, yet the awaited call below must still finish without throwing.
    backend.on("PUT", "/notifications/a1/5", FakeAnswer::json(R"({"detail":"no"})", 500));
    backend.on("GET", "/quests/a1/roll", FakeAnswer::json(R"({"status":"success","prize":{"quest_type":"discount","callback":"d10",
        "description_ru":"Скидка 10%","description_en":"Discount 10%"}})"));

    // Work that nobody awaits logs to the repository's log.
    runTask(notifications.markNotificationAsRead(5)); // completes without the answer
    // First the request has to arrive; the error line can follow only once its answer has been
    // handled, hence the second wait.
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("/notifications/a1/5").isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return errorLines().join('\n').contains("notifications_repository markNotificationAsRead error"); }));

    EXPECT_EQ(runTask(quests.getDailyPrizeValue()).prize.callback, "d10") << "the user id is the account id";
}

TEST_F(EngagementRepositories, TheUpdateRecordKeepsVersionAndDate)
{
    AppVersionRepository versions(logs.log, app, std::make_shared<AppVersionStorage>(Clock::current(), store));
    EXPECT_EQ(runTask(versions.getPreviousAppVersion()), std::nullopt);
    EXPECT_EQ(runTask(versions.getLastUpdateDate()), std::nullopt);
    // One second is taken off so that a stored date without fractions still passes: a save at
    // 10:00:00.7 kept as 10:00:00 is not before 09:59:59.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    runTask(versions.savePreviousAppVersion("1.4.2"));
    EXPECT_EQ(runTask(versions.getPreviousAppVersion()), "1.4.2");
    // The version can be read as soon as the save returns, but the date is polled for, as it may
    // land later.
    ASSERT_TRUE(waitUntil([&] { return runTask(versions.getLastUpdateDate()).has_value(); }));
    const QDateTime saved = *runTask(versions.getLastUpdateDate());
    // Checked separately because QDateTime compares moments in time: the same moment in UTC would
    // satisfy the comparison below.
    EXPECT_EQ(saved.timeSpec(), Qt::LocalTime);
    EXPECT_GE(saved, before);
}

} // namespace
