// PaymentApi and PromocodeApi against the fake backend.

#include "remote_fixture.h"

#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "foundation/core/clock.h"

namespace {

// Checks the payment and promo-code clients in three steps: the requests they send, the values
// they decode, and what their traffic leaves in the log. The request test joins a fixed table with
// generated payment-link cases and hands both to checkEndpoints. The decoding test registers one
// answer at a time, then makes the call that reads it. The log test adds a logging interceptor to
// the fixture's client and searches the captured output for payment ids.
const QByteArray kLink = R"({"url":"https://pay.zanto.example/p/1","payment_id":"p1"})";

// The base's capture, client and dio are constructed before these members, which take them as
// arguments.
struct PaymentFixture : RemoteFixture {
    PaymentApi payments{capture.log, client, dio};
    PromocodeApi promocodes{client, dio};
};

} // namespace

TEST_F(PaymentFixture, EveryEndpointSendsItsRequestAndMapsStatuses)
{
    // An empty user id drops the mac parameter from the query, whereas a missing device id is
    // still sent, as a JSON null. Bodies are compared as JSON values, so key order is free, but
    // leaving out the null key or sending 42 as a string would fail.
    std::vector<EndpointCase> cases{
        {"getSubscriptionPlans", [this]() -> QCoro::Task<> { co_await payments.getSubscriptionPlans("u1"); },
         "GET", "/payment/plans", "/payment/plans?mac=u1", "[]", "application/json", {}, {},
         "Exception: Failed to get subscriptions plans products: 201"},
        {"getSubscriptionPlans no user", [this]() -> QCoro::Task<> { co_await payments.getSubscriptionPlans(""); },
         "GET", "/payment/plans", "/payment/plans", "[]", "application/json", {}, {},
         "Exception: Failed to get subscriptions plans products: 201"},
        {"getWhiteListPackages no user", [this]() -> QCoro::Task<> { co_await payments.getWhiteListPackages(""); },
         "GET", "/payment/whitelist-packets", "/payment/whitelist-packets", "[]", "application/json", {}, {},
         "Exception: Failed to get whitelist packages: 201"},
        {"getPaymentStatus", [this]() -> QCoro::Task<> { co_await payments.getPaymentStatus("p1"); },
         "GET", "/payment/status/p1", "/payment/status/p1", R"({"status":"paid"})", "application/json", {}, {},
         "Exception: Unexpected status code: 201"},
        {"cancelSubscription", [this]() -> QCoro::Task<> { co_await payments.cancelSubscription("u1"); },
         "POST", "/payment/cancel_subscription", "/payment/cancel_subscription", "{}", "application/json",
         R"({"mac":"u1"})", {}, "Exception: Unexpected status code: 201"},
        {"verifyPromoCode", [this]() -> QCoro::Task<> { co_await promocodes.verifyPromoCode("dev1", "SPRING"); },
         "POST", "/promocode/apply", "/promocode/apply", R"({"days":30})", "application/json",
         R"({"mac":"dev1","promocode":"SPRING"})", {}, "Exception: Unexpected error: 201"},
        {"verifyPromoCode no device", [this]() -> QCoro::Task<> { co_await promocodes.verifyPromoCode(std::nullopt, "X"); },
         "POST", "/promocode/apply", "/promocode/apply", R"({"days":30})", "application/json",
         R"({"mac":null,"promocode":"X"})", {}, "Exception: Unexpected error: 201"},
        {"verifyReferralCode", [this]() -> QCoro::Task<> { co_await promocodes.verifyReferralCode("dev1", 42); },
         "POST", "/referalcode/apply", "/referalcode/apply", "{}", "application/json", R"({"mac":"dev1","id":42})", {},
         "Exception: Unexpected error: 201"},
    };
    // The link table: product kind x method.
    const struct {
        const char* name;
        // Selects the product id, the body key and the expected path: true gives wl-10 under
        // "packet", false gives premium365days under "plan".
        bool packet;
        const char* methodPath; // empty: the card link
        // Carries no query; for the card rows the target below adds ?redirect=web to it.
        const char* route;
        const char* target;
    } links[] = {
        {"plan cryptomus", false, "/cryptomus", "/payment/cryptomus/create", "/payment/cryptomus/create"},
        {"plan stripe", false, "/stripe", "/payment/stripe/create", "/payment/stripe/create"},
        {"plan sbp", false, "/freekassa", "/payment/freekassa/create", "/payment/freekassa/create"},
        {"packet stripe", true, "/stripe", "/payment/whitelist-packets/stripe/create",
         "/payment/whitelist-packets/stripe/create"},
        {"plan card", false, "", "/payment/generate/u1/premium365days", "/payment/generate/u1/premium365days?redirect=web"},
        {"packet card", true, "", "/payment/whitelist-packets/generate/u1/wl-10",
         "/payment/whitelist-packets/generate/u1/wl-10?redirect=web"},
    };
    for (const auto& l : links) {
        const QString product = l.packet ? QStringLiteral("wl-10") : QStringLiteral("premium365days");
        const bool card = QByteArray(l.methodPath).isEmpty();
        // This and the other locals are captured by value, because the lambda is called from
        // checkEndpoints after they have gone out of scope.
        const QString methodPath = QString::fromLatin1(l.methodPath);
        const bool packet = l.packet;
        // The initialiser stops at the body, so the content type keeps its JSON default and the
        // request body stays unset.
        EndpointCase c{l.name,
                       [this, product, packet, card, methodPath]() -> QCoro::Task<> {
                           // The arguments go product first, user second, while the card path has
                           // them the other way round: /payment/generate/u1/premium365days.
                           if (card)
                               co_await payments.generateRussianCardPaymentLink(product, packet, "u1");
                           else
                               co_await payments.generatePaymentLink(product, packet, "u1", methodPath);
                       },
                       card ? "GET" : "POST", l.route, l.target, kLink};
        // Card links are plain GETs, and with the body left unset checkEndpoints insists that
        // nothing was sent in it.
        if (!card)
            c.requestBody = (l.packet ? R"({"mac":"u1","packet":"wl-10"})" : R"({"mac":"u1","plan":"premium365days"})");
        // Must be set for each link case, otherwise the 201 pass would compare the error with an
        // empty string.
        c.otherStatusText = QStringLiteral("Exception: Unexpected status code: 201");
        cases.push_back(c);
    }
    // Eight fixed cases and six links, each run with three statuses, make 42 requests.
    checkEndpoints(backend, cases);
    // Has to follow checkEndpoints, since the failing cancelSubscription calls that write this
    // line happen inside it.
    EXPECT_TRUE(capture.contains(QStringLiteral("cancelSubscription status != 200")));
}

