// The shared client's log lines: masked URLs, status and duration, bodies only where nothing
// secret travels, never headers.

#include "data/datasource/remote/http/http_log_policy.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_client.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"

#include <gtest/gtest.h>

TEST(HttpLogPolicyTest, MasksIdsInUrls)
{
    struct Case {
        const char* url;
        const char* masked;
    };
    // Known path words stay and other segments become ***, so /subscription/5b1a_9f2c keeps its
    // first part alone. Query names stay, but values survive just for some names: platform, format
    // and redirect are shown, while mac, sni, port and lb_location are masked. A user and password
    // before the host are dropped altogether.
    const std::vector<Case> cases{
        {"https://api.example/subscription/5b1a_9f2c?platform=windows", "https://api.example/subscription/***?platform=windows"},
        {"https://api.example/credentials/acc-77/nl-ams?format=singbox-json-v2&lb_location=de&sni=x.example&port=443",
         "https://api.example/credentials/***/***?format=singbox-json-v2&lb_location=***&sni=***&port=***"},
        {"https://api.example/payment/generate/acc-77/premium_month?redirect=web",
         "https://api.example/payment/generate/***/***?redirect=web"},
        {"https://api.example/payment/plans?mac=dev_1", "https://api.example/payment/plans?mac=***"},
        {"http://127.0.0.1:8080/healthcheck", "http://127.0.0.1:8080/healthcheck"},
        {"https://user:pw@api.example/auth", "https://api.example/auth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpLogPolicy::maskedUrl(QUrl(c.url)), c.masked);
    }
}

TEST(LoggingInterceptorTest, LogsWhatIsSafeAndNothingElse)
{
    LogCapture capture;
    FakeBackend backend;
    // The answers carry distinctive values, so a leak can be found by plain text search and traced
    // to its route.
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-secret-1"})"));
    backend.on("GET", "/credentials/*/*", FakeAnswer::text(R"({"outbounds":[{"password":"tunnel-pass"}]})"));
    backend.on("POST", "/payment/stripe/create", FakeAnswer::json(R"({"url":"https://pay.example/s/xyz"})"));
    backend.on("GET", "/app/faq", FakeAnswer::json(R"([{"question":"Q1","answer":"A1"}])"));
    backend.on("GET", "/app/get-website-mirrors", FakeAnswer::json(QByteArray("{\"link\":[\"") + QByteArray(5000, 'm') + "\"]}"));
    // The lambda is called on the spot to add a header to the answer before it is registered.
    backend.on("GET", "/app/get-dns", [] { FakeAnswer a = FakeAnswer::json(R"({"detail":"down"})", 503); a.headers.insert("Set-Cookie", "sid=cookie-secret"); return a; }());
    backend.on("GET", "/my_ip", FakeAnswer::json(R"({"ip":"203.0.113.77","countryCode":"NL"})"));
    backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));

    HttpClient client;
    client.addInterceptor(std::make_shared<LoggingInterceptor>(capture.log, Clock::current()));
    // The 503 of get-dns throws HttpError; it is swallowed because the test looks at what the
    // interceptor logged, not at the result.
    auto send = [&](HttpRequest r) {
        try {
            runTask(client.send(std::move(r)));
        } catch (const HttpError&) {
        }
    };
    const QString o = backend.origin();
    send(HttpRequest::post(QUrl(o + "/auth/verify")).withJson(QJsonObject{{"email", "me@mail.example"}, {"token", 918273}}).withHeader("x-api-key", "header-secret"));
    send(HttpRequest::get(QUrl(o + "/credentials/dev_abc/nl")));
    send(HttpRequest::post(QUrl(o + "/payment/stripe/create")).withJson(QJsonObject{{"mac", "dev_abc"}, {"plan", "premium"}}));
    send(HttpRequest::get(QUrl(o + "/app/faq?language=en")));
    send(HttpRequest::get(QUrl(o + "/app/get-website-mirrors")));
    send(HttpRequest::get(QUrl(o + "/app/get-dns")));
    send(HttpRequest::get(QUrl(o + "/my_ip")));
    send(HttpRequest::post(QUrl(o + "/captcha/verify")).withJson(QJsonObject{{"captcha_id", "cap-7d1e"}, {"x_position", 131}}));

    const QString all = capture.messages().join('\n');
    // dev_abc is sent both as a path segment and as a body value, so it tests URL masking and body
    // hiding together. x-api-key is on the list because header names must stay out as well as
    // their values.
    for (const char* secret : {"918273", "me@mail.example", "acc-secret-1", "tunnel-pass", "pay.example", "dev_abc", "header-secret",
                               "cookie-secret", "x-api-key", "203.0.113.77", "cap-7d1e"})
        EXPECT_FALSE(all.contains(secret)) << secret;

    // A text starting with < stands where the request body would be, directly under the URL line.
    EXPECT_TRUE(all.contains("POST " + o + "/auth/verify\n<"));
    EXPECT_TRUE(all.contains("GET " + o + "/credentials/***/*** 200 OK ("));
    // The server sent question before answer. QJsonObject keeps its keys sorted, so the swapped
    // order shows that the logged body was written anew from parsed JSON.
    EXPECT_TRUE(all.contains(R"([{"answer":"A1","question":"Q1"}])"));
    EXPECT_TRUE(all.contains("characters)")); // the long mirror list is cut
    // Bounds the whole log, all eight exchanges together, so the 5000-character mirror list cannot
    // have gone in uncut.
    EXPECT_LT(all.size(), 4 * HttpLogPolicy::kBodyCap);
    EXPECT_TRUE(all.contains("GET " + o + "/app/get-dns HttpError [badResponse]: the server answered with status 503 (status 503) ("));
    EXPECT_TRUE(all.contains("GET " + o + "/my_ip 200 OK ("));
    // A failed answer's body is logged too where the route allows it; its Set-Cookie value must
    // still be absent.
    EXPECT_TRUE(all.contains(R"({"detail":"down"})"));

    int requests = 0, responses = 0, errors = 0;
    for (const LogEntry& e : capture.log.history()) {
        // Each comparison adds 1 or 0. Eight requests must end in seven responses and one error,
        // so the 503 is logged as an error and not also as a response.
        requests += e.kind == LogKind::httpRequest;
        responses += e.kind == LogKind::httpResponse;
        errors += e.kind == LogKind::httpError;
    }
    EXPECT_EQ(requests, 8);
    EXPECT_EQ(responses, 7);
    EXPECT_EQ(errors, 1);
}
