// The quests holder on the real repositories against the fake backend, its waits on a test clock.

#include "quests_fixture.h"
#include "settled_requests.h"

#include <QRegularExpression>

namespace {

using namespace std::chrono_literals;

// Runs the holder's asynchronous calls against canned backend answers and compares return values,
// state, requests and log lines with tables of expected results. A roll's shortest time passes on
// the manual clock, which the test moves itself, while the arrival of an answer is awaited with
// waitUntil. Tests that need untouched state make their own holder with freshQuests(); the others
// share the one from SetUp and clear its requests or errors between rows.
struct QuestsCubitTest : QuestsFixture {};

TEST_F(QuestsCubitTest, TheRollEndsAtTheLaterOfItsAnswerAndItsShortestTime)
{
    struct Row {
        const char* name;
        int answerAtMs;
        int status; // of the answer
        QString rollStatus;
        // Whether the loaded wheel has an item of type nothing. The last row shows that a rejected
        // roll still ends on the "nothing" prize without one.
        bool withNothing;
        // The larger of answerAtMs and 3000: an answer at 1000 ends the roll at 3000, one at 5000
        // at 5000.
        qint64 doneAtMs;
        bool rolled;
        // Callback of the prize left in the state; nullopt means that no prize was set.
        std::optional<QString> prize;
        // Text the error lines must contain; null means there may be no error line at all.
        const char* logged;
    };
    const std::vector<Row> rows{
        {"answer at 1 s", 1000, 200, "success", true, 3000, true, "e1", nullptr},
        {"answer at 5 s", 5000, 200, "success", true, 5000, true, "e1", nullptr},
        {"failure at 1 s", 1000, 500, "success", true, 3000, false, std::nullopt, "quests_cubit getDailyPrizeValue error: "},
        {"rejected", 1000, 200, "failed", true, 3000, true, "nothing", "requestStatus: QuestsPrizeStatusType.failure"},
        {"no status", 1000, 200, "", true, 3000, true, "nothing", "requestStatus: QuestsPrizeStatusType.failure"},
        {"rejected without a nothing item", 1000, 200, "failed", false, 3000, true, "nothing", "QuestsPrizeStatusType.failure"},
    };
    // Registered once for the whole test, so its count has to go back to zero for each row.
    auto seen = std::make_shared<AnswersSeen>();
    client->addInterceptor(seen);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quests = freshQuests();
        answerItems(questItems(row.withNothing));
        // Cleared after the items have loaded, so the error lines checked below come from the
        // roll.
        logs.log.clearHistory();
        seen->count = 0;
        bool answered = false;
        backend.on("GET", "/quests/*/roll", [&](const FakeRequest&) {
            clock.advanceMs(row.answerAtMs); // the answer leaves at that moment of the roll
            answered = true;
            // The answer carries the "e1" item in every row, so a "nothing" prize cannot have been
            // copied from it.
            return FakeAnswer::json(rollAnswer(row.rollStatus, questItems().at(1).toObject()), row.status);
        });
        const qint64 start = clock.monotonicMs();
        std::optional<qint64> doneAt;
        std::optional<bool> rolled;
        // Spawned rather than run to its end, because the roll has to stay suspended while the
        // test moves the clock.
        spawn([&]() -> QCoro::Task<> {
            rolled = co_await quests->getDailyPrizeValue();
            doneAt = clock.monotonicMs() - start;
        });
        EXPECT_TRUE(quests->state().isWheelSpinning);
        // The client has taken the answer in; the shortest roll ends on the test clock.
        ASSERT_TRUE(waitUntil([&] { return answered && seen->count == 1; }));
        // Gives a roll that wrongly finishes with its answer the chance to show it before doneAt
        // is checked.
        runQueuedWork();
        if (row.answerAtMs < 3000) {
            EXPECT_FALSE(doneAt.has_value());
            // Moves to exactly 3000 ms of the roll: an answer at 1000 leaves 2000 to go. The 5 s
            // row has passed that point already.
            clock.advanceMs(3000 - row.answerAtMs);
        }
        ASSERT_TRUE(waitUntil([&] { return doneAt.has_value(); }));
        EXPECT_EQ(*doneAt, row.doneAtMs);
        EXPECT_EQ(rolled, row.rolled);
        EXPECT_EQ(quests->state().dailyPrize ? std::optional(quests->state().dailyPrize->callback) : std::nullopt, row.prize);
        EXPECT_TRUE(quests->state().isWheelSpinning) << "the wheel ends the spin";
        if (row.logged)
            EXPECT_TRUE(errorLines().join('\n').contains(row.logged)) << errorLines().join('\n').toStdString();
        else
            EXPECT_TRUE(errorLines().isEmpty());
    }
}