TEST_F(PaymentFixture, AnswersAreDecoded)
{
    // The id, size and price all rise from row to row, so the order of the result can be told from
    // the callbacks alone.
    backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json(R"([
        {"id":1,"name":{"en":"A"},"callback":"wl-a","traffic_gb":1,"traffic_bytes":1,"price":1},
        {"id":2,"name":{"en":"B"},"callback":"wl-b","traffic_gb":2,"traffic_bytes":2,"price":2},
        {"id":3,"name":{"en":"C"},"callback":"wl-c","traffic_gb":3,"traffic_bytes":3,"price":3}])"));
    const QList<WhitelistPackageModel> packets = runTask(payments.getWhiteListPackages("u1"));
    // Stops the test here if the count is wrong, before the indexing below goes out of range.
    ASSERT_EQ(packets.size(), 3);
    // The list comes out in the opposite order to the answer: wl-a, wl-b, wl-c is returned as wl-c
    // first and wl-a last.
    EXPECT_EQ(packets[0].callback, QStringLiteral("wl-c"));
    EXPECT_EQ(packets[2].callback, QStringLiteral("wl-a"));

    const struct {
        const char* body;
        // Empty when the status word is unknown or the key is absent; neither case throws.
        std::optional<PaymentStatus> status;
    } statuses[] = {
        {R"({"status":"paid"})", PaymentStatus::paid},
        {R"({"status":"canceled"})", PaymentStatus::canceled},
        {R"({"status":"pending"})", PaymentStatus::pending},
        {R"({"status":"refunded"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.body);
        // Registers the same route again on each pass, so the new answer has to take the place of
        // the previous one.
        backend.on("GET", "/payment/status/p1", FakeAnswer::json(s.body));
        EXPECT_EQ(runTask(payments.getPaymentStatus("p1")), s.status);
    }

    // Links: absent parts give none; only https pages are accepted.
    backend.on("POST", "/payment/stripe/create", FakeAnswer::json(R"({"payment_id":"p2"})"));
    // A missing url is not an error: the model comes back without one and still holds the payment
    // id.
    const PaymentLinkModel noUrl = runTask(payments.generatePaymentLink("premium365days", false, "u1", "/stripe"));
    EXPECT_EQ(noUrl.url, std::nullopt);
    EXPECT_EQ(noUrl.paymentId, QStringLiteral("p2"));
    // The last entry has the right scheme but an empty host, so checking the scheme alone would
    // let it through.
    for (const char* url : {"http://pay.example/1", "javascript:alert(1)", "file:///etc/passwd", "https:///nohost"}) {
        SCOPED_TRACE(url);
        backend.on("POST", "/payment/stripe/create", FakeAnswer::json(QJsonDocument(QJsonObject{{"url", url}}).toJson()));
        // Unlike an absent url, an unacceptable one fails the whole call, so the caller gets no
        // model at all.
        EXPECT_EQ(outcomeOf(payments.generatePaymentLink("premium365days", false, "u1", "/stripe")),
                  QStringLiteral("Exception: Payment link refused: not an https link"));
    }

    backend.on("POST", "/promocode/apply", FakeAnswer::json(R"({"days":14})"));
    EXPECT_EQ(runTask(promocodes.verifyPromoCode("dev1", "X")), 14);
    backend.on("POST", "/promocode/apply",
               FakeAnswer::json(R"({"detail":"The promo code has already been applied by the user"})", 400));
    // The server's detail reaches the caller word for word beside the status; outcomeOf joins the
    // two as "dio 400 ...".
    EXPECT_EQ(outcomeOf(promocodes.verifyPromoCode("dev1", "X")),
              QStringLiteral("dio 400 The promo code has already been applied by the user"));
    backend.on("POST", "/referalcode/apply", FakeAnswer::json("{}"));
    // An empty object is enough for success, as no field of the answer is needed.
    EXPECT_TRUE(runTask(promocodes.verifyReferralCode("dev1", 5)));
}

