#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/timings.h"
#include "foundation/crash/crash_reporter.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "sentry_envelope.h"
#include "settled_requests.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

struct DsnRow {
    const char* name;
    const char* dsn;
    const char* envelopeUrl; // nullptr: the DSN is refused
    const char* key;
};

const DsnRow kDsnRows[] = {
    {"https with project", "https://0123456789abcdef0123456789abcdef@crash.zanto.example/5",
     "https://crash.zanto.example/api/5/envelope/", "0123456789abcdef0123456789abcdef"},
    {"port and path prefix", "http://pub@127.0.0.1:9000/relay/sentry/42", "http://127.0.0.1:9000/relay/sentry/api/42/envelope/", "pub"},
    {"trailing slash", "https://key@host.example/7/", "https://host.example/api/7/envelope/", "key"},
    {"secret part is ignored", "https://key:secret@host.example/3", "https://host.example/api/3/envelope/", "key"},
    {"no key", "https://host.example/5", nullptr, nullptr},
    {"no project", "https://key@host.example", nullptr, nullptr},
    {"other scheme", "ftp://key@host.example/5", nullptr, nullptr},
    {"not a URL", "crash reporting", nullptr, nullptr},
    {"empty", "", nullptr, nullptr},
};

} // namespace

TEST(Dsn, ParseGivesTheEnvelopeUrlAndKey)
{
    for (const DsnRow& row : kDsnRows) {
        SCOPED_TRACE(row.name);
        const auto dsn = Dsn::parse(QString::fromUtf8(row.dsn));
        if (!row.envelopeUrl) {
            EXPECT_FALSE(dsn.has_value());
            continue;
        }
        ASSERT_TRUE(dsn.has_value());
        EXPECT_EQ(dsn->envelopeUrl().toString(), QString::fromUtf8(row.envelopeUrl));
        EXPECT_EQ(dsn->publicKey, QString::fromUtf8(row.key));
    }
}

namespace {

struct CrashReporterFixture : ::testing::Test {
    FakeBackend backend;
    LogCapture capture;
    CrashReporter reporter;
    const QString key = QStringLiteral("00112233445566778899aabbccddeeff");

    void SetUp() override
    {
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json(R"({"id":"x"})"));
        ASSERT_TRUE(reporter.init([this](CrashReporterOptions& o) {
            o.dsn = QStringLiteral("http://%1@127.0.0.1:%2/5").arg(key).arg(backend.port());
        }));
    }
    void TearDown() override
    {
        setUncaughtHandler(nullptr);
        Timings::reset();
    }

    QList<FakeRequest> envelopes() const { return backend.requestsTo(QStringLiteral("/api/5/envelope/")); }
};

} // namespace

TEST_F(CrashReporterFixture, FailureInADetachedTaskArrivesOnceAndTheLoopKeepsRunning)
{
    reporter.installUncaughtHandlers(&capture.log);
    spawn([]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw Exception(QStringLiteral("tunnel state lost"));
    }, QStringLiteral("connect"));

    ASSERT_TRUE(waitUntil([&] { return !envelopes().isEmpty(); }));
    // The loop runs on, and a report sent after the first one arrived comes alone: the failure
    // went out once.
    CrashEvent later;
    later.exceptionValue = QStringLiteral("later");
    ASSERT_TRUE(runTask(reporter.capture(later)));
    ASSERT_EQ(envelopes().size(), 2);
    EXPECT_TRUE(envelopes().first().body.contains("tunnel state lost"));
    EXPECT_FALSE(envelopes().last().body.contains("tunnel state lost"));

    const FakeRequest request = envelopes().first(); // envelopes() is a copy
    const QByteArray auth = request.headers.value(QStringLiteral("x-sentry-auth"));
    EXPECT_TRUE(auth.startsWith("Sentry sentry_version=7, sentry_key=" + key.toLatin1() + ", sentry_client=")) << auth.toStdString();
    EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), "application/x-sentry-envelope");

    const Envelope envelope = Envelope::parse(request.body);
    ASSERT_TRUE(envelope.valid);
    const EnvelopeItem* event = envelope.item(QStringLiteral("event"));
    ASSERT_NE(event, nullptr);
    const QJsonObject payload = event->json();
    EXPECT_EQ(payload.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    const QJsonObject exception = payload[QStringLiteral("exception")][QStringLiteral("values")][0].toObject();
    EXPECT_EQ(exception.value(QStringLiteral("type")).toString(), QStringLiteral("Exception"));
    EXPECT_EQ(exception.value(QStringLiteral("value")).toString(), QStringLiteral("Exception: tunnel state lost"));
    EXPECT_EQ(payload[QStringLiteral("tags")][QStringLiteral("where")].toString(), QStringLiteral("connect"));
    EXPECT_EQ(envelope.header.value(QStringLiteral("event_id")), payload.value(QStringLiteral("event_id")));

    // The failure is also one error line of the log, with the stack where it was caught.
    ASSERT_EQ(capture.log.history().size(), 1);
    EXPECT_EQ(capture.log.history().first().kind, LogKind::error);
    EXPECT_EQ(capture.messages().first(), QStringLiteral("uncaught failure in connect: Exception: tunnel state lost"));
    EXPECT_FALSE(capture.log.history().first().stack.isEmpty());
}

