// The stand-in backend program serves answers the client's models read, and the demo build
// configuration points the client at it.

#include "remote_fixture.h"
#include "repository_fixture.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/icons/icon_loader_service.h"
#include "core/utils/logging/logger.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/models/default_dns_model.h"
#include "data/models/domain_exception_model.h"
#include "data/repositories/chat_repository.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/models/config_model.h"
#include "data/models/quests_prize_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"
#include "foundation/http/http_client.h"
#include "async_test.h"
#include "fake_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct StandinProcess {
    QProcess process;
    QString origin;
    QString paymentOrigin;

    // The two addresses have to be read in the order the program prints them, since readAfter
    // takes one line from the output per call. Swapping the reads would leave both strings empty.
    explicit StandinProcess(const QString& profile = QStringLiteral("premium"))
    {
        // Port 0 lets the system pick a free port, so test runs side by side don't collide; the
        // real port is known only from the printed address. The start is asynchronous, and a
        // binary that can't be started shows up as the NotRunning state in readAfter.
        process.start(QStringLiteral(ZANTO_STANDIN_BACKEND_BINARY), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--profile"), profile});
        origin = readAfter(QStringLiteral("stand-in backend listening on "));
        paymentOrigin = readAfter(QStringLiteral("stand-in payment pages on "));
    }
    QString readAfter(const QString& prefix)
    {
        // The process having ended also stops the wait, so a program that dies at startup gives an
        // empty address at once instead of using up the time limit.
        waitUntil([this] { return process.canReadLine() || process.state() == QProcess::NotRunning; });
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
    }
    ~StandinProcess()
    {
        // A QProcess must not be destroyed while its child still runs, so the kill is followed by
        // a wait for the process to be gone.
        process.kill();
        process.waitForFinished();
    }
};

// Blocks until the answer is there. An HttpError is not caught here, so a refused request fails
// the test that made it.
HttpResponse get(HttpClient& client, const QString& url) { return runTask(client.send(HttpRequest::get(QUrl(url)))); }

// The body of a request's answer, an error's too.
QJsonObject answerOf(HttpClient& client, const HttpRequest& request)
{
    // A refusal arrives as an HttpError that carries the response, so both branches end in the
    // body and the caller compares them the same way.
    try {
        return runTask(client.send(request)).jsonObject();
    } catch (const HttpError& e) {
        // Without a response, as when no connection is made, the error's text goes under
        // "failure", so that it appears in the message of the expectation that then fails.
        return e.response ? e.response->jsonObject() : QJsonObject{{"failure", e.text()}};
    }
}

} // namespace

TEST(StandinBackendTest, ServesTheDemoDataSetInTheShapesTheClientReads)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;

    EXPECT_EQ(get(client, o + "/healthcheck").statusCode, 200);

    const SubscriptionInfoModel subscription = SubscriptionInfoModel::fromJson(get(client, o + "/subscription/dev_1?platform=windows").jsonObject());
    // The server list is optional in the model; it is dereferenced just below and again when the
    // locations are collected, so the test must stop here if it is absent.
    ASSERT_TRUE(subscription.servers.has_value());
    EXPECT_EQ(subscription.servers->size(), 3);
    // Both times come from the same answer, so the comparison doesn't depend on the clock of the
    // machine that runs the test.
    EXPECT_GT(subscription.expDate, subscription.serverTime);

    // The parsed model is dropped: here and in the loop below the parse itself is the check, and
    // an exception from it fails the test.
    TrafficInfoModel::fromJson(get(client, o + "/used-data/dev_1?wl=0").jsonObject());
    for (const QJsonValue& test : get(client, o + "/connectivity-check/available-tests?version=v2").jsonObject().value("singbox").toArray())
        ConfigModel::fromJson(test.toObject());

    // Configurations: one as text for a server, and the list with one per server's location.
    const HttpResponse config = get(client, o + "/credentials/dev_1/nl-ams?format=singbox-json-v2");
    // This answer has to arrive as text, not as a decoded JSON object, although the text is itself
    // JSON; the next step parses it by hand to find the "outbounds" key.
    ASSERT_TRUE(config.isText());
    EXPECT_TRUE(QJsonDocument::fromJson(config.text().toUtf8()).object().contains("outbounds"));
    // The tag of a configuration's first outbound is expected to be the location of the server it
    // belongs to. The lists are compared element by element, so the order and the number of
    // configurations must match the subscription's servers too.
    QStringList tags;
    for (const QJsonValue& c : get(client, o + "/xray-subscription/dev_1?format=singbox-json-v2").jsonArray())
        tags << c.toObject().value("outbounds").toArray().first().toObject().value("tag").toString();
    QStringList locations;
    for (const ServerModel& s : *subscription.servers)
        locations << s.location;
    EXPECT_EQ(tags, locations);

    // It reports each request on its console.
    QByteArray console;
    // Reading the output empties it, and a line can arrive in pieces, so the chunks are gathered
    // and the whole text is searched on each pass.
    EXPECT_TRUE(waitUntil([&] {
        console += standin.process.readAllStandardOutput();
        return console.contains("GET /xray-subscription/dev_1");
    })) << console.toStdString();
}

