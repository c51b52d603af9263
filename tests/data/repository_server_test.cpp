/*
 * Checks the server list, its cache, the configurations per tag and the last selected server as
 * ServerRepository delivers them, against a scripted backend and SQLite tables. A fetched list is
 * marked by plan, stored under the current user id and read back from the cache. make() builds a
 * new repository over the same tables and preferences, so a second call in a test acts as a
 * restart: stored data stays, state in memory is gone. An id has to be saved before a request,
 * because it is part of the path.
 */
#include "repository_fixture.h"

#include "data/repositories/server_catalogue.h"
#include "data/repositories/server_repository.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// backendAvailable becomes is_available in the answer; tests set it against the outcome expected
// from the plan, to show which of the two decides. The location also names the flag file in the
// icon address.
QJsonObject serverJson(const QString& name, const QString& location, const QString& type, bool backendAvailable)
{
    return QJsonObject{{"name", name},          {"location", location},
                       {"ip", "10.0.0.1"},      {"distance", 1},
                       {"speed", 5},            {"server_type", type},
                       {"icon", "https://cdn.example/flags/" + location + ".svg"},
                       {"is_available", backendAvailable}};
}

// With no callback the answer has no "plan" key at all, which is how the tests express a user
// without a plan.
QByteArray answer(const std::optional<QString>& planCallback, const QJsonArray& servers)
{
    QJsonObject o{{"id", 1}, {"status", "active"}, {"exp_date", 100}, {"server_time", 50},
                  {"applied_promocode", false}, {"servers", servers}};
    if (planCallback)
        o.insert("plan", QJsonObject{{"name", QJsonObject{{"en", "Plan"}}}, {"callback", *planCallback},
                                     {"period", 30}, {"price", 10}});
    return QJsonDocument(o).toJson();
}

QStringList names(const QList<ServerModel>& servers)
{
    QStringList out;
    for (const ServerModel& s : servers)
        out << s.name;
    return out;
}

struct ServerRepositoryTest : RepositoryFixture {
    std::shared_ptr<SubscriptionServersDatabase> serversDb =
        table<SubscriptionServersDatabase>(&SubscriptionServersDatabase::createServersTable);
    std::shared_ptr<ServersConfigDatabase> configDb =
        table<ServersConfigDatabase>(&ServersConfigDatabase::createServerConfigTable);
    std::shared_ptr<SelectedServerStorage> selected = std::make_shared<SelectedServerStorage>(logs.log, store);

    std::unique_ptr<ServerRepository> make()
    {
        return std::make_unique<ServerRepository>(
            logs.log, std::make_shared<ServerApi>(client, dio), deviceInfo, serversDb, selected,
            std::make_shared<IconLoaderService>(logs.log), std::make_shared<SubscriptionApi>(client, dio), configDb,
            std::make_shared<SpeedtestStorage>(store));
    }
};

TEST(ServerCatalogue, AvailabilityFollowsThePlanOnly)
{
    using P = PlanCallbackType;
    const std::optional<P> none;
    struct Row {
        std::optional<P> plan;
        P server;
        bool available;
    };
    // A server is available when its tier is not above that of the plan, in the order simple,
    // premium, legend. A premium plan therefore opens simple and premium servers but not legend
    // ones. Having no plan gives the same results as simple, and demo servers are open in each
    // case listed. The demo plan is checked against premium and legend servers only, and both are
    // refused.
    const std::vector<Row> rows{
        {none, P::simple, true},       {none, P::premium, false},       {none, P::legend, false},       {none, P::demo, true},
        {P::simple, P::simple, true},  {P::simple, P::premium, false},  {P::simple, P::legend, false},  {P::simple, P::demo, true},
        {P::premium, P::simple, true}, {P::premium, P::premium, true},  {P::premium, P::legend, false}, {P::premium, P::demo, true},
        {P::legend, P::simple, true},  {P::legend, P::premium, true},   {P::legend, P::legend, true},   {P::legend, P::demo, true},
        {P::demo, P::premium, false},  {P::demo, P::legend, false},
    };
    for (const Row& row : rows) {
        // Names the pair in a failure message, which would otherwise show just true against false.
        SCOPED_TRACE(planCallbackTypeName(row.server).toStdString() + " on " +
                     (row.plan ? planCallbackTypeName(*row.plan).toStdString() : std::string("no plan")));
        EXPECT_EQ(serverAvailableForPlan(row.server, row.plan), row.available);
    }
}

