/*
 * Exercises the two sends of FeedBackRepository: log text posted to the backend under the account
 * id, and feedback text posted to a relay URL on the same fake server. Work started by a send can
 * go on after the call returns, so the tests wait for a request or a log line before they check
 * it. The crash reporter is built but not started, which makes the user-log report that goes with
 * feedback end in a logged failure; that line is the sign that a report was attempted.
 */
#include "repository_fixture.h"
#include "settled_requests.h"

#include "core/utils/logging/logger.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/repositories/feed_back_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/crash/crash_reporter.h"

#include <QJsonDocument>

namespace {

TEST_F(RepositoryFixture, LogUploadIsStartedUnderTheUserIdAndFeedbackGoesThroughTheRelay)
{
    CrashReporter crash; // never started: user-log reports go nowhere
    auto logger = std::make_shared<Logger>(logs.log, program, Logger::Identity{}, &crash);
    const QUrl relay(backend.origin() + "/telegramproxy/sendMessage");
    FeedBackRepository repository(logger, std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)),
                                  std::make_shared<FeedBackApi>(logs.log, dio, std::make_shared<RelayClient>(), relay, 7), deviceInfo);

    // The backend sees a request before the client has its answer, so the end of the upload is
    // observed on the client. The interceptor must be in place before the upload starts.
    auto answers = std::make_shared<AnswersSeen>();
    client->addInterceptor(answers);
    runTask(deviceInfo->saveAccountId("acc"));
    // The held-back answer makes waiting visible: a sendLogs that waited for it would return after
    // the backend had recorded the request, and the emptiness check below would fail.
    backend.on("POST", "/app/logs/acc", FakeAnswer::json("{}").delayed(200));
    runTask(repository.sendLogs("=== CONNECTION START ===\nline"));
    EXPECT_TRUE(backend.requestsTo("/app/logs/acc").isEmpty()) << "not awaited";
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("/app/logs/acc").isEmpty(); }));
    EXPECT_EQ(backend.requestsTo("/app/logs/acc").first().body, "=== CONNECTION START ===\nline");

    backend.on("POST", "/telegramproxy/sendMessage", FakeAnswer::json("{}"));
    runTask(repository.sendFeedbackToTelegram("#SPEEDTEST_RESULT: 90"));
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("/telegramproxy/sendMessage").isEmpty(); }));
    const auto sent = backend.requestsTo("/telegramproxy/sendMessage");
    EXPECT_TRUE(QJsonDocument::fromJson(sent[0].body).object().value("text").toString().contains("#SPEEDTEST_RESULT: 90"));

    // What was only started ends before the test: the log upload with its answer, the user-log
    // report with its logged failure (they hold the log, the reporter and the client).
    EXPECT_TRUE(waitUntil([&] {
        // Exactly one answer is expected on the intercepted client, the one to the log upload; the
        // feedback post does not add to this count.
        return answers->count == 1 && logs.contains(QStringLiteral("Не удалось отправить логи в глитч"));
    }, 30000));
}

TEST_F(RepositoryFixture, AReportWithoutLogsSendsNoLogReport)
{
    CrashReporter crash; // never started: each user-log report ends in its logged failure
    auto logger = std::make_shared<Logger>(logs.log, program, Logger::Identity{}, &crash);
    const QUrl relay(backend.origin() + "/telegramproxy/sendMessage");
    FeedBackRepository repository(logger, std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)),
                                  std::make_shared<FeedBackApi>(logs.log, dio, std::make_shared<RelayClient>(), relay, 7), deviceInfo);
    backend.on("POST", "/telegramproxy/sendMessage", FakeAnswer::json("{}"));
    // Matches only the fixed start of the line, so the error text behind it does not matter. Each
    // attempted report adds one such line, which makes this a count of reports.
    const auto logReports = [&] {
        int n = 0;
        for (const QString& m : logs.messages())
            n += m.startsWith(QStringLiteral("Не удалось отправить логи в глитч")) ? 1 : 0;
        return n;
    };

    // The call without logs goes first, so a report it wrongly started would have the whole second
    // call in which to show up.
    runTask(repository.sendFeedbackToTelegram("#CONFIG_CHECK_RESULT: without", false));
    runTask(repository.sendFeedbackToTelegram("#CONFIG_CHECK_RESULT: with", true));
    // Waits for at least one line instead of exactly one: with two lines the wait still ends, and
    // the equality below reports the real count.
    ASSERT_TRUE(waitUntil([&] { return logReports() >= 1 && backend.requestsTo("/telegramproxy/sendMessage").size() == 2; }));
    // Lets work that is still queued finish, so that a late second report is counted too.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(logReports(), 1);
}

} // namespace

TEST_F(RepositoryFixture, ARefusedLogUploadIsOneErrorLineNotAnUncaughtFailure)
{
    QStringList uncaught;
    // Collects exceptions that nobody caught, each with the place it came from. An upload that
    // runs on after its call has no caller to throw to, so a failure it does not handle itself
    // would land here.
    const UncaughtHandler previous = setUncaughtHandler([&](std::exception_ptr e, const QString& where) { uncaught << where + ": " + errorText(e); });
    CrashReporter crash;
    auto logger = std::make_shared<Logger>(logs.log, program, Logger::Identity{}, &crash);
    FeedBackRepository repository(logger, std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)),
                                  std::make_shared<FeedBackApi>(logs.log, dio, std::make_shared<RelayClient>(), QUrl(backend.origin() + "/telegramproxy/sendMessage"), 7),
                                  deviceInfo);
    runTask(deviceInfo->saveAccountId("acc"));
    backend.on("POST", "/app/logs/acc", FakeAnswer::json(R"({"detail":"Not Found"})", 404));
    runTask(repository.sendLogs("=== CONNECTION START ===\nline"));
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("feed_back_repository sendLogs error: ")); }));
    // The error line alone does not prove that the task has ended; running the queue gives an
    // escaping exception the chance to reach the handler before it is replaced.
    EXPECT_TRUE(runQueuedWork());
    setUncaughtHandler(previous);
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join('\n').toStdString();
    int lines = 0;
    // Looks for the method name without the "error:" part, so a second line about the same failure
    // in other words would also raise the count to 2.
    for (const QString& m : logs.messages())
        lines += m.contains(QStringLiteral("feed_back_repository sendLogs")) ? 1 : 0;
    EXPECT_EQ(lines, 1);
}
