// SubscriptionApi and ServerApi against the fake backend.

#include "remote_fixture.h"

#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "foundation/http/http_error.h"

namespace {

// Checks the subscription and server clients: the requests they send, the answers they decode, how
// they encode values in an address, and how overlapping subscription calls are merged. The table
// test runs through checkEndpoints, while the others set answers and read the backend's request
// list themselves. The two tests on merging start several calls without waiting, with delayed
// answers, so that a later call meets a request still in progress. These constants are the valid
// bodies that the tests share or alter.
const QByteArray kSubscription = R"({"id":7,"status":"active","exp_date":1700000000,"server_time":1690000000,
    "applied_promocode":false,"servers":[{"name":"NL-1","location":"nl","ip":"1.2.3.4","distance":3,"icon":""}]})";
const QByteArray kTraffic = R"({"traffic_limit":1073741824,"used_traffic":0,"data_strategy":"month"})";
// Listed with b before a, so a client that sorted by name would be noticed.
const QByteArray kTests = R"({"singbox":[
    {"test_name":"b","lb_location":"nl","protocol":"vless","sni":"x.y","port":443},
    {"test_name":"a","lb_location":"de","protocol":"trojan","sni":"z.w","port":8443}]})";

struct SubscriptionFixture : RemoteFixture {
    SubscriptionApi subscriptions{client, dio};
    ServerApi servers{client, dio};
};

} // namespace

TEST_F(SubscriptionFixture, EveryEndpointSendsItsRequestAndMapsStatuses)
{
    // The first field, the test name, has no place in the expected query; the location, protocol,
    // sni and port do.
    const ConfigModel best{"t", "nl", "vless", "x.y", 443};
    // The list becomes a temporary vector that lives until checkEndpoints returns, which keeps
    // each lambda and its captures alive while its task runs. The server configuration calls ask
    // for JSON in the accept header, yet their successful answer is served as text/plain.
    checkEndpoints(backend, {
        {"getSubscriptionInfo", [this]() -> QCoro::Task<> { co_await subscriptions.getSubscriptionInfo("u1"); },
         "GET", "/subscription/u1", "/subscription/u1?platform=windows", kSubscription, "application/json", {}, {},
         "Exception: Failed to get subscription info: 201"},
        {"getTrafficInfo wl", [this]() -> QCoro::Task<> { co_await subscriptions.getTrafficInfo("u1", true); },
         "GET", "/used-data/u1", "/used-data/u1?wl=1", kTraffic, "application/json", {}, {},
         "Exception: Unexpected status code in getUsedTrafficInfo: 201"},
        {"getTrafficInfo normal", [this]() -> QCoro::Task<> { co_await subscriptions.getTrafficInfo("u1", false); },
         "GET", "/used-data/u1", "/used-data/u1?wl=0", kTraffic, "application/json", {}, {},
         "Exception: Unexpected status code in getUsedTrafficInfo: 201"},
        {"getAvailableConfigTests", [this]() -> QCoro::Task<> { co_await subscriptions.getAvailableConfigTests(); },
         "GET", "/connectivity-check/available-tests", "/connectivity-check/available-tests?version=v2", kTests,
         "application/json", {}, {}, "Exception: Unexpected status code in getAvailableTests: 201"},
        {"getTestConfig", [this]() -> QCoro::Task<> { co_await subscriptions.getTestConfig("t1", "u1"); },
         "GET", "/connectivity-check/test-config/t1/u1", "/connectivity-check/test-config/t1/u1", "{}", "text/plain",
         {}, {}, "Exception: Unexpected status code in getTestConfig: 201"},
        {"acceptTos", [this]() -> QCoro::Task<> { co_await subscriptions.acceptTos("u1"); },
         "POST", "/accept-tos/u1", "/accept-tos/u1", "{}", "application/json", {}, {},
         "Exception: Unexpected status code in acceptTos: 201"},
        {"getServerConfig", [this]() -> QCoro::Task<> { co_await servers.getServerConfig("u1", std::nullopt, "nl"); },
         "GET", "/credentials/u1/nl", "/credentials/u1/nl?format=singbox-json-v2", "{}", "text/plain", {},
         {{"accept", "application/json"}}, "Exception: Failed to load server link 201"},
        {"getServerConfig best", [this, best]() -> QCoro::Task<> { co_await servers.getServerConfig("u1", best, "nl"); },
         "GET", "/credentials/u1/nl",
         "/credentials/u1/nl?format=singbox-json-v2&lb_location=nl&protocol=vless&sni=x.y&port=443", "{}",
         "text/plain", {}, {{"accept", "application/json"}}, "Exception: Failed to load server link 201"},
        {"getAllConfigs", [this]() -> QCoro::Task<> { co_await servers.getAllConfigs("u1"); },
         "GET", "/xray-subscription/u1", "/xray-subscription/u1?format=singbox-json-v2", "[]", "application/json", {},
         {{"accept", "application/json"}}, "Exception: Failed to load xray subscription 201"},
    });
}