TEST_F(ServerRepositoryTest, FreshListIsMarkedByPlanAndReplacesOnlyThisUsersCache)
{
    runTask(deviceInfo->saveDeviceId("device-1"));
    // Another user's row is stored first, so that a save which emptied the whole table would be
    // noticed at the end.
    runTask(serversDb->saveServers("someone-else", {ServerModel::fromJson(serverJson("Other", "us", "simple", true))}));
    // The backend's flags are false, false, true, while a premium plan must give true, true,
    // false. Each flag is the opposite of the expected one, so passing the backend's value through
    // would fail on all three. The callback "premium365days" is what selects the premium tier.
    backend.on("GET", "/subscription/device-1",
               FakeAnswer::json(answer("premium365days", {serverJson("Basic", "de", "simple", false),
                                                          serverJson("Gold", "nl", "premium", false),
                                                          serverJson("Top", "fr", "legend", true)})));
    auto repository = make();
    const QList<ServerModel> list = runTask(repository->getServers());
    ASSERT_EQ(names(list), (QStringList{"Basic", "Gold", "Top"}));
    EXPECT_EQ((QList<bool>{list[0].isAvailable, list[1].isAvailable, list[2].isAvailable}), (QList<bool>{true, true, false}));

    // The answer carries an address ending in flags/de.svg, but the model must hold the Base64
    // text of the flag in the application's own resources.
    QFile flag(":/assets/flags/de.svg");
    ASSERT_TRUE(flag.open(QIODevice::ReadOnly));
    EXPECT_EQ(list[0].icon, QString::fromLatin1(flag.readAll().toBase64()));

    EXPECT_EQ(names(runTask(repository->getCachedServers())), (QStringList{"Basic", "Gold", "Top"}));
    EXPECT_EQ(names(runTask(serversDb->getCachedServers("someone-else"))), QStringList{"Other"});
    // The full id never reaches the log.
    for (const QString& line : logs.messages())
        EXPECT_FALSE(line.contains("device-1")) << line.toStdString();
}

TEST_F(ServerRepositoryTest, FailedFetchOrFailedSaveLeavesTheCacheAsItWas)
{
    runTask(deviceInfo->saveAccountId("acc"));
    backend.on("GET", "/subscription/acc", FakeAnswer::json(answer(std::nullopt, {serverJson("Old", "de", "simple", true)})));
    auto repository = make();
    runTask(repository->getServers());

    // The same path now answers with an error, while the cache still holds "Old" from the first
    // fetch.
    backend.on("GET", "/subscription/acc", FakeAnswer::json(R"({"detail":"down"})", 500));
    // The failure is both thrown to the caller and logged. The cached list is not a silent
    // substitute: the caller has to ask for it separately.
    EXPECT_THROW(runTask(repository->getServers()), DioErrorModel);
    EXPECT_TRUE(errorLines().last().startsWith("server_repository getServers error: ")) << errorLines().last().toStdString();
    EXPECT_EQ(names(runTask(repository->getCachedServers())), QStringList{"Old"});

    // A list that cannot be stored whole is a failure, never a shortened catalogue.
    backend.on("GET", "/subscription/acc",
               FakeAnswer::json(answer(std::nullopt, {serverJson("New1", "fr", "simple", true),
                                                      serverJson("bad", "nl", "simple", true)})));
    // The trigger refuses only the row named 'bad', the second of the two, so the save breaks
    // after it has begun. In SQLite, ABORT undoes just the statement that hit it. Finding "Old"
    // alone afterwards therefore needs the earlier steps of the save, such as removing old rows or
    // inserting New1, to be rolled back as well.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON servers WHEN NEW.name = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(runTask(repository->getServers()), SqliteError);
    EXPECT_EQ(names(runTask(repository->getCachedServers())), QStringList{"Old"});
}

