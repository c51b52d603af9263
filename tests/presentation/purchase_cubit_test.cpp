/*
 * Drives the purchase holder against the fake backend, from loading and selecting plans and
 * packets to a payment link and the poll of its status. The payment steps have a fixed order: a
 * product is recorded, a link is fetched for it, and only then can a poll start, which ends as
 * paid, canceled or given up. The fixture shortens the process-wide timings and records the states
 * of its first holder, so short-lived changes such as the success flag can be counted afterwards.
 * A test that builds a holder of its own is outside that recording and reads the state directly.
 */
#include "holder_fixture.h"

#include "presentation/bloc/purchase/purchase_cubit.h"

#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_interceptor.h"
#include "foundation/state/listen.h"

#include "settled_requests.h"

#include <QScopeGuard>

namespace {

using namespace std::chrono_literals;

// The price doubles as the id, so two plans of the same price also share an id; the tests
// therefore tell plans apart by their callback. Without a name the callback is used.
QJsonObject barePlanJson(const QString& callback, int period, int price, const QString& name = {})
{
    return QJsonObject{{"id", price}, {"name", QJsonObject{{"en", name.isEmpty() ? callback : name}}},
                       {"callback", callback}, {"period", period}, {"price", price}};
}

QJsonObject barePacketJson(int id, const QString& callback, int gb, int price)
{
    // Widened before the shift: 10 GB is 10,737,418,240 bytes, more than a 32-bit int can hold.
    return QJsonObject{{"id", id},           {"name", QJsonObject{{"en", callback}}}, {"callback", callback},
                       {"traffic_gb", gb},   {"traffic_bytes", qint64(gb) << 30},      {"price", price}};
}

// Keeps the order of the plans, so one comparison checks both the content and the sorting.
QStringList callbacks(const QList<SubscriptionPlanModel>& plans)
{
    QStringList out;
    for (const auto& plan : plans)
        out << plan.callback;
    return out;
}

const QByteArray kLink = R"({"url":"https://pay.example/p/1","payment_id":"p1"})";

struct PurchaseCubitTest : HolderFixture {
    std::shared_ptr<PurchaseCubit> cubit;
    // Ties the listener's lifetime to the fixture object of the running test.
    QObject guard;
    // States in the order they were emitted, including those already replaced by the time a test
    // looks.
    QList<PurchaseState> emitted;

    void SetUp() override
    {
        HolderFixture::SetUp();
        cubit = makeCubit<PurchaseCubit>(logs.log, Clock::current(), repos->payments, repos->subscriptions);
        listen(cubit.get(), &guard, [this](const PurchaseState& s) { emitted << s; });
        // Milliseconds instead of the real durations, so polls, the success flag and the reset run
        // to their end within a test.
        timings().paymentStatusPoll = 5ms;
        timings().purchaseSuccessFlag = 30ms;
        timings().purchaseResetDelay = 1ms;
    }
    void TearDown() override
    {
        // The holder goes before the timings and the clock are put back, because it may still have
        // work that depends on them. Both are shared by the whole process and would otherwise leak
        // into the next test.
        cubit.reset();
        Timings::reset();
        Clock::set(nullptr);
        HolderFixture::TearDown();
    }

