/*
 * Checks the whole way of a log entry: its console line, the text built from the history and the
 * core log, the exported file, and the report sent to a crash backend. The fixture sets a fixed
 * clock, a temporary folder and a captured log hub, and logger() builds a Logger over them. The
 * text is the common part: the export holds it unchanged and the report attaches it. Failures
 * differ by entry point: on a broken core log getLogText() throws, while getLogFile() logs one
 * line and gives none.
 */
#include "core/utils/logging/logger.h"
#include "core/utils/logging/my_colored_logger_formatter.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "sentry_envelope.h"
#include "temp_folders.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Stands before the core log also when the history is empty; it brings its own line breaks.
const QString kSeparator = QStringLiteral("\n==========XRAY LOGS==========\n");

// A file that cannot be opened gives a marker instead of an empty string, because an empty export
// is a valid result when there is nothing to log.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

struct LoggerFixture : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 12, 15), QTime(7, 55, 47, 123))};
    TempFolders temp;
    LogCapture capture;
    QString userId = QStringLiteral("9f2c4e_5b1a");
    QString subscriptionEmail;
    // Wraps a plain function as the coroutine an identity field expects. The captured f lives in
    // the returned closure and not in the coroutine frame, so the Read has to outlive a task it
    // started.
    static Logger::Identity::Read value(std::function<QString()> f)
    {
        return [f]() -> QCoro::Task<QString> { co_return f(); };
    }
    // The lambdas read userId and subscriptionEmail when they are called, so a test can change
    // either after this member was built.
    Logger::Identity identity{value([this] { return userId; }), value([] { return QStringLiteral("@zanto_user"); }),
                              value([this] { return subscriptionEmail; }), value([] { return QStringLiteral("stored@mail.example"); })};

    void SetUp() override
    {
        // The clock is set for the whole process but owned by this fixture, so TearDown() has to
        // unset it before the member dies.
        Clock::set(&clock);
        capture.log.setFormatter(MyColoredLoggerFormatter::formatter(clock));
    }
    void TearDown() override { Clock::set(nullptr); }

    Logger logger(CrashReporter* reporter = nullptr) { return Logger(capture.log, temp.program(), identity, reporter); }
    void writeCoreLog(const QByteArray& bytes) { temp.write(temp.file(privateName(QStringLiteral("xray.log"))), bytes); }
};

} // namespace

TEST(MyColoredLoggerFormatter, ConsoleLineIsTimeInTenthsTwoBlanksMessageAndLineBreak)
{
    struct Row {
        QTime time;
        QString message;
        QString expected;
    };
    // The milliseconds are cut to tenths, not rounded: 678 gives 6, and 999 gives 9 where rounding
    // would have to carry into the next second.
    const Row rows[] = {
        {QTime(13, 4, 5, 678), QStringLiteral("msg"), QStringLiteral("13:04:05.6  msg\n")},
        {QTime(0, 0, 0, 99), QStringLiteral("msg"), QStringLiteral("00:00:00.0  msg\n")},
        {QTime(23, 59, 59, 999), QStringLiteral("msg"), QStringLiteral("23:59:59.9  msg\n")},
        // A request line with its body: both lines carry the time.
        {QTime(8, 1, 2, 300), QStringLiteral("GET /x 200 OK\n<11 bytes, not logged>"),
         QStringLiteral("08:01:02.3  GET /x 200 OK\n08:01:02.3  <11 bytes, not logged>\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(MyColoredLoggerFormatter::fmt(LogEntry::make(LogKind::debug, row.message), QDateTime(QDate(2026, 1, 1), row.time)),
                  row.expected);
    }
}

TEST_F(LoggerFixture, WholeLogTextCases)
{
    struct Row {
        const char* name;
        std::function<void(LogHub&)> fill;
        std::optional<QByteArray> coreLog;
        QString expected;
    };
    const QString time = QStringLiteral("2026-12-15 07:55:47.123");
    // An entry is time, kind, message, failure if present and stack, joined by blanks. The blank
    // before the stack stays when there is none, so an entry without message and stack ends in two
    // blanks after its kind. Entries are separated by one line break, and the last has none.
    const Row rows[] = {
        {"empty history, no core log", [](LogHub&) {}, std::nullopt, QString()},
        {"only the core log", [](LogHub&) {}, QByteArray("core started\n"), kSeparator + QStringLiteral("core started\n")},
        {"entry without message or stack", [](LogHub& l) { l.log(LogEntry::make(LogKind::debug, std::nullopt)); }, std::nullopt,
         time + QStringLiteral(" debug  ")},
        {"two entries and the core log",
         [](LogHub& l) {
             l.debug(QStringLiteral("v2ray_desktop_cubit connect"));
             l.error(QStringLiteral("dns_cubit load error: Exception: x"), QStringLiteral("#0 load"));
         },
         QByteArray("сессия\n"),
         time + QStringLiteral(" debug v2ray_desktop_cubit connect \n") + time +
             QStringLiteral(" error dns_cubit load error: Exception: x #0 load") + kSeparator + QStringLiteral("сессия\n")},
        {"observer error keeps its failure",
         [](LogHub& l) {
             // The failure sits in a field of its own; in the text it comes between message and
             // stack.
             LogEntry e = LogEntry::make(LogKind::error, QStringLiteral("ServerCubit"));
             e.error = QStringLiteral("Exception: boom");
             e.stack = QStringLiteral("#0 f");
             l.log(e);
         },
         std::nullopt, time + QStringLiteral(" error ServerCubit Exception: boom #0 f")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one hub and one folder, so both are emptied, or a row without a core log
        // would read the one left by the row before.
        capture.log.clearHistory();
        QFile::remove(temp.file(privateName(QStringLiteral("xray.log"))));
        row.fill(capture.log);
        if (row.coreLog)
            writeCoreLog(*row.coreLog);
        Logger service = logger();
        EXPECT_EQ(runTask(service.getLogText()), row.expected);
        const std::optional<QString> file = runTask(service.getLogFile());
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(*file, temp.file(privateName(QStringLiteral("app_logs.txt"))));
        EXPECT_EQ(readFile(*file), row.expected);
    }
}

TEST_F(LoggerFixture, TheExportIsBornInTheOwnerOnlyFolderBesideTheCoreLog)
{
    // Also when an earlier version left the folder open to everyone.
    const QString folder = temp.file(kPrivateFolderName);
    writeCoreLog("core\n");
    // The core log was written first so that the folder exists; the export then has to narrow 0755
    // to 0700 itself.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const std::optional<QString> file = runTask(logger().getLogFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(QFileInfo(*file).absolutePath(), folder);
    EXPECT_EQ(posixMode(folder), 0700);
    EXPECT_EQ(posixMode(*file), 0600);
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("app_logs.txt"))));
}