TEST_F(ServerRepositoryTest, ConfigurationsAreCachedPerTagUntilTheFirstObjectWithoutOutbounds)
{
    runTask(deviceInfo->saveDeviceId("d"));
    // The first object has a tagged outbound, the second has no outbounds, the third would be
    // valid again. Reading stops at the second, so DE-1 is stored and NL-1 is not, although its
    // own object is well formed.
    backend.on("GET", "/xray-subscription/d",
               FakeAnswer::json(R"([{"outbounds":[{"tag":"DE-1","type":"vless"}]},)"
                                R"({"log":{}},)"
                                R"({"outbounds":[{"tag":"NL-1"}]}])"));
    auto repository = make();
    // The broken object does not make this call throw; it shows only as the single error line
    // checked below.
    runTask(repository->getAllConfigs());

    const QString de = runTask(repository->getCachedServerConfig("DE-1"));
    // Parses the cached text before comparing, so its spacing and key order do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(de.toUtf8()).object().value("outbounds").toArray().first().toObject().value("tag"),
              QJsonValue("DE-1"));
    EXPECT_EQ(runTask(repository->getCachedServerConfig("NL-1")), QString());
    // An unknown tag gives an empty text without an error line, so the log still holds just the
    // one from the broken object.
    EXPECT_EQ(runTask(repository->getCachedServerConfig("missing")), QString());
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith("server_repository getXraySubscription error: "));

    // Without the table the read itself fails. The caller again gets an empty text, as for an
    // unknown tag, and only the new error line tells the two cases apart.
    sql("DROP TABLE servers_config");
    EXPECT_EQ(runTask(repository->getCachedServerConfig("DE-1")), QString());
    EXPECT_TRUE(errorLines().last().startsWith("server_repository getCachedServerConfig error: "));
}

TEST_F(ServerRepositoryTest, LastSelectedServerAndQuickConnect)
{
    const ServerModel stored = ServerModel::fromJson(serverJson("Germany", "de", "simple", true));
    const ServerModel whiteList = ServerModel::fromJson(serverJson("WhiteList CH", "ch", "simple", true));
    {
        auto repository = make();
        // Nothing has been saved yet, so this is the default: quick connect counts as selected
        // until false is stored.
        EXPECT_TRUE(runTask(repository->getIsQuickConnectSelected()));
        runTask(repository->saveIsQuickConnectSelected(false));
        EXPECT_FALSE(runTask(repository->getIsQuickConnectSelected()));

        runTask(repository->saveLastSelectedServer(stored));
        runTask(repository->saveLastSelectedServer(whiteList));
        // Within one run the latest selection is returned, even though this server is not the one
        // a restart will bring back.
        EXPECT_EQ(runTask(repository->getLastSelectedServer())->name, "WhiteList CH");
    }
    {
        auto restarted = make();
        // A new repository knows only what was stored. That is the first selection, so choosing
        // the second server neither was stored nor overwrote it.
        EXPECT_EQ(runTask(restarted->getLastSelectedServer())->name, "Germany");
        runTask(restarted->removeLastSelectedServer());
        // Removal clears the stored server, but this instance goes on returning the one it has
        // already read. Only the fresh instance below finds nothing.
        EXPECT_EQ(runTask(restarted->getLastSelectedServer())->name, "Germany");
    }
    EXPECT_FALSE(runTask(make()->getLastSelectedServer()));
}

} // namespace

namespace {

TEST_F(ServerRepositoryTest, AConfigurationRequestCarriesTheStoredBestTestConfigurationUnlessToldNot)
{
    runTask(deviceInfo->saveDeviceId("dev"));
    backend.on("GET", "/credentials/dev/nl", FakeAnswer::text(R"({"log":{}})"));
    ConfigModel best;
    best.testName = "reality-443";
    best.lbLocation = "fi";
    best.protocol = "vless";
    best.sni = "a.example";
    best.port = 443;
    auto repository = make();
    // The order of the calls matters: the first is made before a best configuration exists, the
    // second after it is stored, the third with it stored but declined by the false argument.
    runTask(repository->getServerConfig("nl"));
    // Written through a separate storage object; the repository sees it because both work on the
    // same preference store, and it reads the value at request time, not when built.
    runTask(SpeedtestStorage(store).saveBestConfig(best));
    runTask(repository->getServerConfig("nl"));
    runTask(repository->getServerConfig("nl", false));

    const QList<FakeRequest> asked = backend.requestsTo("/credentials/dev/nl");
    ASSERT_EQ(asked.size(), 3);
    EXPECT_FALSE(asked[0].query.hasQueryItem("lb_location"));
    EXPECT_EQ(asked[1].query.queryItemValue("lb_location"), "fi");
    EXPECT_EQ(asked[1].query.queryItemValue("sni"), "a.example");
    EXPECT_EQ(asked[1].query.queryItemValue("port"), "443");
    EXPECT_FALSE(asked[2].query.hasQueryItem("lb_location"));
    // Declining the test configuration drops only its own parameters; the format still goes with
    // the request.
    EXPECT_EQ(asked[2].query.queryItemValue("format"), "singbox-json-v2");
}

} // namespace