    void answerPlans(const QJsonArray& plans) { backend.on("GET", "/payment/plans", FakeAnswer::json(QJsonDocument(plans).toJson())); }
    void answerPackets(const QJsonArray& packets)
    {
        backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json(QJsonDocument(packets).toJson()));
    }
    // The account's plan is answered before the list is loaded, since the load uses it to find the
    // current plan and the selection.
    void loadPlans(const QJsonArray& plans, const std::optional<QString>& accountPlan)
    {
        answerSubscription({.planCallback = accountPlan});
        answerPlans(plans);
        runTask(cubit->initializeSubscriptionPlan());
    }
    SubscriptionPlanModel plan(const QString& callback, int period, int price)
    {
        return SubscriptionPlanModel::fromJson(barePlanJson(callback, period, price));
    }
    // A link for a recorded plan, as the payment popup asks for it.
    void linkFor(const QString& paymentId)
    {
        backend.on("POST", "/payment/stripe/create",
                   FakeAnswer::json(QStringLiteral(R"({"url":"https://pay.example/%1","payment_id":"%1"})").arg(paymentId).toUtf8()));
        cubit->setPurchasedProduct(plan("premium30days", 30, 100));
        // An assertion that fails inside a helper only leaves the helper; the calling test goes on
        // and fails at its next check.
        ASSERT_EQ(runTask(cubit->getPaymentLink(PaymentService::stripe)), std::nullopt);
        // Needed beside the line above, because an empty result only means "no error" and is also
        // returned when no link was stored.
        ASSERT_EQ(cubit->state().paymentId, paymentId);
    }
    // With a delay longer than the 5 ms between polls, several requests are on their way before
    // the first answer arrives.
    void answerStatus(const QString& paymentId, const QString& status, int delayMs = 0)
    {
        backend.on("GET", "/payment/status/" + paymentId,
                   FakeAnswer::json(QStringLiteral(R"({"status":"%1"})").arg(status).toUtf8()).delayed(delayMs));
    }
    // Counts the changes from false to true, not the states with the flag set: false, true, true,
    // false, true gives 2. A first state that is already true counts as a rise.
    int successRaises() const
    {
        int n = 0;
        for (qsizetype i = 0; i < emitted.size(); ++i)
            n += emitted[i].isPurchaseSuccess && (i == 0 || !emitted[i - 1].isPurchaseSuccess);
        return n;
    }
};

TEST_F(PurchaseCubitTest, PlansAreGroupedByFirstAppearanceAndSortedByPriceWithTheCurrentPlanSelected)
{
    struct Row {
        const char* name;
        std::optional<QString> accountPlan;
        std::optional<QString> current;
        QString selected;
    };
    // The periods first appear as 30, 365, 7, which is the expected order of the groups, not the
    // numeric one. Inside a group the input is deliberately unsorted, and two 30-day plans cost
    // 200 each.
    const QJsonArray plans{barePlanJson("premium30days", 30, 200), barePlanJson("legend365days", 365, 900),
                           barePlanJson("simple30days", 30, 100),  barePlanJson("legend30days", 30, 300),
                           barePlanJson("premium365days", 365, 700), barePlanJson("simple7days", 7, 50),
                           barePlanJson("other30days", 30, 200)};
    // The last row separates two ideas: nothing matches "legend7days", so there is no current
    // plan, yet a plan is still selected. It is the first of the backend's answer, premium30days,
    // although that one stands second in its sorted group.
    const std::vector<Row> rows{
        {"account plan found", QStringLiteral("simple30days"), QStringLiteral("simple30days"), "simple30days"},
        {"trial counts as the yearly premium", QStringLiteral("demo"), QStringLiteral("premium365days"), "premium365days"},
        {"no plan counts as the yearly premium", std::nullopt, QStringLiteral("premium365days"), "premium365days"},
        {"no match: the backend's first plan", QStringLiteral("legend7days"), std::nullopt, "premium30days"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new holder for each row, so the selection made in one row cannot pass for the result
        // of the next.
        cubit = makeCubit<PurchaseCubit>(logs.log, Clock::current(), repos->payments, repos->subscriptions);
        loadPlans(plans, row.accountPlan);
        const PurchaseState& s = cubit->state();
        // Fatal, because the lines below index the three groups.
        ASSERT_EQ(s.plans.size(), 3u);
        EXPECT_EQ(s.plans[0].period, 30);
        EXPECT_EQ(s.plans[1].period, 365);
        EXPECT_EQ(s.plans[2].period, 7);
        // Highest price first; the two plans of 200 keep the backend's order.
        EXPECT_EQ(callbacks(s.plans[0].plans),
                  QStringList({"legend30days", "premium30days", "other30days", "simple30days"}));
        EXPECT_EQ(callbacks(s.plans[1].plans), QStringList({"legend365days", "premium365days"}));
        EXPECT_EQ(s.currentPlan ? std::optional(s.currentPlan->callback) : std::nullopt, row.current);
        ASSERT_TRUE(s.selectedPlan);
        EXPECT_EQ(s.selectedPlan->callback, row.selected);
        // The highlighted period button has to match the selected plan right after loading.
        EXPECT_EQ(s.selectedPeriodFilter, s.selectedPlan->period);
        // The plan with the highest price, 900, comes out for each account, independent of the
        // current or selected plan.
        ASSERT_TRUE(s.maxTariffPlan());
        EXPECT_EQ(s.maxTariffPlan()->callback, "legend365days");
    }
}

TEST_F(PurchaseCubitTest, AnEmptyOrFailedPlanListIsLoggedAndChangesNothing)
{
    loadPlans({barePlanJson("premium30days", 30, 200)}, QStringLiteral("premium30days"));
    const PurchaseState loaded = cubit->state();
    // Drops what the good load emitted, so anything in the list afterwards comes from the two bad
    // loads.
    emitted.clear();

    answerPlans({});
    runTask(cubit->initializeSubscriptionPlan());
    // The body is a valid empty list; here the status alone makes the load fail.
    backend.on("GET", "/payment/plans", FakeAnswer::json("[]", 500));
    runTask(cubit->initializeSubscriptionPlan());

    // Stricter than comparing the state: even a passing change, such as clearing the plans for a
    // moment, would have been emitted.
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_TRUE(cubit->state() == loaded);
    EXPECT_EQ(errorLines().filter("subscription_plan_cubit loadPlans error: ").size(), 2);
}

TEST_F(PurchaseCubitTest, APeriodButtonSelectsItsSecondPlanOrItsOnlyOne)
{
    // By price the 30-day group becomes a30, c30, b30, so its second plan is c30, whereas in the
    // backend's order it would be b30.
    loadPlans({barePlanJson("a30", 30, 300), barePlanJson("b30", 30, 100), barePlanJson("c30", 30, 200), barePlanJson("only7", 7, 50)},
              QStringLiteral("a30"));
    struct Row {
        int period;
        QString selected;
        int filter;
    };
    const std::vector<Row> rows{{30, "c30", 30}, {7, "only7", 7}, {365, "only7", 7} /* no such period: unchanged */};
    // The rows run on one holder and build on each other: the third one expects to find the
    // selection that the second one left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.period);
        cubit->setPlanCategory(row.period);
        EXPECT_EQ(cubit->state().selectedPlan->callback, row.selected);
        EXPECT_EQ(cubit->state().selectedPeriodFilter, row.filter);
    }
}

TEST_F(PurchaseCubitTest, ResetStatePutsTheSelectionBackInTheFirstPeriod)
{
    answerPackets({barePacketJson(1, "wl-10", 10, 100), barePacketJson(2, "wl-50", 50, 300)});
    runTask(cubit->loadWhiteListPackages());
    ASSERT_EQ(cubit->state().packages.size(), 2);
    EXPECT_EQ(cubit->state().packages.first().id, 2); // read in reverse
    // The first packet of the reversed list is selected by default, and the resets below have to
    // return to it.
    EXPECT_EQ(cubit->state().selectedPackage->id, 2);

    const QJsonArray plans{barePlanJson("a30", 30, 300), barePlanJson("b30", 30, 100), barePlanJson("y365", 365, 900)};
    struct Row {
        const char* name;
        std::optional<QString> accountPlan;
        QString selected;
    };
    // In the first row the current plan is the yearly one. In the second no plan matches, and the
    // first period sorted by price is a30, b30, so the second of them is chosen.
    for (const Row& row : std::vector<Row>{{"current plan of another period", QStringLiteral("y365"), "y365"},
                                           {"no current plan: the first period's second plan", QStringLiteral("none"), "b30"}}) {
        SCOPED_TRACE(row.name);
        loadPlans(plans, row.accountPlan);
        // Moves plan and packet away from what the reset should give: a30 is neither expected
        // plan, and the last packet has id 1. Otherwise a reset that did nothing would pass.
        cubit->selectPlan(cubit->state().plans[0].plans[0]);
        cubit->selectPackage(cubit->state().packages.last());
        runTask(cubit->resetState());
        EXPECT_EQ(cubit->state().selectedPlan->callback, row.selected);
        // The period goes back to the first group even when the selected plan belongs to another:
        // in the first row y365 is selected while the filter shows 30.
        EXPECT_EQ(cubit->state().selectedPeriodFilter, 30);
        EXPECT_EQ(cubit->state().selectedPackage->id, 2);
    }

    // Packets are fetched once per holder.
    runTask(cubit->loadWhiteListPackages());
    EXPECT_EQ(backend.requestsTo("/payment/whitelist-packets").size(), 1);
}

// Goes through the five services for a plan and for a packet. Which endpoint is asked depends on
// the kind of the recorded product, so a packet must never end up in a plan's route.
TEST_F(PurchaseCubitTest, EachServiceAndProductAsksForItsLink)
{
    const QString user = repos->deviceId();
    struct Row {
        PaymentService service;
        bool packet;
        QString method;
        QString target;
        QString body; // empty: none
    };
    // Three services post a JSON body to a path of their own, with sbp going to the freekassa one.
    // The two card services share one GET route that carries the user and the product in the path
    // and has no body.
    const std::vector<Row> rows{
        {PaymentService::cryptomus, false, "POST", "/payment/cryptomus/create", R"({"mac":"%1","plan":"premium30days"})"},
        {PaymentService::stripe, false, "POST", "/payment/stripe/create", R"({"mac":"%1","plan":"premium30days"})"},
        {PaymentService::sbp, false, "POST", "/payment/freekassa/create", R"({"mac":"%1","plan":"premium30days"})"},
        {PaymentService::russianCard, false, "GET", "/payment/generate/%1/premium30days?redirect=web", {}},
        {PaymentService::sberpay, false, "GET", "/payment/generate/%1/premium30days?redirect=web", {}},
        {PaymentService::cryptomus, true, "POST", "/payment/whitelist-packets/cryptomus/create", R"({"mac":"%1","packet":"wl-x"})"},
        {PaymentService::stripe, true, "POST", "/payment/whitelist-packets/stripe/create", R"({"mac":"%1","packet":"wl-x"})"},
        {PaymentService::sbp, true, "POST", "/payment/whitelist-packets/freekassa/create", R"({"mac":"%1","packet":"wl-x"})"},
        {PaymentService::russianCard, true, "GET", "/payment/whitelist-packets/generate/%1/wl-x?redirect=web", {}},
        {PaymentService::sberpay, true, "GET", "/payment/whitelist-packets/generate/%1/wl-x?redirect=web", {}},
    };
    // One answer for all routes, because the test is about the request that was sent; the
    // wildcards let a wrong service name through to the comparison below.
    backend.on("POST", "/payment/*/create", FakeAnswer::json(kLink));
    backend.on("POST", "/payment/whitelist-packets/*/create", FakeAnswer::json(kLink));
    backend.on("GET", "/payment/generate/*/*", FakeAnswer::json(kLink));
    backend.on("GET", "/payment/whitelist-packets/generate/*/*", FakeAnswer::json(kLink));

    // Nothing recorded: nothing asked.
    EXPECT_EQ(runTask(cubit->getPaymentLink(PaymentService::stripe)), std::nullopt);
    EXPECT_TRUE(backend.requests().isEmpty());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        backend.clearRequests();
        if (row.packet)
            cubit->setPurchasedProduct(WhitelistPackageModel::fromJson(barePacketJson(3, "wl-x", 10, 100)));
        else
            cubit->setPurchasedProduct(plan("premium30days", 30, 100));
        EXPECT_FALSE(cubit->state().paymentUrl); // the new product's emit cleared the last link
        EXPECT_EQ(runTask(cubit->getPaymentLink(row.service)), std::nullopt);
        ASSERT_EQ(backend.requests().size(), 1);
        const FakeRequest& request = backend.requests().first();
        EXPECT_EQ(request.method, row.method);
        // The target includes the query, so redirect=web is checked as well. Only patterns with a
        // marker are filled, since arg() on a string without one prints a warning.
        EXPECT_EQ(request.target, row.target.contains("%1") ? row.target.arg(user) : row.target);
        // Bodies are compared as parsed JSON, so spacing and the order of the keys do not matter;
        // a GET must have none.
        if (row.body.isEmpty())
            EXPECT_TRUE(request.body.isEmpty());
        else
            EXPECT_EQ(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(row.body.arg(user).toUtf8()));
        EXPECT_EQ(cubit->state().paymentUrl, "https://pay.example/p/1");
        EXPECT_EQ(cubit->state().paymentId, "p1");
    }
}

TEST_F(PurchaseCubitTest, AFailedOrUnsafeLinkRequestGivesItsErrorAndNoLink)
{
    // Recorded once for all rows: a failed request leaves the product in place, so the user can
    // try again.
    cubit->setPurchasedProduct(plan("premium30days", 30, 100));
    struct Row {
        const char* name;
        FakeAnswer answer;
        QString error; // empty: no failure
    };
    // A link that is not https is refused as a whole, and its payment id is dropped with it. An
    // answer without a link is no error, but its payment id is not kept either.
    const std::vector<Row> rows{
        {"server error", FakeAnswer::json(R"({"detail":"Plan is not available"})", 400), "Plan is not available"},
        {"not https", FakeAnswer::json(R"({"url":"http://pay.example/p","payment_id":"p2"})"),
         "Exception: Payment link refused: not an https link"},
        {"another scheme", FakeAnswer::json(R"({"url":"file:///etc/passwd","payment_id":"p3"})"),
         "Exception: Payment link refused: not an https link"},
        {"no link", FakeAnswer::json(R"({"payment_id":"p4"})"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend.on("POST", "/payment/stripe/create", row.answer);
        const std::optional<QString> error = runTask(cubit->getPaymentLink(PaymentService::stripe));
        // An empty string stands for "no error" in the rows, so the missing value is turned into
        // one before comparing.
        EXPECT_EQ(error.value_or(QString()), row.error);
        EXPECT_FALSE(cubit->state().paymentUrl);
        EXPECT_FALSE(cubit->state().paymentId);
        if (!row.error.isEmpty())
            EXPECT_EQ(cubit->state().errorMessage, row.error);
    }
    // None of the rows left a payment id, so there is nothing to ask about and the poll does not
    // start.
    cubit->startCheckPaymentTimer();
    EXPECT_FALSE(cubit->isPaymentPollRunning());
    // Three of the four rows are failures; the answer without a link is not logged as one.
    EXPECT_EQ(errorLines().filter("payment_cubit getPaymentLink error: ").size(), 3);
}

TEST_F(PurchaseCubitTest, PollPaidRaisesTheFlagOnceForTwoSecondsAndPollsOncePerLink)
{
    linkFor("p1");
    int asked = 0;
    // The answer depends on how often it was asked: pending for the first and second request, paid
    // from the third on.
    backend.on("GET", "/payment/status/p1", [&asked](const FakeRequest&) {
        ++asked;
        return FakeAnswer::json(asked < 3 ? R"({"status":"pending"})" : R"({"status":"paid"})");
    });

    cubit->startCheckPaymentTimer();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().isPurchaseSuccess; }));
    EXPECT_FALSE(cubit->isPaymentPollRunning());
    // At least three, not exactly: with 5 ms between ticks another request can leave before the
    // paid answer has been handled.
    EXPECT_GE(asked, 3);
    EXPECT_FALSE(cubit->state().paymentUrl);
    // The flag falls by itself after the success duration, which the fixture has cut to 30 ms.
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().isPurchaseSuccess; }));