TEST_F(LoggerFixture, AFolderThatCannotBeMadeOwnerOnlyFailsTheExport)
{
    AppendOnlyFolder locked(temp.file(kPrivateFolderName));
    if (!locked.ok())
        GTEST_SKIP() << "no append-only folders here";
    // The caller gets none and no exception; the reason is left in the log.
    EXPECT_EQ(runTask(logger().getLogFile()), std::nullopt);
    EXPECT_FALSE(QFile::exists(temp.file(privateName(QStringLiteral("app_logs.txt")))));
    ASSERT_FALSE(capture.messages().isEmpty());
    EXPECT_TRUE(capture.messages().last().startsWith(QStringLiteral("logger_service getLogFile error: Exception: cannot restrict")))
        << capture.messages().last().toStdString();
}

TEST_F(LoggerFixture, TheEntryAfterTheThousandthPushesTheOldestOutOfTheExport)
{
    // 1001 entries against a history of 1000: entry 1 is dropped and entry 2 becomes the oldest.
    for (int i = 1; i <= 1001; ++i)
        capture.log.debug(QStringLiteral("entry %1").arg(i));
    // With no core log and no break after the last entry, the split gives exactly one line per
    // entry.
    const QStringList lines = runTask(logger().getLogText()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" debug entry 2 ")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" debug entry 1001 ")));
}

