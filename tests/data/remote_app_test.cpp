// AppApi's REST operations, IpApi and FeedBackApi against the fake backend.

#include "remote_fixture.h"
#include "test_build_config.h"

#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/datasource/remote/ip_api.h"

namespace {

// Adds the two API objects on top of the base fixture's client and dio, so their requests arrive
// at the same fake backend.
struct AppFixture : RemoteFixture {
    AppApi app{client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)};
    IpApi ip{client, dio};
};

// The second entry has neither id nor outbound, which lets the decoding test below see the default
// id.
const QByteArray kDomains = R"([{"id":3,"domain":"a.com","outbound":"proxy"},{"domain":"b.com"}])";
const QByteArray kServices = R"([{"id":2,"service":"YouTube","domain":["youtube.com"],"outbound":"proxy"}])";

} // namespace

// Runs each REST call through the shared endpoint table; the decoded values are left to the next
// test.
TEST_F(AppFixture, EveryEndpointSendsItsRequestAndMapsStatuses)
{
    // The ids are 0 and no outbound is set. The "direct" in the expected body therefore comes from
    // the call's argument, applied to each service in list order.
    const QList<ServiceExceptionModel> three{{0, "YouTube", {}, {}}, {0, "Netflix", {}, {}}, {0, "Twitch", {}, {}}};
    const QString unexpected = QStringLiteral("Exception: Unexpected error: 201");
    // The rows that capture by reference use these locals, so they have to live until
    // checkEndpoints returns.
    const auto proxy = ExceptionOutboundType::proxy;
    const auto direct = ExceptionOutboundType::direct;
    // The two paths of a row differ where a query is sent, as in "?platform=windows". The logs go
    // out as plain text with their line break, not as JSON. The large ids guard against narrowing
    // to 32 bits: 3,000,000,000 is above 2,147,483,647 and would turn negative, and 4,294,967,302
    // is 2^32 + 6, so it would become 6 and delete another entry.
    checkEndpoints(backend, {
        {"sendLogs", [this]() -> QCoro::Task<> { co_await app.sendLogs("u1", "line 1\nline 2"); },
         "POST", "/app/logs/u1", "/app/logs/u1", "{}", "application/json", "line 1\nline 2",
         {{"content-type", "text/plain"}}, unexpected},
        {"getExceptionsDomains", [&]() -> QCoro::Task<> { co_await app.getExceptionsDomains("u1", proxy); },
         "GET", "/app/routing/domains/u1/proxy", "/app/routing/domains/u1/proxy", kDomains, "application/json", {}, {},
         unexpected},
        {"getExceptionsServices", [&]() -> QCoro::Task<> { co_await app.getExceptionsServices("u1", direct); },
         "GET", "/app/routing/services/u1/direct", "/app/routing/services/u1/direct", kServices, "application/json", {},
         {}, unexpected},
        {"getDefaultExceptionsServices", [this]() -> QCoro::Task<> { co_await app.getDefaultExceptionsServices(); },
         "GET", "/app/routing/available-services", "/app/routing/available-services", kServices, "application/json", {},
         {}, unexpected},
        {"addExceptionsDomain", [&]() -> QCoro::Task<> { co_await app.addExceptionsDomain("u1", "a.com", proxy); },
         "POST", "/app/routing/domains/u1", "/app/routing/domains/u1", R"({"id":12})", "application/json",
         R"({"domain":"a.com","outbound":"proxy"})", {}, unexpected},
        {"addExceptionsServices", [&]() -> QCoro::Task<> { co_await app.addExceptionsServices("u1", three, direct); },
         "POST", "/app/routing/services/u1", "/app/routing/services/u1", R"({"service_ids":{"YouTube":1}})",
         "application/json",
         R"([{"service":"YouTube","outbound":"direct"},{"service":"Netflix","outbound":"direct"},)"
         R"({"service":"Twitch","outbound":"direct"}])",
         {}, unexpected},
        {"deleteAllExceptionsServices", [&]() -> QCoro::Task<> { co_await app.deleteAllExceptionsServices("u1", proxy); },
         "DELETE", "/app/routing/services/u1/proxy/clear", "/app/routing/services/u1/proxy/clear", "{}",
         "application/json", {}, {}, unexpected},
        {"deleteAllExceptionsDomains", [&]() -> QCoro::Task<> { co_await app.deleteAllExceptionsDomains("u1", direct); },
         "DELETE", "/app/routing/domains/u1/direct/clear", "/app/routing/domains/u1/direct/clear", "{}",
         "application/json", {}, {}, unexpected},
        {"deleteExceptionsService", [this]() -> QCoro::Task<> { co_await app.deleteExceptionsService("u1", 5); },
         "DELETE", "/app/routing/services/u1/5", "/app/routing/services/u1/5", "{}", "application/json", {}, {}, unexpected},
        {"deleteExceptionsDomain", [this]() -> QCoro::Task<> { co_await app.deleteExceptionsDomain("u1", 6); },
         "DELETE", "/app/routing/domains/u1/6", "/app/routing/domains/u1/6", "{}", "application/json", {}, {}, unexpected},
        {"deleteExceptionsService past 2^31", [this]() -> QCoro::Task<> { co_await app.deleteExceptionsService("u1", 3'000'000'000); },
         "DELETE", "/app/routing/services/u1/3000000000", "/app/routing/services/u1/3000000000", "{}", "application/json", {}, {},
         unexpected},
        {"deleteExceptionsDomain past 2^32", [this]() -> QCoro::Task<> { co_await app.deleteExceptionsDomain("u1", 4'294'967'302); },
         "DELETE", "/app/routing/domains/u1/4294967302", "/app/routing/domains/u1/4294967302", "{}", "application/json", {}, {},
         unexpected},
        {"getDefaultDnsServers", [this]() -> QCoro::Task<> { co_await app.getDefaultDnsServers(); },
         "GET", "/app/get-dns", "/app/get-dns", R"({"default":["1.1.1.1"],"ad_free":[]})", "application/json", {}, {},
         unexpected},
        {"getWebsiteMirrors", [this]() -> QCoro::Task<> { co_await app.getWebsiteMirrors(); },
         "GET", "/app/get-website-mirrors", "/app/get-website-mirrors", "{}", "application/json", {}, {}, unexpected},
        {"checkCurrentAppVersion", [this]() -> QCoro::Task<> { co_await app.checkCurrentAppVersion(); },
         "GET", "/app/check-updates", "/app/check-updates?platform=windows",
         R"({"latest_version":"2.0.0","link":"https://u.example/setup.exe","comment":""})", "application/json", {}, {},
         unexpected},
        {"getFAQList", [this]() -> QCoro::Task<> { co_await app.getFAQList("ru"); },
         "GET", "/app/faq", "/app/faq?language=ru", R"([{"question":"q","answer":"a"}])", "application/json", {}, {},
         unexpected},
    });
}

// Covers what the calls make of full, partial and empty answers.
TEST_F(AppFixture, AnswersAreDecoded)
{
    // A missing "link" means that there are no mirrors, so the list is empty and nothing is
    // thrown.
    backend.on("GET", "/app/get-website-mirrors", FakeAnswer::json("{}"));
    EXPECT_TRUE(runTask(app.getWebsiteMirrors()).isEmpty());
    backend.on("GET", "/app/get-website-mirrors", FakeAnswer::json(R"({"link":["https://m1","https://m2"]})"));
    // The parentheses keep the comma inside the braces from being taken as a macro argument
    // separator.
    EXPECT_EQ(runTask(app.getWebsiteMirrors()), (QStringList{"https://m1", "https://m2"}));

    backend.on("POST", "/app/routing/domains/u1", FakeAnswer::json(R"({"id":12})"));
    // The id comes from the answer; the caller needs it to delete the entry later.
    EXPECT_EQ(runTask(app.addExceptionsDomain("u1", "a.com", ExceptionOutboundType::proxy)), 12);

    backend.on("GET", "/app/routing/domains/u1/proxy", FakeAnswer::json(kDomains));
    const QList<DomainExceptionModel> domains = runTask(app.getExceptionsDomains("u1", ExceptionOutboundType::proxy));
    // Has to stop the test on a mismatch, because the next line indexes the second element.
    ASSERT_EQ(domains.size(), 2);
    // An entry sent without an id is kept and gets 0.
    EXPECT_EQ(domains[1].id(), 0);

    backend.on("GET", "/app/check-updates", FakeAnswer::json(R"({"latest_version":"2.0.0","link":"https://u/x.exe"})"));
    // The answer lacks "comment". The table above sends it as an empty string and succeeds, so the
    // field may be empty but not absent.
    EXPECT_THROW(runTask(app.checkCurrentAppVersion()), TypeError);

    // The country is optional: an object without the key and a 204 with no body both give no
    // value. A 503 is different and surfaces as an error with the server's detail text.
    backend.on("GET", "/my_ip", FakeAnswer::json(R"({"countryCode":"NL"})"));
    EXPECT_EQ(runTask(ip.getIpCountryCode()), QStringLiteral("NL"));
    backend.on("GET", "/my_ip", FakeAnswer::json("{}"));
    EXPECT_EQ(runTask(ip.getIpCountryCode()), std::nullopt);
    backend.on("GET", "/my_ip", FakeAnswer::json("", 204));
    EXPECT_EQ(runTask(ip.getIpCountryCode()), std::nullopt);
    backend.on("GET", "/my_ip", FakeAnswer::json(R"({"detail":"down"})", 503));
    // A failing server must not look like an unknown country, so the status and the detail reach
    // the caller.
    EXPECT_EQ(outcomeOf(ip.getIpCountryCode()), QStringLiteral("dio 503 down"));
}

// The send is started but not awaited, so the test has to watch the relay to see what was sent.
TEST_F(AppFixture, FeedbackReturnsAtOnceAndSendsTheChatIdAsText)
{
    // Has to run before the first send, since the chat id comes from these values.
    ApiConstant::initSecrets(testBuildConfig());
    // A second backend stands for the relay, which keeps its requests apart from those of the API.
    FakeBackend relay;
    const QString path = QStringLiteral("/telegramproxy/sendMessage");
    // With an answer that never comes, a call that waited for it could not finish.
    relay.on("POST", path, FakeAnswer::hanging());
    // The 7 is the thread id expected in the body below. Errors go to the captured log, which the
    // end of the test reads.
    FeedBackApi feedback(capture.log, dio, std::make_shared<RelayClient>(), QUrl(relay.origin() + path), 7);

    // The relay never answers, yet the call completes (so it waits for no answer).
    runTask(feedback.sendFeedbackToTelegram(QStringLiteral("#SPEEDTEST_RESULT: 93 Mbit/s")));
    // The call returns before the request has arrived, so the test polls for it. It must stop here
    // on a timeout, because first() on an empty list is not allowed.
    ASSERT_TRUE(waitUntil([&] { return !relay.requestsTo(path).isEmpty(); }, 30000));
    const QJsonObject body = jsonOf(relay.requestsTo(path).first().body).toObject();
    // The type is tested apart from the value: the id has to travel as a string, while the thread
    // id next to it stays a number.
    EXPECT_TRUE(body.value("chat_id").isString());
    EXPECT_EQ(body.value("chat_id").toString(), QStringLiteral("-1000000000000"));
    // In Qt's JSON classes isDouble() is true for numbers in general, whole ones included.
    EXPECT_TRUE(body.value("message_thread_id").isDouble());
    EXPECT_EQ(body.value("message_thread_id").toInt(), 7);
    EXPECT_EQ(body.value("text").toString(), QStringLiteral("#SPEEDTEST_RESULT: 93 Mbit/s"));
    EXPECT_EQ(FeedBackApi::defaultRelay(), QUrl("http://127.0.0.1:9/telegramproxy/sendMessage"));

    // A chat id kept as text in the configuration fails at this call, and is logged.
    ApiConstant::initSecrets(R"({"TELEGRAM_FEEDBACK_CHAT_ID":"-100"})");
    // This is the same object that sent the first message, so the id is looked up at each call and
    // not stored at construction. Unlike the relay's silence, this error reaches the caller.
    EXPECT_THROW(runTask(feedback.sendFeedbackToTelegram(QStringLiteral("x"))), TypeError);
    EXPECT_TRUE(capture.contains(QStringLiteral("feedback_api sendFeedbackToTelegram ")));
}