TEST(StandinBackendTest, DemoConfigurationPointsEveryMirrorAtTheStandin)
{
    QFile f(QStringLiteral(ZANTO_DEMO_BUILD_CONFIG));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The domains and secrets are static state shared by the whole test program, so they are
    // cleared before loading, to see this file's values alone, and again at the end, to leave none
    // to later tests.
    ApiConstant::resetForTests();
    ApiConstant::initSecrets(f.readAll());
    for (const QString& d : ApiConstant::defaultDomains())
        EXPECT_EQ(d, "http://127.0.0.1:47811");
    // The demo's configuration must not bring a bot token along; the check is on the key, so even
    // an empty value would fail it.
    EXPECT_FALSE(ApiConstant::secrets().contains("TELEGRAM_BOT_TOKEN"));
    ApiConstant::resetForTests();
}

// Finds the servers by walking the entire JSON tree instead of naming the places where they stand,
// so a profile added to the data is covered without a change here.
TEST(StandinBackendTest, EveryDemoServerIconNamesAFlagOfTheProgram)
{
    QFile file(QStringLiteral(ZANTO_DEMO_DATA));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList icons; // of the catalogue servers in the default answers and in every profile
    // A std::function and not auto, because the lambda calls itself by name. It captures itself
    // and the icon list by reference and so must not outlive this scope.
    const std::function<void(const QJsonValue&)> collect = [&](const QJsonValue& value) {
        // toArray() gives an empty array for anything that is no array, and toObject() an empty
        // object likewise, so one body serves both kinds and a plain value ends the recursion.
        for (const QJsonValue& item : value.toArray())
            collect(item);
        const QJsonObject object = value.toObject();
        // Both keys are required, so an object that has an icon but is no server is passed over.
        if (object.contains("icon") && object.contains("server_type"))
            icons << object.value("icon").toString();
        // Iterating the object gives its values without their keys, and the walk goes on below a
        // server too, so nested entries are found at whatever depth they stand.
        for (const QJsonValue& child : object)
            collect(child);
    };
    collect(QJsonDocument::fromJson(file.readAll()).object());
    // With no icons found the loop below would pass without checking anything, so a minimum is
    // demanded first.
    ASSERT_GE(icons.size(), 3);

    LogCapture capture;
    IconLoaderService loader(capture.log);
    // Two conditions have to hold for an icon: the loader returns data, and it logs nothing while
    // doing so. The name is printed on failure, since the loop gives no other hint of which icon
    // it was.
    for (const QString& icon : icons)
        EXPECT_FALSE(runTask(loader.loadIcon(icon)).isEmpty()) << icon.toStdString();
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RepositoryFixture, TheStandinHelpDeskKeepsAConversationAndItsOperatorAnswersOnTheSocket)
{
    // Declared first and therefore destroyed last, so the backend is still running while the chat
    // objects are taken down.
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    CrashReporter crash;
    // The base address ends in a slash here, which fits the double slash in "GET //cable" that the
    // console is searched for below.
    auto api = std::make_shared<ChatApi>(logs.log, Clock::current(), std::make_shared<HelpDeskClient>(), standin.origin + "/", "exampleinbox000000000000");
    ChatRepository chat(logs.log, api, std::make_shared<ChatStorage>(store), deviceInfo,
                        std::make_shared<Logger>(logs.log, program, Logger::Identity{}, &crash));
    QList<ChatMessageModel> answers;
    // Listening begins before the socket is opened, so an answer can't arrive before there is
    // someone to collect it.
    auto subscription = api->messagesStream().listen([&](const ChatMessageModel& m) { answers << m; });
    // The repository was given this deviceInfo, so the device id is stored before the first chat
    // call is made.
    runTask(deviceInfo->saveDeviceId("demo7_device"));

    // A conversation must exist even when nothing has been written yet: the optional holds a
    // value, and its message list is empty.
    const auto conversation = runTask(chat.loadMessages());
    ASSERT_TRUE(conversation.has_value());
    EXPECT_TRUE(conversation->messages.isEmpty());
    runTask(chat.connectSocket());
    QByteArray console;
    // The message is sent only after the backend has reported the socket's request. The answers
    // are awaited on the socket, so one given before it was open might not be seen.
    ASSERT_TRUE(waitUntil([&] {
        console += standin.process.readAllStandardOutput();
        return console.contains("GET //cable");
    })) << console.toStdString();

    runTask(chat.sendMessage(QStringLiteral("The connection drops")));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }, 10000));
    // The first answer carries an action that asks for the logs; the next step does what the user
    // would do on choosing it.
    EXPECT_EQ(answers[0].actions, QList<ChatAction>({ChatAction::sendLogs}));
    runTask(chat.sendLogs());
    // The count is 2 because answers keeps the first one; sending the logs has to bring an
    // operator's reply of its own.
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }, 10000));

    // Loaded afresh from the backend, the history runs oldest first: 0 is the user's text, 1 the
    // first answer, 2 the log file, 3 the second answer. That makes four messages, of which the
    // socket stream delivered two to answers.
    const auto again = runTask(chat.loadMessages());
    ASSERT_EQ(again->messages.size(), 4);
    EXPECT_TRUE(again->messages[0].mine);
    EXPECT_EQ(again->messages[2].attachment->name, "app_logs.txt");
    runTask(chat.disposeChat());
}