TEST_F(LoggerFixture, ARegisteredSecretIsMaskedInConsoleHistoryAndExport)
{
    const QString deviceId = QStringLiteral("5d41402abc4b2a76b9719d911017c592_8f14e45f");
    capture.log.debug(QStringLiteral("device_info_service init: ") + deviceId); // before it is known as a secret
    // Later entries are masked from here on; the one logged before must come out masked in the
    // text and the export too.
    capture.log.addSecret(deviceId);
    capture.log.debug(QStringLiteral("auth_repository getUserId: ") + deviceId);
    writeCoreLog("core saw " + deviceId.toUtf8() + "\n");

    EXPECT_TRUE(capture.console.last().endsWith(QStringLiteral("  auth_repository getUserId: ****\n")));
    EXPECT_EQ(capture.messages().last(), QStringLiteral("auth_repository getUserId: ****"));
    Logger service = logger();
    const QString text = runTask(service.getLogText());
    EXPECT_FALSE(text.contains(deviceId));
    EXPECT_TRUE(text.contains(QStringLiteral("device_info_service init: ****")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("core saw ****\n")));
    const auto file = runTask(service.getLogFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(readFile(*file).contains(deviceId));
}

TEST_F(LoggerFixture, ACoreLogThatIsNotUtf8FailsTheTextAndTheExportLogsOneLine)
{
    capture.log.debug(QStringLiteral("before"));
    // The bytes FF and FE cannot occur in UTF-8, so the decoding fails in the middle of otherwise
    // readable text.
    writeCoreLog(QByteArray("ok \xff\xfe broken"));
    Logger service = logger();
    EXPECT_THROW(runTask(service.getLogText()), AppError);

    // Counted after getLogText() has thrown, so the one entry added below belongs to getLogFile()
    // alone.
    const int before = int(capture.log.history().size());
    EXPECT_EQ(runTask(service.getLogFile()), std::nullopt);
    const QList<LogEntry> history = capture.log.history();
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(history.last().kind, LogKind::error);
    EXPECT_EQ(history.last().message, QStringLiteral("logger_service getLogFile error: Exception: xray.log is not valid UTF-8."));
    EXPECT_FALSE(QFile::exists(temp.file(privateName(QStringLiteral("app_logs.txt")))));
}

TEST_F(LoggerFixture, UserLogMessage)
{
    struct Row {
        const char* name;
        QString userId;
        QString subscriptionEmail;
        QString expectedTail;
    };
    const QString rest = QStringLiteral("\ntelegram: #@zanto_user\nemail: %1\nplatform: #windows\napp version: ") +
                         QCoreApplication::applicationVersion();
    // The id is cut at its first underscore, or to eight characters when it has none: hash_sig
    // gives hash, acc42e7f19c04d2b gives acc42e7f, and the shorter acc42 stays whole. The e-mail
    // is the subscription's, with the stored one used when that is empty.
    const Row rows[] = {
        {"empty user id", QString(), QString(), QStringLiteral("\nUser ID: #") + rest.arg(QStringLiteral("stored@mail.example"))},
        {"device id gives its hash", QStringLiteral("hash_sig"), QString(), QStringLiteral("\nUser ID: #hash") + rest.arg(QStringLiteral("stored@mail.example"))},
        {"account id without underscore", QStringLiteral("acc42e7f19c04d2b"), QStringLiteral("sub@mail.example"),
         QStringLiteral("\nUser ID: #acc42e7f") + rest.arg(QStringLiteral("sub@mail.example"))},
        {"short id without underscore", QStringLiteral("acc42"), QString(), QStringLiteral("\nUser ID: #acc42") + rest.arg(QStringLiteral("stored@mail.example"))},
        {"only the first underscore cuts", QStringLiteral("a_b_c"), QString(), QStringLiteral("\nUser ID: #a") + rest.arg(QStringLiteral("stored@mail.example"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        userId = row.userId;
        subscriptionEmail = row.subscriptionEmail;
        EXPECT_EQ(runTask(logger().getLogMessage(QStringLiteral("#SPEEDTEST_RESULT:"))), QStringLiteral("#SPEEDTEST_RESULT:") + row.expectedTail);
    }
}

TEST_F(LoggerFixture, UserLogsGoAsOneEventWithTheLogAttachedAndTheMacTag)
{
    FakeBackend backend;
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json("{}"));
    CrashReporter reporter;
    // The 5 at the end of the DSN is the project, which the reporter turns into the path
    // /api/5/envelope/ answered above.
    ASSERT_TRUE(reporter.init([&](CrashReporterOptions& o) { o.dsn = QStringLiteral("http://k@127.0.0.1:%1/5").arg(backend.port()); }));
    capture.log.debug(QStringLiteral("speedtest_cubit result: 93 Mbit/s"));
    writeCoreLog("core line\n");
    Logger service = logger(&reporter);

    // Taken before the send, so that nothing logged while sending can slip into the text the
    // attachment is compared with.
    const QString logText = runTask(service.getLogText());
    runTask(service.sendUserLogs(QStringLiteral("Speed test")));
    ASSERT_EQ(backend.requests().size(), 1) << capture.messages().join(QLatin1Char('|')).toStdString();
    const Envelope envelope = Envelope::parse(backend.requests().first().body);
    ASSERT_TRUE(envelope.valid);
    const QJsonObject event = envelope.item(QStringLiteral("event"))->json();
    EXPECT_EQ(event[QStringLiteral("level")].toString(), QStringLiteral("error"));
    // The tag is the user id up to its first underscore: 9f2c4e_5b1a gives 9f2c4e.
    EXPECT_EQ(event[QStringLiteral("tags")][QStringLiteral("mac")].toString(), QStringLiteral("9f2c4e"));
    EXPECT_EQ(event[QStringLiteral("exception")][QStringLiteral("values")][0][QStringLiteral("value")].toString(),
              runTask(service.getLogMessage(QStringLiteral("Speed test"))));
    const EnvelopeItem* attachment = envelope.item(QStringLiteral("attachment"));
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(QString::fromUtf8(attachment->payload), logText);
    // The log travels as the attachment only; the event itself carries the user message.
    EXPECT_FALSE(envelope.item(QStringLiteral("event"))->payload.contains("core line"));

    // A refused report is one Russian error line; the caller is not told.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json("{}", 413));
    EXPECT_NO_THROW(runTask(service.sendUserLogs(QStringLiteral("again"))));
    EXPECT_TRUE(capture.messages().last().startsWith(QStringLiteral("Не удалось отправить логи в глитч ошибка: ")));
    EXPECT_EQ(capture.log.history().last().kind, LogKind::error);
}

TEST_F(LoggerFixture, ReadingTheUserIdForTheReportIsNotGuarded)
{
    // The exception reaches the caller of sendUserLogs(), unlike a refused report, which ends as a
    // log line. The field is replaced before the Logger is made from it.
    identity.userId = value([]() -> QString { throw Exception(QStringLiteral("no storage")); });
    CrashReporter reporter;
    Logger service = logger(&reporter);
    EXPECT_THROW(runTask(service.sendUserLogs(QStringLiteral("x"))), Exception);
}