// The status answer is logged for support, with the payment id it repeats masked: the id is a
// log secret from the moment its link arrives, in the history and on the console alike.
TEST_F(PaymentFixture, PaymentIdsNeverReachTheLog)
{
    // The fixture's client starts without interceptors, so this must come before the calls for
    // their traffic to be logged.
    client->addInterceptor(std::make_shared<LoggingInterceptor>(capture.log, Clock::current()));
    const struct {
        const char* name;
        // One id mixes letters, digits and an underscore, the other is digits only, so masking
        // cannot depend on the id's form.
        const char* id;
        bool card;
    } cases[] = {
        {"stripe link", "pay_5f1c9e2a", false},
        {"card link", "88127345", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray id(c.id);
        // The raw literals are cut around the id, which lands twice in the answer: in the url and
        // in payment_id.
        backend.on("POST", "/payment/stripe/create",
                   FakeAnswer::json(R"({"url":"https://pay.zanto.example/p/)" + id + R"(","payment_id":")" + id + R"("})"));
        // Both link routes are set on each pass, though the card flag picks just one of them to be
        // called.
        backend.on("GET", "/payment/generate/u1/premium365days",
                   FakeAnswer::json(R"({"url":"https://pay.zanto.example/p/)" + id + R"(","payment_id":")" + id + R"("})"));
        backend.on("GET", "/payment/status/" + QString::fromLatin1(id), FakeAnswer::json(R"({"payment_id":")" + id + R"(","status":"pending"})"));

        const PaymentLinkModel link = c.card ? runTask(payments.generateRussianCardPaymentLink("premium365days", false, "u1"))
                                             : runTask(payments.generatePaymentLink("premium365days", false, "u1", "/stripe"));
        // Ends the test if no id was decoded, since the optional is dereferenced on the next line.
        ASSERT_EQ(link.paymentId, QString::fromLatin1(id));
        // Masking must touch the log alone: the fake finds this route only if the real id is sent
        // in the path.
        EXPECT_EQ(runTask(payments.getPaymentStatus(*link.paymentId)), PaymentStatus::pending);

        // Console pieces are joined with nothing between them, so an id split across two pieces
        // would still be found.
        const QString all = capture.messages().join('\n') + capture.console.join(QString());
        EXPECT_FALSE(all.contains(QString::fromLatin1(id)));
        // The check above would also pass on an empty log; this one shows that the answer was
        // written, with its other field readable.
        EXPECT_TRUE(all.contains(R"({"payment_id":"****","status":"pending"})"));
    }

    // A polled id that came with no link of this run (a payment page opened earlier) is masked too.
    backend.on("GET", "/payment/status/pay_polled77", FakeAnswer::json(R"({"payment_id":"pay_polled77","status":"pending"})"));
    EXPECT_EQ(runTask(payments.getPaymentStatus("pay_polled77")), PaymentStatus::pending);
    const QString all = capture.messages().join('\n') + capture.console.join(QString());
    // The id is also part of the request path, so a logged address would fail this check just as a
    // logged body would.
    EXPECT_FALSE(all.contains(QStringLiteral("pay_polled77")));
}