// The changes are checked by reading the lists back, so the steps must stay in order: the domain
// that is added is the one the clearing later removes.
TEST(StandinBackendTest, RoutingListsChangeAndDnsDefaultsAreServed)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;
    // Fetches the list anew at each call, so it shows the state after the latest change. The kind
    // is the last part of the path, "direct" or "proxy".
    const auto domains = [&](const QString& kind) {
        QStringList names;
        for (const QJsonValue& v : get(client, o + "/app/routing/domains/u1/" + kind).jsonArray())
            names << DomainExceptionModel::fromJson(v.toObject()).name();
        return names;
    };
    // Returns the raw body whether the domain was taken or refused, so both outcomes can be
    // compared as text; the error's own text stands in when there was no response.
    const auto add = [&](const QString& domain) {
        // The outbound is fixed to "proxy", yet the duplicate tried below comes from the direct
        // list. Its refusal shows that a domain counts as existing whichever of the two lists it
        // stands in.
        const QJsonObject body{{"domain", domain}, {"outbound", "proxy"}};
        try {
            return runTask(client.send(HttpRequest::post(QUrl(o + "/app/routing/domains/u1")).withJson(body))).toString();
        } catch (const HttpError& e) {
            return e.response ? e.response->toString() : e.text();
        }
    };

    EXPECT_FALSE(domains("direct").isEmpty());
    // The duplicate's message is the one the client knows by its text.
    EXPECT_EQ(add(domains("direct").first()), R"({"detail":"Domain already exists in user rules"})");
    // Text that is no domain is refused with translations, unlike the duplicate, whose body must
    // be exactly the one detail field.
    EXPECT_TRUE(add("not a domain").contains(R"("translations")"));
    // A body that begins with an id is the sign of a created rule; the id's value is left open.
    EXPECT_TRUE(add("new.example").startsWith(R"({"id":)"));
    EXPECT_TRUE(domains("proxy").contains("new.example"));
    // Clears the proxy list with one request. The list held at least new.example just before, so
    // its being empty afterwards is the work of this call.
    runTask(client.send(HttpRequest::del(QUrl(o + "/app/routing/domains/u1/proxy/clear"))));
    EXPECT_TRUE(domains("proxy").isEmpty());

    const DefaultDnsModel dns = DefaultDnsModel::fromJson(get(client, o + "/app/get-dns").jsonObject());
    EXPECT_FALSE(dns.defaultList.isEmpty());
    EXPECT_FALSE(dns.adFree.isEmpty());
}

