// Every HTTP client role bounds the answers it receives, and its users end an answer past the
// bound with the client's error.

#include "remote_fixture.h"

#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/datasource/remote/subscription_api.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_error.h"

namespace {

// An answer that announces `length` bytes, sends one and holds its connection open: only a
// bound ends it.
FakeAnswer announcing(qint64 length)
{
    FakeAnswer a = FakeAnswer::json({});
    a.parts << QByteArray("{");
    // Just one byte of the body ever arrives, so a client can refuse this answer only by its
    // announced length; one that merely counted received bytes would wait on.
    a.announcedLength = length;
    return a;
}

// The text names the bound, not the length that was announced, and is compared whole, so it has to
// match the client's message exactly.
QString largerThan(qint64 bound) { return QStringLiteral("the answer is larger than %1 bytes").arg(bound); }

} // namespace

TEST_F(RemoteFixture, EveryClientRoleEndsAnAnswerPastItsBoundWithAClearError)
{
    constexpr qint64 standard = HttpClientOptions::kDefaultMaxBodyBytes;
    const struct {
        const char* name;
        HttpClientFactory client;
        qint64 bound;
    } roles[] = {
        {"backend", httpClientFactory(HttpClientRole::backend), standard},
        {"help desk", httpClientFactory(HttpClientRole::helpDesk), standard},
        {"relay", httpClientFactory(HttpClientRole::relay), kMaxRelayAnswerBytes},
        {"download", httpClientFactory(HttpClientRole::download), standard},
        {"speed test", httpClientFactory(HttpClientRole::speedtest), kMaxSpeedtestBytes},
        {"portal probe", httpClientFactory(HttpClientRole::portalProbe), kMaxProbeAnswerBytes},
        {"domain race", httpClientFactory(HttpClientRole::domainRace), kMaxProbeAnswerBytes},
        {"domain sheet", httpClientFactory(HttpClientRole::domainSheet), standard},
        // The crash reporter's own client, beside the roles.
        {"crash reporter", [] { return std::make_unique<HttpClient>(CrashReporter::clientOptions()); }, CrashReporter::kMaxAnswerBytes},
    };
    // The loop below tests each client against the constants themselves and would pass with any
    // value in them. These lines hold the values: at most 8 << 10 = 8192 bytes for probes and
    // crash reports, at least 100 << 20 = 104'857'600 bytes for the speed test.
    EXPECT_LE(kMaxProbeAnswerBytes, 8 << 10);
    EXPECT_LE(CrashReporter::kMaxAnswerBytes, 8 << 10);
    EXPECT_GE(kMaxSpeedtestBytes, qint64(100) << 20);
    for (const auto& r : roles) {
        SCOPED_TRACE(r.name);
        // One byte more than the bound is the smallest length that must be refused.
        backend.on("GET", "/past", announcing(r.bound + 1));
        backend.on("GET", "/at", FakeAnswer::json("[]"));
        const std::unique_ptr<HttpClient> client = r.client();
        // A short answer goes through the same client first, so the refusal that follows cannot
        // come from a client that fails on everything.
        EXPECT_EQ(runTask(client->send(HttpRequest::get(QUrl(backend.origin() + "/at")))).statusCode, 200);
        try {
            runTask(client->send(HttpRequest::get(QUrl(backend.origin() + "/past"))), 20'000);
            ADD_FAILURE() << "an answer past the bound was taken";
        } catch (const HttpError& e) {
            // Passing the bound has no error kind of its own, so the message is what tells it from
            // other unknown errors.
            EXPECT_EQ(e.kind, HttpErrorKind::unknown);
            EXPECT_EQ(e.message, largerThan(r.bound));
        }
    }
}

TEST_F(RemoteFixture, TheSubscriptionCallEndsAnAnswerPastTheBound)
{
    // The shared backend client's own options, as the locator makes it.
    auto shared = std::make_shared<HttpClient>(httpClientOptions(HttpClientRole::backend));
    SubscriptionApi subscriptions(shared, dio);
    backend.on("GET", "/subscription/u1", announcing(HttpClientOptions::kDefaultMaxBodyBytes + 1));
    EXPECT_TRUE(outcomeOf(subscriptions.getSubscriptionInfo("u1")).startsWith("dio 0"));
    // The caller's outcome is checked only for its "dio 0" start; the reason is looked for in the
    // log, where the HttpError is written with its full text.
    EXPECT_TRUE(capture.contains("subscription_api getSubscriptionInfo error: HttpError [unknown]: " +
                                 largerThan(HttpClientOptions::kDefaultMaxBodyBytes)));
}

TEST_F(RemoteFixture, EveryHelpDeskCallEndsAnAnswerPastTheBound)
{
    ChatApi chat(capture.log, Clock::current(), std::make_shared<HelpDeskClient>(), backend.origin() + "/", "inbox0");
    const QString contacts = "/public/api/v1/inboxes/inbox0/contacts";
    const FakeAnswer past = announcing(HttpClientOptions::kDefaultMaxBodyBytes + 1);
    // One route for each of the five calls, with the ids the calls use below: contact c1 and
    // conversation 7.
    backend.on("POST", contacts, past);
    backend.on("GET", contacts + "/c1", past);
    backend.on("POST", contacts + "/c1/conversations", past);
    backend.on("GET", contacts + "/c1/conversations/7", past);
    backend.on("POST", contacts + "/c1/conversations/7/messages", past);
    const struct {
        const char* name;
        // QCoro tasks start running as soon as they are made, so the table holds functions and
        // each request goes out in its own turn of the loop. The coroutines read their captures
        // from the lambda objects, which must outlive the tasks; this array keeps them until the
        // test ends.
        std::function<QCoro::Task<>()> call;
    } calls[] = {
        {"createContact", [&]() -> QCoro::Task<> { co_await chat.createContact(QStringLiteral("dev")); }},
        {"getContact", [&]() -> QCoro::Task<> { co_await chat.getContact(QStringLiteral("c1"), std::nullopt); }},
        {"createChat", [&]() -> QCoro::Task<> { co_await chat.createChat(QStringLiteral("c1")); }},
        {"getChat", [&]() -> QCoro::Task<> { co_await chat.getChat(QStringLiteral("c1"), QStringLiteral("7")); }},
        {"sendMessage", [&]() -> QCoro::Task<> { co_await chat.sendMessage(QStringLiteral("c1"), QStringLiteral("7"), QStringLiteral("hi")); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        // Here the HttpError itself reaches the caller, unlike in the subscription call, where it
        // is turned into a dio error.
        EXPECT_EQ(outcomeOf(c.call()), "HttpError [unknown]: " + largerThan(HttpClientOptions::kDefaultMaxBodyBytes));
    }
}