    // The same link is never polled again.
    cubit->startCheckPaymentTimer();
    EXPECT_FALSE(cubit->isPaymentPollRunning());
    // The recorded states show a single rise over the whole test, including the second attempt to
    // start.
    EXPECT_EQ(successRaises(), 1);
}

TEST_F(PurchaseCubitTest, PollCanceledOrGivenUpClearsTheLink)
{
    // The poll's ticks and its limit run on a clock the test moves.
    ManualClock clock;
    // Replaces the fixture's holder, because the clock is handed over when a holder is made. Time
    // now moves only when the test advances it.
    cubit = makeCubit<PurchaseCubit>(logs.log, clock, repos->payments, repos->subscriptions);
    timings().paymentStatusGiveUp = 50ms; // ten ticks
    // Moves the clock by one tick and waits until the request has reached the backend. The count
    // is taken before the tick, so a request that arrives at once is not missed.
    const auto tickAndWaitForTheAsk = [&] {
        const qsizetype before = backend.requests().size();
        clock.advanceMs(timings().paymentStatusPoll.count());
        return waitUntil([&] { return backend.requests().size() > before; });
    };
    for (const QString& status : {QStringLiteral("canceled"), QStringLiteral("pending")}) {
        SCOPED_TRACE(status.toStdString());
        // Each round has a payment id of its own, because a link that was polled once is not
        // polled again.
        linkFor("p-" + status);
        answerStatus("p-" + status, status);
        cubit->startCheckPaymentTimer();
        ASSERT_TRUE(cubit->isPaymentPollRunning());
        if (status == "pending") {
            // Still polling after some answers; the first tick after the limit ends it.
            for (int ask = 0; ask < 3; ++ask)
                ASSERT_TRUE(tickAndWaitForTheAsk());
            // Lets the pending answers reach the holder first, so the next line shows that they
            // did not end the poll.
            ASSERT_TRUE(runQueuedWork());
            EXPECT_TRUE(cubit->isPaymentPollRunning());
            // Three ticks have used 15 ms of the 50. Moving 51 ms further passes the limit in one
            // step, whatever has gone by already.
            clock.advanceMs(timings().paymentStatusGiveUp.count() + 1);
        } else {
            ASSERT_TRUE(tickAndWaitForTheAsk());
        }
        ASSERT_TRUE(waitUntil([&] { return !cubit->isPaymentPollRunning(); }));
        EXPECT_FALSE(cubit->state().paymentUrl);
        EXPECT_FALSE(cubit->state().paymentId);
        // Only the link and its id are cleared, so a new link can be asked for without choosing
        // the product again.
        EXPECT_EQ(cubit->state().purchasedProduct.has_value(), true); // the product stays
        EXPECT_FALSE(cubit->state().isPurchaseSuccess);
    }
}