// Follows a payment as a user would: create it, open the page, press a button, ask for the status.
// The client's own PaymentApi::readLink reads the link, so a link it would refuse fails the test.
TEST(StandinBackendTest, APaymentLinkOpensAPayOrCancelPageWhoseAnswerTheStatusReports)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.paymentOrigin.isEmpty());
    ASSERT_TRUE(standin.paymentOrigin.startsWith("https://127.0.0.1:"));
    // The payment pages come over https from a local address, so the test certificate has to be
    // trusted before the first page is opened.
    FakeBackend::trustTestCertificate();
    HttpClient client;
    const QString o = standin.origin;
    // Asks the backend at each call, since the same payment is expected to go from "pending" to
    // the pressed answer.
    const auto status = [&](const QString& id) {
        return get(client, o + "/payment/status/" + id).jsonObject().value("status").toString();
    };

    // The word serves twice: as the last part of the address that is posted to, and as the status
    // expected afterwards. Posting to the link with "/paid" added must give the status "paid".
    for (const QString& press : {QStringLiteral("paid"), QStringLiteral("canceled")}) {
        SCOPED_TRACE(press.toStdString());
        // A new payment is made in each round, so the second one starts as "pending" again and
        // isn't affected by the answer to the first.
        const HttpResponse created = runTask(client.send(
            HttpRequest::post(QUrl(o + "/payment/whitelist-packets/stripe/create")).withJson(QJsonObject{{"mac", "dev_1"}, {"packet", "wl-10"}})));
        const PaymentLinkModel link = PaymentApi::readLink(created.jsonObject()); // accepted: https
        // Both parts are optional in the model and are dereferenced from here on, so the test
        // stops if either is missing.
        ASSERT_TRUE(link.url && link.paymentId);
        EXPECT_TRUE(link.url->startsWith(standin.paymentOrigin + "/pay/"));
        EXPECT_EQ(status(*link.paymentId), "pending");

        // The link is opened exactly as received, and the buttons are looked for with their
        // surrounding brackets, so the words elsewhere in the page's text don't count.
        const HttpResponse page = get(client, *link.url);
        EXPECT_TRUE(page.text().contains(">Pay<") && page.text().contains(">Cancel<"));
        EXPECT_EQ(runTask(client.send(HttpRequest::post(QUrl(*link.url + "/" + press)))).statusCode, 200);
        EXPECT_EQ(status(*link.paymentId), press);
    }
    // The card route is a GET with the device and the plan in the path. Its answer needs a payment
    // id too, because the status is asked for by that id.
    const HttpResponse card = get(client, o + "/payment/generate/dev_1/premium_month?redirect=web");
    EXPECT_TRUE(PaymentApi::readLink(card.jsonObject()).paymentId.has_value());
}

// What the user pays for changes the account: a plan becomes the subscription's, active and
// running its period longer; a white-list packet adds its traffic to the white-list limit. A
// cancelled payment changes nothing.
TEST(StandinBackendTest, APaidPlanBecomesTheSubscriptionsAndAPaidPacketRaisesTheWhiteListLimit)
{
    // The free profile starts on the plan "simple" with its expiry in the past, so a purchase
    // visibly changes the plan, and the first period has to be counted from now.
    StandinProcess standin(QStringLiteral("free"));
    ASSERT_FALSE(standin.paymentOrigin.isEmpty());
    FakeBackend::trustTestCertificate();
    HttpClient client;
    const QString o = standin.origin;
    const auto subscription = [&] { return get(client, o + "/subscription/dev_1?platform=windows").jsonObject(); };
    // The wl parameter chooses the limit: 1 for the white list, 0 for ordinary traffic. The value
    // is read with toInteger() because the byte counts don't fit in 32 bits.
    const auto limit = [&](int whiteList) {
        return get(client, o + "/used-data/dev_1?wl=" + QString::number(whiteList)).jsonObject().value("traffic_limit").toInteger();
    };
    // Runs one payment from link to pressed button. A failed ASSERT leaves just this lambda, so
    // the calls are wrapped in ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto pay = [&](const HttpRequest& linkRequest, const QString& press) {
        const PaymentLinkModel link = PaymentApi::readLink(runTask(client.send(linkRequest)).jsonObject());
        ASSERT_TRUE(link.url.has_value());
        ASSERT_EQ(runTask(client.send(HttpRequest::post(QUrl(*link.url + "/" + press)))).statusCode, 200);
    };
    const auto planLink = [&] {
        return HttpRequest::post(QUrl(o + "/payment/stripe/create")).withJson(QJsonObject{{"mac", "dev_1"}, {"plan", "premium30days"}});
    };
    // Taken before any payment as the baseline. The plan is asserted first, since a profile
    // already on the paid plan would make the later checks meaningless.
    const QJsonObject before = subscription();
    ASSERT_EQ(before.value("plan").toObject().value("callback"), "simple");
    const auto wlBefore = limit(1);
    const auto ordinary = limit(0);
    const qint64 day = 86400;

    // The cancelled payment has to come first, while the account is still untouched; after the
    // paid one an unchanged plan would no longer tell the two apart.
    ASSERT_NO_FATAL_FAILURE(pay(planLink(), "canceled"));
    EXPECT_EQ(subscription().value("plan"), before.value("plan"));

    ASSERT_NO_FATAL_FAILURE(pay(planLink(), "paid"));
    const QJsonObject bought = subscription();
    EXPECT_EQ(bought.value("plan").toObject().value("callback"), "premium30days");
    EXPECT_EQ(bought.value("status"), "active");
    // Read after the purchase, so it can lie a little later than the time the backend used; the 60
    // seconds of tolerance cover that. The period is 30 * 86400 = 2592000 seconds.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_NEAR(double(bought.value("exp_date").toInteger()), double(now + 30 * day), 60.0) << "a month from now: the old one had passed";
    EXPECT_EQ(SubscriptionInfoModel::fromJson(bought).plan->callback, "premium30days");

    // Paid again, by a Russian card: a month more from the running expiry.
    ASSERT_NO_FATAL_FAILURE(pay(HttpRequest::get(QUrl(o + "/payment/generate/dev_1/premium30days?redirect=web")), "paid"));
    // No tolerance here: the new expiry is reckoned from the stored one, not from the clock, so it
    // must be exactly 2592000 seconds later.
    EXPECT_EQ(subscription().value("exp_date").toInteger(), bought.value("exp_date").toInteger() + 30 * day);

    // Two packets are bought over two routes, and they must add up: 10 * 1024^3 = 10737418240 and
    // 50 * 1024^3 = 53687091200 bytes, together 64424509440 more than before.
    ASSERT_NO_FATAL_FAILURE(pay(HttpRequest::get(QUrl(o + "/payment/whitelist-packets/generate/dev_1/wl-10gb?redirect=web")), "paid"));
    ASSERT_NO_FATAL_FAILURE(pay(HttpRequest::post(QUrl(o + "/payment/whitelist-packets/freekassa/create"))
                                    .withJson(QJsonObject{{"mac", "dev_1"}, {"packet", "wl-50gb"}}),
                                "paid"));
    EXPECT_EQ(limit(1), wlBefore + 10737418240 + 53687091200);
    // The ordinary limit is compared too, so a packet credited to the wrong counter would be
    // noticed.
    EXPECT_EQ(limit(0), ordinary);
}