TEST_F(QuestsCubitTest, TheCountdownTicksWholeSecondsAndIgnoresASecondStart)
{
    struct Row {
        std::chrono::milliseconds start;
        QList<std::chrono::milliseconds> afterTicks; // timerValue after each tick while active
        // Ticks from the start to the end, those in afterTicks included; -1 leaves the countdown
        // unfinished.
        int ticksToEnd;
    };
    // From 2 s the ticks show 1 s and 0 s, and the end is checked after a third. 500 ms and -5 s
    // end on the first tick, with the value at zero rather than below it.
    const std::vector<Row> rows{
        {90min, {90min - 1s, 90min - 2s}, -1},
        {2s, {1s, 0s}, 3},
        {500ms, {}, 1},
        {-5s, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start.count());
        auto holder = freshQuests();
        holder->activateTimer(row.start);
        EXPECT_TRUE(holder->state().isTimerActive);
        EXPECT_EQ(holder->state().timerValue, row.start);
        holder->activateTimer(5min); // a countdown runs: ignored
        EXPECT_EQ(holder->state().timerValue, row.start);
        for (std::chrono::milliseconds expected : row.afterTicks) {
            holder->onTimerTick();
            EXPECT_EQ(holder->state().timerValue, expected);
        }
        if (row.ticksToEnd < 0)
            continue;
        // Continues after the ticks already made: for 2 s, i starts at 2 and one more tick
        // follows.
        for (int i = int(row.afterTicks.size()); i < row.ticksToEnd; ++i)
            holder->onTimerTick();
        EXPECT_FALSE(holder->state().isTimerActive);
        EXPECT_EQ(holder->state().timerValue, 0ms);
        holder->activateTimer();
        EXPECT_EQ(holder->state().timerValue, QuestsCubit::kRollPeriod) << "after the end it starts again from 24 h";
    }
}

TEST_F(QuestsCubitTest, BlogLinksAreTrimmedCheckedAndTheirSendFailureIsReported)
{
    struct Row {
        QString text;
        int deskStatus;
        bool sent;
        bool tooShort;
        // Body expected at the help desk; nullopt means that no message may be sent.
        std::optional<QString> message;
    };
    // Exactly 15 characters, the shortest text that is accepted.
    const QString fifteen = QStringLiteral("https://a.b/cde");
    // The first two texts have 16 characters with their spaces but 10 and 14 without, so they are
    // refused only if trimming comes before the length check.
    const std::vector<Row> rows{
        {"   0123456789   ", 200, false, true, std::nullopt},
        {" " + fifteen.left(14) + " ", 200, false, true, std::nullopt},
        {"  " + fifteen + "\n", 200, true, false, "Ссылки на блог/пост:\n" + fifteen},
        {fifteen, 500, false, false, "Ссылки на блог/пост:\n" + fifteen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        backend.clearRequests();
        backend.on("POST", kContacts + "/src-1/conversations/42/messages", FakeAnswer::json("{}", row.deskStatus));
        EXPECT_EQ(runTask(quests->sendBlogLinks(row.text)), row.sent);
        // Stays false in the 500 row: a failed send shows in the return value, not as a length
        // error.
        EXPECT_EQ(quests->state().isBlogLinksError, row.tooShort);
        const QList<FakeRequest> messages = backend.requestsTo(kContacts + "/src-1/conversations/42/messages");
        ASSERT_EQ(messages.size(), row.message ? 1 : 0);
        if (row.message)
            EXPECT_EQ(QJsonDocument::fromJson(messages[0].body).object().value("content").toString(), *row.message);
        quests->clearErrors();
        EXPECT_FALSE(quests->state().isBlogLinksError);
    }
}

TEST_F(QuestsCubitTest, AClaimSaysWhetherTheBackendTookIt)
{
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        backend.on("POST", "/quests/claim/*/*", FakeAnswer::json("{}", status));
        backend.clearRequests();
        EXPECT_EQ(runTask(quests->setChallengeIsCompleted(QuestChallenge::subscribeTg)), status == 200);
        // One request goes out for either status, so a refused claim is not repeated.
        ASSERT_EQ(claims().size(), 1);
        EXPECT_TRUE(claims()[0].path.endsWith("/tg_subscribe"));
    }
}

TEST_F(QuestsCubitTest, AFailedLoadOfTheWheelLeavesItEmptyWithItsLogLine)
{
    // A new holder starts without the items that an earlier load could have left in the list.
    quests = freshQuests();
    logs.log.clearHistory();
    backend.on("GET", "/quests/available", FakeAnswer::json(R"({"detail":"down"})", 500));
    runTask(quests->init());
    EXPECT_TRUE(quests->state().itemList.isEmpty());
    const QStringList lines = logs.errorLines().filter(QRegularExpression("^quests_cubit init "));
    ASSERT_EQ(lines.size(), 1) << logs.errorLines().join('\n').toStdString();
    // The line has to name init, yet must not go on with the word "error" straight after it.
    EXPECT_FALSE(lines[0].startsWith("quests_cubit init error")) << lines[0].toStdString();
}

} // namespace
