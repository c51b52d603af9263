// NotificationsApi and QuestsApi against the fake backend.

#include "remote_fixture.h"

#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/quests_api.h"

namespace {

// Drives the notification and quest clients against the fake backend and checks both sides of each
// call. One test feeds a table of calls to checkEndpoints, which compares the request sent and the
// outcome for statuses 200, 201 and 500. The other sets single answers and inspects the decoded
// models. Both clients are built from the base fixture's client and dio, which exist by then
// because base members are constructed first.
struct EngagementFixture : RemoteFixture {
    NotificationsApi notifications{client, dio};
    QuestsApi quests{client, dio};
};

const QByteArray kPrize = R"({"status":"success","prize":{"quest_type":"discount","callback":"d10",
    "description_ru":"Скидка 10%","description_en":"Discount 10%"}})";

} // namespace

TEST_F(EngagementFixture, EveryEndpointSendsItsRequestAndMapsStatuses)
{
    // The rows are filled by position: an empty eighth field means that the request must carry no
    // body. The id 3000000000 exceeds 2147483647, the largest 32-bit signed value, so it would
    // arrive changed if it were narrowed on the way.
    std::vector<EndpointCase> cases{
        {"getNotifications", [this]() -> QCoro::Task<> { co_await notifications.getNotifications("u1"); },
         "GET", "/notifications/u1", "/notifications/u1", "[]", "application/json", {}, {}, "Exception: Unexpected error: 201"},
        {"markNotificationAsRead", [this]() -> QCoro::Task<> { co_await notifications.markNotificationAsRead("u1", 17); },
         "PUT", "/notifications/u1/17", "/notifications/u1/17", "{}", "application/json", {}, {},
         "Exception: Unexpected error: 201"},
        {"markNotificationAsRead past 2^31",
         [this]() -> QCoro::Task<> { co_await notifications.markNotificationAsRead("u1", 3'000'000'000); }, "PUT",
         "/notifications/u1/3000000000", "/notifications/u1/3000000000", "{}", "application/json", {}, {},
         "Exception: Unexpected error: 201"},
        {"getQuestList", [this]() -> QCoro::Task<> { co_await quests.getQuestList(); },
         "GET", "/quests/available", "/quests/available?platform=windows", "[]", "application/json", {}, {},
         "Exception: Unexpected error: 201"},
        {"getDailyPrizeValue", [this]() -> QCoro::Task<> { co_await quests.getDailyPrizeValue("u1"); },
         "GET", "/quests/u1/roll", "/quests/u1/roll", kPrize, "application/json", {}, {}, "Exception: Unexpected error: 201"},
    };
    // The word is the last path segment and need not match the enumerator: subscribeTg goes out as
    // tg_subscribe.
    const std::pair<QuestChallenge, const char*> challenges[] = {
        {QuestChallenge::feedback, "feedback"},         {QuestChallenge::share, "share"},
        {QuestChallenge::likes, "likes"},               {QuestChallenge::subscribeTg, "tg_subscribe"},
        {QuestChallenge::rateYandexMaps, "yandex_maps"}, {QuestChallenge::rateGoogleMaps, "google_maps"},
    };
    for (const auto& [challenge, word] : challenges) {
        const QString path = QStringLiteral("/quests/claim/u1/") + QLatin1String(word);
        // Held by value in the lambda, which runs only after this loop has ended.
        const QuestChallenge c = challenge;
        cases.push_back({word, [this, c]() -> QCoro::Task<> { co_await quests.markChallengeAsCompleted("u1", c); },
                         "POST", path, path, "{}", "application/json", {}, {}, "Exception: Unexpected error: 201"});
    }
    checkEndpoints(backend, cases);
}

TEST_F(EngagementFixture, AnswersAreDecoded)
{
    backend.on("GET", "/notifications/u1", FakeAnswer::json(R"([
        {"id":1,"message_ru":"п","message_en":"m","type":"info","created":"c","end_time":"2024-05-01T10:00:00Z"}])"));
    const QList<NotificationModel> list = runTask(notifications.getNotifications("u1"));
    ASSERT_EQ(list.size(), 1);
    // Midnight UTC of that day is 1714521600, and ten hours add 36000.
    EXPECT_EQ(list[0].endTime, 1714557600);

    // The prize is left in place, so a failed status must not stop it from being decoded.
    backend.on("GET", "/quests/u1/roll", FakeAnswer::json(QByteArray(kPrize).replace("\"success\"", "\"error\"")));
    const QuestsPrizeModel failed = runTask(quests.getDailyPrizeValue("u1"));
    EXPECT_EQ(failed.status, QuestsPrizeStatusType::failure);
    EXPECT_EQ(failed.prize.callback, QStringLiteral("d10"));
    // A success without a prize is a decoding failure, even with status 200.
    backend.on("GET", "/quests/u1/roll", FakeAnswer::json(R"({"status":"success"})"));
    EXPECT_THROW(runTask(quests.getDailyPrizeValue("u1")), TypeError);
}