// Every error answer comes in the service's shape, with a text in each language the client shows
// (the user's), except the few the client knows by their English text; the wrong sign-in code
// reaches the Russian page in Russian.
TEST(StandinBackendTest, ErrorAnswersCarryTextsInBothLanguages)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;
    // Only builds the request; sending is left to the loop, so the table below can hold POST and
    // GET requests alike.
    const auto post = [&](const QString& path, const QJsonObject& body) { return HttpRequest::post(QUrl(o + path)).withJson(body); };
    // Each entry pairs a description, used in the failure trace, with a request that must be
    // refused. The descriptions are string literals, so keeping bare pointers to them is enough.
    const std::vector<std::pair<const char*, HttpRequest>> errors{
        {"a piece beside its gap", post("/captcha/verify", {{"captcha_id", "none"}, {"x_position", 1}})},
        {"a malformed e-mail", post("/auth", {{"email", "not an address"}})},
        {"a wrong sign-in code", post("/auth/verify", {{"email", "demo@example.org"}, {"token", 111111}})},
        {"a device added without its id", post("/subaccount/add", {{"parent", "demo-account-7"}})},
        {"a domain that is none", post("/app/routing/domains/u1", {{"domain", "not a domain"}, {"outbound", "proxy"}})},
        {"an unknown payment", HttpRequest::get(QUrl(o + "/payment/status/nothing"))},
        {"an unknown promo code", post("/promocode/apply", {{"mac", "dev_a"}, {"promocode", "NOSUCH"}})},
        {"a friend's code that is no number", post("/referalcode/apply", {{"mac", "dev_a"}, {"id", "abc"}})},
    };
    for (const auto& [what, request] : errors) {
        SCOPED_TRACE(what);
        // answerOf gives back a successful body as well, but one without translations, so a
        // request that was wrongly accepted fails the expectations below.
        const QJsonObject body = answerOf(client, request);
        // A missing "translations" turns into an empty object and its texts into empty strings, so
        // the absence is reported as a failed expectation and not as a crash.
        const QJsonObject translations = body.value("translations").toObject();
        EXPECT_FALSE(translations.value("en").toString().isEmpty()) << QJsonDocument(body).toJson().toStdString();
        EXPECT_FALSE(translations.value("ru").toString().isEmpty());
        // The detail has to be the same as the English text, so a reader that knows nothing of
        // translations still gets a message.
        EXPECT_EQ(body.value("detail"), translations.value("en"));
    }

    LogCapture capture;
    ApiConstant::setBaseApiUrl(o);
    // The base address is static state, and a test can leave early; the guard puts it back on
    // whichever way out is taken, so later tests don't call a backend that is gone.
    const auto resetDomain = qScopeGuard([] { ApiConstant::resetForTests(); });
    // The language function given to DioService returns "ru", and that is what makes the Russian
    // text come out of the error below.
    AuthApi auth(std::make_shared<HttpClient>(), std::make_shared<DioService>([] { return QStringLiteral("ru"); }, capture.log));
    EXPECT_EQ(outcomeOf(auth.verifyCode("demo@example.org", "111111")), "dio 400 Неверный код, попробуйте ещё раз.");
}