TEST_F(SubscriptionFixture, AnswersAreDecoded)
{
    backend.on("GET", "/connectivity-check/available-tests", FakeAnswer::json(kTests));
    const QList<ConfigModel> tests = runTask(subscriptions.getAvailableConfigTests());
    ASSERT_EQ(tests.size(), 2);
    EXPECT_EQ(tests[0].testName, QStringLiteral("b"));
    EXPECT_EQ(tests[1].port, 8443);
    // An object without the singbox key is a decoding failure, not an empty list.
    backend.on("GET", "/connectivity-check/available-tests", FakeAnswer::json("{}"));
    EXPECT_THROW(runTask(subscriptions.getAvailableConfigTests()), TypeError);

    // The double space before "log" is deliberate: parsing and writing the JSON again would lose
    // it, so equality shows that the text is passed on untouched.
    const QByteArray config = R"({"outbounds":[{"tag":"proxy"}],  "log":{}})";
    backend.on("GET", "/credentials/u1/nl", FakeAnswer::text(config));
    EXPECT_EQ(runTask(servers.getServerConfig("u1", std::nullopt, "nl")), QString::fromUtf8(config));
    // A configuration answered as JSON is not the text the tunnel side expects.
    backend.on("GET", "/credentials/u1/nl", FakeAnswer::json(config));
    // The body is the same as above and only the content type differs, so that alone decides
    // between success and TypeError.
    EXPECT_THROW(runTask(servers.getServerConfig("u1", std::nullopt, "nl")), TypeError);

    backend.on("GET", "/xray-subscription/u1", FakeAnswer::json(R"([{"outbounds":[{"tag":"a"}]},{"outbounds":[]}])"));
    // An entry with no outbounds still counts, so both elements are returned.
    EXPECT_EQ(runTask(servers.getAllConfigs("u1")).size(), 2);
    backend.on("GET", "/xray-subscription/u1", FakeAnswer::json("{}"));
    // The top level must be an array; an empty object is refused rather than read as no
    // configurations.
    EXPECT_THROW(runTask(servers.getAllConfigs("u1")), TypeError);

    backend.on("GET", "/subscription/u1", FakeAnswer::json(kSubscription));
    const SubscriptionInfoModel info = runTask(subscriptions.getSubscriptionInfo("u1"));
    EXPECT_EQ(info.id, 7);
    // Guards the optional, which is dereferenced just below.
    ASSERT_TRUE(info.servers.has_value());
    EXPECT_EQ(info.servers->first().name, QStringLiteral("NL-1"));
}

TEST_F(SubscriptionFixture, IdsAndBackendValuesArePercentEncoded)
{
    // The values hold characters that have a meaning in an address: a space, &, =, # and a slash.
    const ConfigModel best{"t", "n l&p=1", "vless#", "a/b", 443};
    (void)outcomeOf(servers.getServerConfig("a/b?c#d", best, "x&y")); // only the request matters here
    // The request is recorded even though no answer was registered for it, and first() needs the
    // list to be non-empty.
    ASSERT_EQ(backend.requests().size(), 1);
    const FakeRequest& r = backend.requests().first();
    // The id a/b?c#d has to stay one path segment, so it becomes a%2Fb%3Fc%23d; the space turns
    // into %20 and not a plus sign.
    EXPECT_EQ(r.target, QStringLiteral("/credentials/a%2Fb%3Fc%23d/x%26y?format=singbox-json-v2"
                                       "&lb_location=n%20l%26p%3D1&protocol=vless%23&sni=a%2Fb&port=443"));
    // Decoding on the receiving side gives back the original value, so nothing was encoded twice.
    EXPECT_EQ(r.query.queryItemValue("lb_location", QUrl::FullyDecoded), QStringLiteral("n l&p=1"));
}