TEST_F(CrashReporterFixture, SecretsInAnUncaughtFailureAreMaskedInTheEvent)
{
    capture.log.addSecret(QStringLiteral("dev1ce0hash"));
    reporter.installUncaughtHandlers(&capture.log);
    reportUncaught(std::make_exception_ptr(std::runtime_error("no device dev1ce0hash")), {});
    ASSERT_TRUE(waitUntil([&] { return !envelopes().isEmpty(); }));
    EXPECT_FALSE(envelopes().first().body.contains("dev1ce0hash"));
}

TEST_F(CrashReporterFixture, AttachmentsTravelAsTheirOwnItemsAndBreadcrumbsWithTheEvent)
{
    reporter.addBreadcrumb({{}, QStringLiteral("navigation"), QStringLiteral("/home"), {{QStringLiteral("from"), QStringLiteral("/splash")}}});
    CrashEvent event;
    event.exceptionValue = QStringLiteral("report");
    const QByteArray big(3 * 1024 * 1024, 'x');
    event.attachments.append({QStringLiteral("app_logs.txt"), big});
    ASSERT_TRUE(runTask(reporter.capture(event)));

    const Envelope envelope = Envelope::parse(envelopes().first().body);
    ASSERT_TRUE(envelope.valid);
    ASSERT_EQ(envelope.items.size(), 2);
    const EnvelopeItem* attachment = envelope.item(QStringLiteral("attachment"));
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->header.value(QStringLiteral("filename")).toString(), QStringLiteral("app_logs.txt"));
    EXPECT_EQ(attachment->payload, big);
    EXPECT_LT(envelope.item(QStringLiteral("event"))->payload.size(), 4096);
    const QJsonObject crumb = envelope.item(QStringLiteral("event"))->json()[QStringLiteral("breadcrumbs")][QStringLiteral("values")][0].toObject();
    EXPECT_EQ(crumb.value(QStringLiteral("category")).toString(), QStringLiteral("navigation"));
    EXPECT_EQ(crumb.value(QStringLiteral("message")).toString(), QStringLiteral("/home"));
}

TEST_F(CrashReporterFixture, RefusedOrUnansweredReportsCompleteWithFalse)
{
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json("{}", 413));
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{})));

    FakeAnswer hang;
    hang.hang = true;
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), hang);
    timings().crashReportTimeout = std::chrono::milliseconds(50);
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{})));

    backend.refuse();
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{})));
}

// The service's answer is short: a longer one is not read on, and the report counts as not taken.
TEST_F(CrashReporterFixture, AnAnswerPastItsBoundCompletesWithFalse)
{
    const QByteArray id = R"({"id":")";
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"),
               FakeAnswer::json(id + QByteArray(CrashReporter::kMaxAnswerBytes - id.size() - 2, 'a') + "\"}"));
    EXPECT_TRUE(runTask(reporter.capture(CrashEvent{})));
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"),
               FakeAnswer::json(id + QByteArray(CrashReporter::kMaxAnswerBytes, 'a') + "\"}"));
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{})));
}

// The service closing the connection without an answer may still have taken the report: it is
// not posted again.
TEST_F(CrashReporterFixture, AReportClosedWithoutAnswerIsPostedOnce)
{
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::closing());
    CrashEvent event;
    event.exceptionValue = QStringLiteral("payment state lost");
    EXPECT_FALSE(runTask(reporter.capture(event)));
    EXPECT_EQ(settledRequestsTo(backend, QStringLiteral("/api/5/envelope/")), 1);
    const Envelope envelope = Envelope::parse(envelopes().first().body);
    ASSERT_TRUE(envelope.valid);
    EXPECT_EQ(envelope.item(QStringLiteral("event"))->json()[QStringLiteral("exception")][QStringLiteral("values")][0][QStringLiteral("value")].toString(),
              QStringLiteral("payment state lost"));
}

TEST(CrashReporter, WithoutAReadableDsnNothingIsSent)
{
    FakeBackend backend;
    CrashReporter reporter;
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{}))); // before init
    EXPECT_FALSE(reporter.init([&](CrashReporterOptions& o) { o.dsn = backend.origin() + QStringLiteral("/5"); }));
    EXPECT_FALSE(runTask(reporter.capture(CrashEvent{})));

    // Once the DSN can be read, a report arrives alone: nothing was on its way before it.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json(R"({"id":"x"})"));
    ASSERT_TRUE(reporter.init([&](CrashReporterOptions& o) { o.dsn = QStringLiteral("http://k@127.0.0.1:%1/5").arg(backend.port()); }));
    EXPECT_TRUE(runTask(reporter.capture(CrashEvent{})));
    EXPECT_EQ(backend.requests().size(), 1);
}