// A port still held (by the stand-in of a run that is ending) is waited for: the stand-in says so
// and listens once the port is free, instead of giving up at once.
TEST(StandinBackendTest, WaitsForItsPortToComeFree)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(holder.serverPort());
    QProcess standin;
    // Started directly and not through StandinProcess, whose constructor takes the first two lines
    // for addresses; here the notice about the busy port comes first.
    standin.start(QStringLiteral(ZANTO_STANDIN_BACKEND_BINARY), {QStringLiteral("--port"), port});
    QByteArray out;
    // The output is collected across both calls, so text that arrived early isn't lost. The wait
    // also ends when the process does, so the text is looked for once more to tell the two endings
    // apart.
    const auto says = [&](const QByteArray& text) {
        return waitUntil([&] {
            out += standin.readAllStandardOutput();
            return out.contains(text) || standin.state() == QProcess::NotRunning;
        }) && out.contains(text);
    };
    ASSERT_TRUE(says("standin_backend: 127.0.0.1:" + port.toUtf8() + " is in use; waiting for it to come free")) << out.toStdString();
    holder.close();
    EXPECT_TRUE(says("stand-in backend listening on http://127.0.0.1:" + port.toUtf8())) << out.toStdString();
    standin.kill();
    standin.waitForFinished();
}

TEST(StandinBackendTest, QuestsOfferAWheelWithNothingAndEveryRollKindInTurn)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;
    // The callbacks of the wheel's items, kept so that each rolled prize can be checked to be one
    // the wheel offers.
    QStringList callbacks;
    for (const QJsonValue& v : get(client, o + "/quests/available?platform=windows").jsonArray())
        callbacks << QuestsItemModel::fromJson(v.toObject()).callback;
    EXPECT_TRUE(callbacks.contains("nothing"));

    // Status and kind are recorded together, since a roll of nothing has to come with the failure
    // status and the others with success.
    QList<std::pair<QuestsPrizeStatusType, QuestsItemType>> rolls;
    for (int i = 0; i < 4; ++i) {
        const QuestsPrizeModel roll = QuestsPrizeModel::fromJson(get(client, o + "/quests/u1/roll").jsonObject());
        EXPECT_TRUE(callbacks.contains(roll.prize.callback));
        rolls.push_back({roll.status, roll.prize.type});
    }
    using S = QuestsPrizeStatusType;
    using K = QuestsItemType;
    EXPECT_EQ(rolls, (QList<std::pair<S, K>>{{S::success, K::extension}, {S::success, K::discount}, {S::failure, K::nothing},
                                             {S::success, K::discount}}));
    // send() throws on a refusal, so the absence of an exception is the whole check; the body
    // isn't looked at.
    EXPECT_NO_THROW(runTask(client.send(HttpRequest::post(QUrl(o + "/quests/claim/u1/share")))));
}