TEST_F(SubscriptionFixture, OverlappingCallsForOneUserShareOneRequest)
{
    // The delay keeps the first request open while the second call for u1 starts; with an instant
    // answer there might be nothing left to join.
    backend.on("GET", "/subscription/u1", FakeAnswer::json(kSubscription).delayed(300));
    // A different id in this answer reveals a result handed to the wrong user.
    backend.on("GET", "/subscription/u2", FakeAnswer::json(QByteArray(kSubscription).replace("\"id\":7", "\"id\":8")).delayed(300));

    std::optional<SubscriptionInfoModel> first, joined, other;
    // The id is taken by value because the coroutine may outlive the caller's temporary. The
    // result goes out by reference, so the target must exist until the call ends, as must this
    // lambda, which holds the captured pointer.
    auto start = [this](QString id, std::optional<SubscriptionInfoModel>& out) -> QCoro::Task<> {
        out = co_await subscriptions.getSubscriptionInfo(id);
    };
    runDetached(start("u1", first));
    runDetached(start("u1", joined));
    runDetached(start("u2", other));
    // Nothing can be checked earlier: each optional is filled only when its own call has finished.
    ASSERT_TRUE(waitUntil([&] { return first && joined && other; }));
    // Three calls make two requests, as calls are merged per user and u2 does not join u1.
    EXPECT_EQ(backend.requestsTo("/subscription/u1").size(), 1);
    EXPECT_EQ(backend.requestsTo("/subscription/u2").size(), 1);
    EXPECT_EQ(first->id, 7);
    EXPECT_EQ(joined->id, 7);
    EXPECT_EQ(other->id, 8);

    // The slot was emptied: the next call sends a new request.
    runTask(subscriptions.getSubscriptionInfo("u1"));
    // The count includes the earlier request, so two means that exactly one was added and the
    // finished result was not reused.
    EXPECT_EQ(backend.requestsTo("/subscription/u1").size(), 2);
}

TEST_F(SubscriptionFixture, JoinedCallersGetTheSharedRequestsFailure)
{
    const struct {
        const char* name;
        FakeAnswer answer;
        // Outcome of the call that sent the request: HTTP failures reach it already mapped, with
        // the status and detail or the full message.
        QString starter;
        // Outcome of the call that joined it, which sees the shared failure before that mapping: a
        // bare HttpError for 404 and just "204" for the other 2xx. A decoding failure looks the
        // same to both.
        QString joined;
    } rows[] = {
        {"not found", FakeAnswer::json(R"({"detail":"no such user"})", 404).delayed(200), "dio 404 no such user",
         "HttpError"},
        {"other 2xx", FakeAnswer::json("{}", 204).delayed(200), "Exception: Failed to get subscription info: 204",
         "204"},
        {"unreadable", FakeAnswer::json(R"({"id":7})").delayed(200), "type error", "type error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The request count below is per row. It also shows that a failed call frees the slot: if
        // it did not, the next row would join the old failure and send nothing.
        backend.clearRequests();
        backend.on("GET", "/subscription/u1", row.answer);
        std::optional<QString> starter, joined;
        auto start = [this](std::optional<QString>& out) -> QCoro::Task<> {
            // The calls are detached, so no caller is there to receive an exception and it is
            // turned into text here. The specific handlers precede AppError, so a type that
            // derives from it is still reported under its own name.
            try {
                co_await subscriptions.getSubscriptionInfo("u1");
                out = QStringLiteral("ok");
            } catch (const DioErrorModel& e) {
                out = QStringLiteral("dio %1 %2").arg(e.statusCode).arg(e.detail);
            } catch (const HttpError&) {
                out = QStringLiteral("HttpError");
            } catch (const TypeError&) {
                out = QStringLiteral("type error");
            } catch (const AppError& e) {
                out = e.text();
            }
        };
        // The order of these two calls sets the roles: the first sends the request and the second
        // joins it.
        runDetached(start(starter));
        runDetached(start(joined));
        ASSERT_TRUE(waitUntil([&] { return starter && joined; }));
        // The joined caller does not retry by itself after the failure.
        EXPECT_EQ(backend.requests().size(), 1);
        EXPECT_EQ(*starter, row.starter);
        EXPECT_EQ(*joined, row.joined);
    }
}
