// The domain switch of the shared client: which failures switch, what is sent again, the lock.

#include "data/datasource/remote/http/domain_switch_rules.h"
#include "data/datasource/remote/http/api_url.h"
#include "http_mirror_fixture.h"

namespace {

// The domain in use accepts the request and never answers, and the shared client gives up on it
// soon; its health check fails too, so the race cannot choose it again.
void hangs(FakeBackend& b, const char* method)
{
    b.on(method, "/items/7", FakeAnswer::hanging());
    b.on("GET", "/healthcheck", FakeAnswer::json("{}", 503));
    // The limit sits in the shared timings(), so it also applies to later requests, the re-sent
    // copy included, until someone raises it again.
    timings().httpReceiveTimeout = 300ms;
}

struct SwitchTest : MirrorFixture {
    // Mirror 0 is the domain in use; every other mirror is dead except mirror 7.
    void SetUp() override
    {
        // An override replaces the base SetUp in gtest, so it has to be called explicitly.
        MirrorFixture::SetUp();
        for (int i = 1; i < 11; ++i)
            if (i != 7)
                mirror(i).refuse();
        // Stored before setInitDomain(), which then takes mirror 0 as its starting domain. The
        // assertion guards what the tests rest on: if another domain were in use, refusing mirror
        // 0 would prove nothing.
        runTask(store->setString(ApiDomainStorage::kLastWorkingDomain, mirror(0).origin()));
        runTask(service->setInitDomain());
        ASSERT_EQ(ApiConstant::baseApiUrl(), mirror(0).origin());
    }

    // Sends one request by the REST clients' pattern; the answer's text, or the mapped failure.
    QString call(HttpRequest request, std::shared_ptr<HttpCancelToken> token = nullptr)
    {
        request.cancelToken = std::move(token);
        try {
            return runTask(dio->request(*client, std::move(request), QStringLiteral("test_api call")), kCapMs).toString();
        } catch (const DioErrorModel& e) {
            // Other exception types pass through and fail the test. A mapped failure reads like
            // "(Network error, 0)", so one string comparison covers detail and status.
            return QStringLiteral("(%1, %2)").arg(e.detail).arg(e.statusCode);
        }
    }
};

} // namespace

TEST_F(SwitchTest, RefusedDomainSwitchesAndTheCopyArrivesWhole)
{
    mirror(0).refuse();
    // The echo is in base64 because the body has quotes of its own, which would break the JSON
    // around it.
    mirror(7).on("POST", "/items/7", [](const FakeRequest& r) { return FakeAnswer::json(R"({"echo":")" + r.body.toBase64() + R"("})"); });

    const QString answer = call(HttpRequest::post(apiUrl({"items", "7"}, {{"mode", "full"}, {"x", "1"}})).withJson(QJsonObject{{"k", "v"}}));
    EXPECT_EQ(answer, QString(R"({"echo":"%1"})").arg(QString::fromLatin1(QByteArray(R"({"k":"v"})").toBase64())));
    // Has to be fatal: first() on an empty list is not allowed.
    ASSERT_EQ(mirror(7).requestsTo("/items/7").size(), 1);
    const FakeRequest sent = mirror(7).requestsTo("/items/7").first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/items/7?mode=full&x=1");
    EXPECT_EQ(sent.body, R"({"k":"v"})");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    // The switch must change both the address in memory and the stored one, so later requests and
    // the next start use mirror 7.
    EXPECT_EQ(ApiConstant::baseApiUrl(), mirror(7).origin());
    EXPECT_EQ(lastWorking(), mirror(7).origin());
    EXPECT_TRUE(capture.contains("domain_switch ошибка запроса с доменом " + mirror(0).origin() + "/***/***?mode=***&x=***, переключаем домен на " +
                                 mirror(7).origin()));

    // A second failure inside the lock passes on at once: no race.
    mirror(7).refuse();
    // The lock from the switch above still holds, since this test does not move the clock. The
    // count is taken after that race, so a new one would show.
    const int races = this->races();
    EXPECT_EQ(call(HttpRequest::get(apiUrl({"items", "7"}))), "(Network error, 0)");
    EXPECT_EQ(this->races(), races);
}