// Every request the REST clients make is one the stand-in answers, so the demo reaches every
// feature: no call may end in its "not found".
TEST(StandinBackendTest, AnswersEveryCallOfTheRestClients)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    LogCapture capture;
    ApiConstant::setBaseApiUrl(standin.origin);
    const auto resetDomain = qScopeGuard([] { ApiConstant::resetForTests(); });
    auto client = std::make_shared<HttpClient>();
    auto dio = std::make_shared<DioService>([] { return QStringLiteral("en"); }, capture.log);
    AppApi app(client, dio, client, httpClientFactory(HttpClientRole::speedtest));
    AuthApi auth(client, dio);
    IpApi ip(client, dio);
    NotificationsApi notifications(client, dio);
    PaymentApi payment(capture.log, client, dio);
    PromocodeApi promo(client, dio);
    QuestsApi quests(client, dio);
    ServerApi servers(client, dio);
    SubaccountApi subaccounts(client, dio);
    SubscriptionApi subscriptions(client, dio);
    const QString user = QStringLiteral("demo7_device");
    const auto direct = ExceptionOutboundType::direct;
    // Fetched ahead of the table because some calls need a real test configuration or service as
    // an argument. The list must not be empty, as first() is called on it later.
    const QList<ConfigModel> tests = runTask(subscriptions.getAvailableConfigTests());
    ASSERT_FALSE(tests.isEmpty());
    // value(0) gives a default-built model if the list is empty, where first() would need an
    // element to be there.
    const ServiceExceptionModel service = runTask(app.getDefaultExceptionsServices()).value(0);

    // The calls run in the order written, and some lean on earlier ones: second_device is added
    // before it is deleted, and a service is added before the services are cleared. The lambdas
    // capture by reference, so the API objects above must outlive the table.
    const std::vector<std::pair<const char*, std::function<QString()>>> calls{
        {"sendLogs", [&] { return outcomeOf(app.sendLogs(user, "log text")); }},
        {"getExceptionsDomains", [&] { return outcomeOf(app.getExceptionsDomains(user, direct)); }},
        {"getExceptionsServices", [&] { return outcomeOf(app.getExceptionsServices(user, direct)); }},
        {"addExceptionsServices", [&] { return outcomeOf(app.addExceptionsServices(user, {service}, direct)); }},
        {"deleteExceptionsDomain", [&] {
             // The inner coroutine captures nothing and takes what it needs as parameters.
             // Parameters live in the coroutine's frame, while captures would live in the lambda
             // object, a temporary that may be gone when the coroutine resumes. The API itself is
             // passed by reference and outlives the call.
             return outcomeOf([](AppApi& a, QString u) -> QCoro::Task<> {
                 // The deletion takes the id the addition returned, so it always names an entry
                 // that exists.
                 co_await a.deleteExceptionsDomain(u, co_await a.addExceptionsDomain(u, "demo.example", ExceptionOutboundType::proxy));
             }(app, user));
         }},
        {"deleteAllExceptionsServices", [&] { return outcomeOf(app.deleteAllExceptionsServices(user, direct)); }},
        {"deleteAllExceptionsDomains", [&] { return outcomeOf(app.deleteAllExceptionsDomains(user, direct)); }},
        {"getDefaultDnsServers", [&] { return outcomeOf(app.getDefaultDnsServers()); }},
        {"getWebsiteMirrors", [&] { return outcomeOf(app.getWebsiteMirrors()); }},
        {"checkCurrentAppVersion", [&] { return outcomeOf(app.checkCurrentAppVersion()); }},
        {"getFAQList", [&] { return outcomeOf(app.getFAQList("ru")); }},
        {"getCaptchaData", [&] { return outcomeOf(auth.getCaptchaData()); }},
        {"registerUser", [&] { return outcomeOf(auth.registerUser("demo@example.org", user, "Desk", "c1")); }},
        {"verifyCode", [&] { return outcomeOf(auth.verifyCode("demo@example.org", "246810")); }},
        {"getIpCountryCode", [&] { return outcomeOf(ip.getIpCountryCode()); }},
        {"getNotifications", [&] { return outcomeOf(notifications.getNotifications(user)); }},
        {"getSubscriptionPlans", [&] { return outcomeOf(payment.getSubscriptionPlans(user)); }},
        {"getWhiteListPackages", [&] { return outcomeOf(payment.getWhiteListPackages(user)); }},
        {"generatePaymentLink", [&] { return outcomeOf(payment.generatePaymentLink("wl-10gb", true, user, "/freekassa")); }},
        {"generateRussianCardPaymentLink", [&] { return outcomeOf(payment.generateRussianCardPaymentLink("premium30days", false, user)); }},
        {"cancelSubscription", [&] { return outcomeOf(payment.cancelSubscription(user)); }},
        {"verifyPromoCode", [&] { return outcomeOf(promo.verifyPromoCode(user, "GIFT30")); }},
        {"verifyReferralCode", [&] { return outcomeOf(promo.verifyReferralCode(user, 1001)); }},
        {"getQuestList", [&] { return outcomeOf(quests.getQuestList()); }},
        {"getDailyPrizeValue", [&] { return outcomeOf(quests.getDailyPrizeValue(user)); }},
        {"markChallengeAsCompleted", [&] { return outcomeOf(quests.markChallengeAsCompleted(user, QuestChallenge::share)); }},
        {"getServerConfig", [&] { return outcomeOf(servers.getServerConfig(user, tests.first(), "nl-ams")); }},
        {"getAllConfigs", [&] { return outcomeOf(servers.getAllConfigs(user)); }},
        {"getSubaccount", [&] { return outcomeOf(subaccounts.getSubaccount("demo-account-7")); }},
        {"addSubaccount", [&] { return outcomeOf(subaccounts.addSubaccount("demo-account-7", "second_device", "Laptop")); }},
        {"deleteSubaccount", [&] { return outcomeOf(subaccounts.deleteSubaccount("second_device")); }},
        {"checkHasParentSubaccount", [&] { return outcomeOf(subaccounts.checkHasParentSubaccount(user)); }},
        {"getSubscriptionInfo", [&] { return outcomeOf(subscriptions.getSubscriptionInfo(user)); }},
        {"getTrafficInfo", [&] { return outcomeOf(subscriptions.getTrafficInfo(user, true)); }},
        {"getTestConfig", [&] { return outcomeOf(subscriptions.getTestConfig(tests.first().testName, user)); }},
        {"acceptTos", [&] { return outcomeOf(subscriptions.acceptTos(user)); }},
    };
    // outcomeOf gives an error back as text, so one failing call is reported by name and the rest
    // still run.
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), "ok");
    }
    // The messenger relay keeps its answer to itself; asked directly, it is there.
    EXPECT_EQ(runTask(client->send(HttpRequest::post(QUrl(standin.origin + "/telegramproxy/sendMessage"))
                                       .withJson(QJsonObject{{"chat_id", "-1"}, {"text", "t"}})))
                  .statusCode,
              200);
}