TEST_F(PurchaseCubitTest, OtherStateChangesDuringThePollDoNotEndIt)
{
    // Two plans are needed so that the test can change the selection while the poll runs.
    loadPlans({barePlanJson("a30", 30, 300), barePlanJson("b30", 30, 100)}, QStringLiteral("a30"));
    linkFor("p1");
    answerStatus("p1", "pending");
    cubit->startCheckPaymentTimer();

    // The user leaves the page: selection changes and the reset empty the link fields.
    cubit->selectPlan(cubit->state().plans[0].plans[1]);
    runTask(cubit->resetState());
    // The state no longer knows the payment, so the poll must go on with the id it took when it
    // started.
    EXPECT_FALSE(cubit->state().paymentId);
    const qsizetype before = backend.requestsTo("/payment/status/p1").size();
    // Two more requests, because a single one could have been on its way already when the state
    // was reset.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/payment/status/p1").size() >= before + 2; }));
    EXPECT_TRUE(cubit->isPaymentPollRunning());

    // The payment is still noticed and reported after the page was left.
    answerStatus("p1", "paid");
    ASSERT_TRUE(waitUntil([&] { return successRaises() == 1; }));
}

TEST_F(PurchaseCubitTest, AnswersOfAnEndedOrOlderPollAreDropped)
{
    // Counts the status answers the holder has received.
    struct StatusAnswers : HttpInterceptor {
        // Keyed by the path, which ends in the payment id, so the answers of different links are
        // counted apart.
        QMap<QString, int> count;
        QCoro::Task<HttpResponse> onResponse(HttpResponse response) override
        {
            // Counts and passes the response on unchanged; the holder sees the same answer as
            // without the interceptor.
            ++count[response.request.url.path()];
            co_return response;
        }
    };
    auto answers = std::make_shared<StatusAnswers>();
    client->addInterceptor(answers);
    // Waits until as many answers have come back as requests were sent, then runs the queued work
    // so that the holder has handled them too. Without this the checks after it could pass simply
    // because the late answers had not arrived yet.
    const auto allAnswered = [&](const QString& id) {
        const QString path = "/payment/status/" + id;
        const qsizetype sent = settledRequestsTo(backend, path);
        return waitUntil([&] { return answers->count.value(path) == sent; }) && runQueuedWork();
    };

    // Overlapping status requests that all say paid: the flag rises once, also when later
    // answers come after it has dropped again.
    linkFor("p1");
    // At 5 ms per tick, an answer that takes 60 ms leaves room for about a dozen requests, all of
    // which later say paid.
    answerStatus("p1", "paid", 60);
    cubit->startCheckPaymentTimer();
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/payment/status/p1").size() >= 3; }));
    // Waits for the flag to rise and fall again, so that answers still to come would show up as a
    // second rise.
    ASSERT_TRUE(waitUntil([&] { return successRaises() == 1 && !cubit->state().isPurchaseSuccess; }));
    ASSERT_TRUE(allAnswered("p1"));
    // Confirms that answers really did overlap; with only one the test would prove nothing.
    EXPECT_GE(answers->count.value("/payment/status/p1"), 3);
    EXPECT_EQ(successRaises(), 1);

    // A late "canceled" of the last payment does not clear a newer link.
    linkFor("p2");
    // The delay keeps this answer on its way while the next link is fetched and its poll begins.
    answerStatus("p2", "canceled", 100);
    cubit->startCheckPaymentTimer();
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/payment/status/p2").size() >= 1; }));
    // Replaces product, link and payment id while the request for p2 is still unanswered.
    linkFor("p3");
    answerStatus("p3", "pending");
    cubit->startCheckPaymentTimer();
    // Only after the canceled answer has been handled do the checks below say anything about it.
    ASSERT_TRUE(allAnswered("p2"));
    EXPECT_EQ(cubit->state().paymentId, "p3");
    EXPECT_EQ(cubit->state().paymentUrl, "https://pay.example/p3");
    // The late answer must end neither the newer link nor its poll.
    EXPECT_TRUE(cubit->isPaymentPollRunning());
}

TEST_F(PurchaseCubitTest, CloseEndsThePoll)
{
    linkFor("p1");
    answerStatus("p1", "pending");
    cubit->startCheckPaymentTimer();
    // Closed but not released, so the object can still be asked whether its poll is running; the
    // fixture lets go of it afterwards.
    cubit->close();
    EXPECT_FALSE(cubit->isPaymentPollRunning());
}

} // namespace