TEST_F(SwitchTest, WhichFailuresSwitchAndWhatIsSentAgain)
{
    struct Case {
        const char* name;
        QByteArray method;
        std::function<void(FakeBackend& current)> script; // how the domain in use fails
        bool races;
        bool resent;
        const char* outcome;
        bool cancel = false;
    };
    // A refused connection means the server never got the request, so even a DELETE is sent again.
    // After a receive timeout the server may already have acted on it: the GET is repeated, while
    // POST and PUT still switch the domain but hand the failure to the caller. A 500, a connection
    // closed without an answer and a cancel do not start a race.
    const std::vector<Case> cases{
        {"connection refused, GET", "GET", [](FakeBackend& b) { b.refuse(); }, true, true, R"({"ok":true})"},
        {"connection refused, DELETE", "DELETE", [](FakeBackend& b) { b.refuse(); }, true, true, R"({"ok":true})"},
        {"receive timeout, GET", "GET", [](FakeBackend& b) { hangs(b, "GET"); }, true, true, R"({"ok":true})"},
        {"receive timeout, POST", "POST", [](FakeBackend& b) { hangs(b, "POST"); }, true, false,
         "(Network error, 0)"},
        {"receive timeout, PUT", "PUT", [](FakeBackend& b) { hangs(b, "PUT"); }, true, false,
         "(Network error, 0)"},
        {"status 500", "GET", [](FakeBackend& b) { b.on("GET", "/items/7", FakeAnswer::json(R"({"detail":"Server down"})", 500)); }, false,
         false, "(Server down, 500)"},
        {"closed without answer", "POST", [](FakeBackend& b) { b.on("POST", "/items/7", FakeAnswer::closing()); }, false, false,
         "(Network error, 0)"},
        {"cancelled by the caller", "GET", [](FakeBackend& b) { b.on("GET", "/items/7", FakeAnswer::hanging()); }, false, false,
         "(Network error, 0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the 300 ms limit that a hanging row may have left behind.
        timings().httpReceiveTimeout = kGenerous;
        // A fresh run: a fresh lock, mirror 0 in use again.
        mirror(0).listen();
        mirror(0).on(c.method, "/items/7", FakeAnswer::json(R"({"ok":true})"));
        mirror(0).on("GET", "/healthcheck", FakeAnswer::json("{}"));
        // Requests of earlier rows would otherwise be counted in the check for the copy.
        mirror(7).clearRequests();
        mirror(7).on(c.method, "/items/7", FakeAnswer::json(R"({"ok":true})"));
        makeService();
        // An earlier row may have stored mirror 7 as the last working domain.
        runTask(store->setString(ApiDomainStorage::kLastWorkingDomain, mirror(0).origin()));
        runTask(service->setInitDomain());
        // The script runs after setInitDomain(), so mirror 0 is healthy while it is chosen and
        // fails just for the request under test. The race count is read after that too, which
        // keeps start-up out of it.
        c.script(mirror(0));
        const int racesBefore = races();
        // The switch race begins only once the first request has failed: from then on (the
        // re-sent copy) the receive limit is generous again.
        const QMetaObject::Connection raceBegins = QObject::connect(&mirror(7), &FakeBackend::requestReceived, [](const FakeRequest& r) {
            if (r.path == "/healthcheck")
                timings().httpReceiveTimeout = kGenerous;
        });

        std::shared_ptr<HttpCancelToken> token;
        QMetaObject::Connection cancelOnArrival;
        if (c.cancel) {
            token = std::make_shared<HttpCancelToken>();
            // Cancelling on arrival puts the cancel after the request has reached the server and
            // before any answer, as the route hangs.
            cancelOnArrival = QObject::connect(&mirror(0), &FakeBackend::requestReceived, token.get(), [token](const FakeRequest& r) {
                if (r.path == "/items/7")
                    token->cancel();
            });
        }
        EXPECT_EQ(call(HttpRequest::make(c.method, apiUrl({"items", "7"})), token), c.outcome);
        // The mirrors outlive the row, so handlers left connected would act in later rows. When
        // the row does not cancel, the second connection is empty and disconnecting it does
        // nothing.
        QObject::disconnect(raceBegins);
        QObject::disconnect(cancelOnArrival);
        EXPECT_EQ(races() > racesBefore, c.races);
        // The lock follows the race and not the copy: a timed-out POST is locked although nothing
        // was sent again.
        EXPECT_EQ(switcher->isSwitching(), c.races);
        EXPECT_EQ(mirror(7).requestsTo("/items/7").size(), c.resent ? 1 : 0);
    }
}

TEST_F(SwitchTest, AnAnswerOfTheNewDomainReachesTheCaller)
{
    mirror(0).refuse();
    mirror(7).on("GET", "/items/7", FakeAnswer::json(R"({"detail":"User not found"})", 404));
    // The caller gets the new domain's 404 with its detail, not the network error that caused the
    // switch.
    EXPECT_EQ(call(HttpRequest::get(apiUrl({"items", "7"}))), "(User not found, 404)");
    EXPECT_TRUE(capture.contains("domain_switch не удалось переключить домен"));
}

TEST_F(SwitchTest, CertificateFailureNeverSwitches)
{
    FakeBackend untrusted({.tls = FakeTls::untrusted});
    ApiConstant::setBaseApiUrl(untrusted.origin());
    // Mirror 7 is still alive, so a race would have had a target; zero races shows that this kind
    // of failure does not start one.
    EXPECT_EQ(call(HttpRequest::get(apiUrl({"items", "7"}))), "(Network error, 0)");
    EXPECT_EQ(races(), 0);
    EXPECT_FALSE(switcher->isSwitching());
}

TEST_F(SwitchTest, PinnedTestDomainNeverSwitches)
{
    runTask(testDomains->saveTestDomain(mirror(0).origin()));
    // Removed so that the empty value at the end shows the pinned run stored no domain.
    runTask(store->remove(ApiDomainStorage::kLastWorkingDomain));
    makeService();
    runTask(service->setInitDomain());
    mirror(0).refuse();
    EXPECT_EQ(call(HttpRequest::get(apiUrl({"items", "7"}))), "(Network error, 0)");
    EXPECT_EQ(races(), 0);
    EXPECT_EQ(lastWorking(), std::nullopt);
}

TEST_F(SwitchTest, LockEndsAfterItsDuration)
{
    mirror(0).refuse();
    mirror(7).on("GET", "/items/7", FakeAnswer::json("{}"));
    call(HttpRequest::get(apiUrl({"items", "7"})));
    EXPECT_TRUE(switcher->isSwitching());
    // The end is exact: one millisecond before the full duration the lock holds, and at the full
    // duration it is gone.
    clock.advanceMs(timings().domainSwitchLock.count() - 1);
    EXPECT_TRUE(switcher->isSwitching());
    clock.advanceMs(1);
    EXPECT_FALSE(switcher->isSwitching());

    // The roles are swapped: mirror 7 is now in use and dead, mirror 0 is back. With the lock
    // over, the same kind of failure switches again.
    mirror(7).refuse();
    mirror(0).listen();
    mirror(0).on("GET", "/items/7", FakeAnswer::json(R"({"back":1})"));
    EXPECT_EQ(call(HttpRequest::get(apiUrl({"items", "7"}))), R"({"back":1})");
    EXPECT_EQ(ApiConstant::baseApiUrl(), mirror(0).origin());
}

TEST(DomainSwitchRulesTest, TheCopyTakesTheNewDomainsPortOrNone)
{
    const QUrl failed("http://127.0.0.1:8001/subscription/u1?platform=windows");
    // The failed address has port 8001 and the new domain names none, so the old port must go, or
    // the copy would be sent to api.example:8001. Path and query stay.
    EXPECT_EQ(moveToDomain(failed, "https://api.example").toString(), "https://api.example/subscription/u1?platform=windows");
    EXPECT_EQ(moveToDomain(failed, "http://127.0.0.1:9002").toString(), "http://127.0.0.1:9002/subscription/u1?platform=windows");
}