// The same code or id is tried again on purpose, so the outcomes depend on what the backend
// remembers of each device.
TEST(StandinBackendTest, PromoCodesGrantTheirDaysOnceAndAFriendsIdIsTakenOnce)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    LogCapture capture;
    ApiConstant::setBaseApiUrl(standin.origin);
    const auto resetDomain = qScopeGuard([] { ApiConstant::resetForTests(); });
    auto client = std::make_shared<HttpClient>();
    PromocodeApi promo(client, std::make_shared<DioService>([] { return QStringLiteral("en"); }, capture.log));
    // Turns both endings into one string: the days granted, as in "30", or the status and detail,
    // as in "404 There is no such promo code. ...". The table can then compare successes and
    // refusals alike.
    const auto apply = [&](const QString& device, const QString& code) {
        try {
            return QString::number(runTask(promo.verifyPromoCode(device, code)));
        } catch (const DioErrorModel& e) {
            return QStringLiteral("%1 %2").arg(e.statusCode).arg(e.detail);
        }
    };
    const auto refer = [&](const QString& device, qint64 id) {
        try {
            return runTask(promo.verifyReferralCode(device, id)) ? QStringLiteral("taken") : QStringLiteral("refused");
        } catch (const DioErrorModel& e) {
            return QStringLiteral("%1 %2").arg(e.statusCode).arg(e.detail);
        }
    };
    // The call is stored and not its result, so nothing is sent until the loop reaches the case.
    struct Case {
        const char* what;
        std::function<QString()> call;
        QString outcome;
    };
    // The order matters: the second GIFT30 is refused because dev_a has already used it, while
    // dev_b still gets its 30 days, so use is counted per device. WEEK7 then shows that one used
    // code doesn't bar another, and 5678 is refused because 1234 was taken.
    const std::vector<Case> cases{
        {"a listed code", [&] { return apply("dev_a", "GIFT30"); }, "30"},
        {"the same code again", [&] { return apply("dev_a", "GIFT30"); }, "400 The promo code has already been applied by the user"},
        {"the same code on another device", [&] { return apply("dev_b", "GIFT30"); }, "30"},
        {"another listed code", [&] { return apply("dev_a", "WEEK7"); }, "7"},
        {"an unknown code", [&] { return apply("dev_a", "NOSUCH"); }, "404 There is no such promo code. Check it and try again."},
        {"a friend's id", [&] { return refer("dev_a", 1234); }, "taken"},
        {"a second friend's id", [&] { return refer("dev_a", 5678); }, "400 User already has a referer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.outcome);
    }
}

// The expected lists are worked out from the list first served, so the test doesn't depend on
// which devices the demo data holds.
TEST(StandinBackendTest, AddedDevicesJoinTheAccountsListAndRemovedOnesLeaveIt)
{
    StandinProcess standin;
    ASSERT_FALSE(standin.origin.isEmpty());
    HttpClient client;
    const QString o = standin.origin;
    const auto devices = [&] {
        QStringList macs;
        for (const QJsonValue& d : get(client, o + "/subaccount/demo-account-7").jsonArray())
            macs << d.toObject().value("mac").toString();
        return macs;
    };
    // There must be at least one device, since the first one is removed further down.
    const QStringList listed = devices();
    ASSERT_FALSE(listed.isEmpty());
    runTask(client.send(HttpRequest::post(QUrl(o + "/subaccount/add"))
                            .withJson(QJsonObject{{"parent", "demo-account-7"}, {"sub_account", "new_device"}, {"device_name", "Laptop"}})));
    // The new device has to stand at the end. With devices a and b listed, the result is a, b,
    // new_device.
    EXPECT_EQ(devices(), listed + QStringList{"new_device"});
    // Removes one device from the demo data and the one just added, so both kinds are seen to go.
    // From a, b, new_device only b is left, which is what listed.mid(1) gives.
    runTask(client.send(HttpRequest::del(QUrl(o + "/subaccount/" + listed.first()))));
    runTask(client.send(HttpRequest::del(QUrl(o + "/subaccount/new_device"))));
    EXPECT_EQ(devices(), listed.mid(1));
}
