/*
 * Saves models through the real SQLite tables and reads them back: a server, a subscription
 * answer, an app exception and a DNS entry, then one cached server row that no model can be built
 * from. Most writes are started without awaiting and the read after them is awaited, so the
 * results depend on operations running in the order they were issued. Both tests finish on the
 * error log, which stays empty on the good path and gets one line for the bad row.
 */
#include "database_fixture.h"

#include "foundation/core/async.h"

#include <QJsonArray>

namespace {

using DatabaseModels = DatabaseFixture;

TEST_F(DatabaseModels, ServersSubscriptionsAppsAndDnsRoundTripThroughTheirTables)
{
    AppTables tables(logs.log, program);
    // The names bind by position, so they have to follow the member order of AppTables.
    auto& [servers, info, configs, dns, apps] = tables;
    runDetached(tables.createAll());

    ServerModel de = ServerModel::fromJson(QJsonObject{{"name", "Germany"}, {"location", "de"}, {"ip", "1.2.3.4"},
                                                       {"distance", 3}, {"speed", 40}, {"server_type", "legend"},
                                                       {"icon", "PHN2Zy8+"}, {"name_translations", QJsonObject{{"ru", "Германия"}}}});
    de.isAvailable = false;
    runDetached(servers.saveServers("u", {de}));
    const QList<ServerModel> cached = runTask(servers.getCachedServers("u"));
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].toJson(), de.toJson());

    const auto answer = SubscriptionInfoModel::fromJson(QJsonObject{
        {"id", qint64(5'000'000'000)}, {"status", "active"}, {"exp_date", 2000}, {"server_time", 1500}, {"applied_promocode", true},
        {"plan", QJsonObject{{"name", QJsonObject{{"en", "Year"}}}, {"callback", "premium365days"}, {"period", 365},
                             {"price", qint64(4'000'000'000)}}},
        {"servers", QJsonArray{de.toJson()}}});
    runDetached(info.saveSubscriptionInfo("u", answer));
    const auto row = runTask(info.getCachedSubscriptionInfo("u"));
    ASSERT_TRUE(row);
    const SubscriptionInfoModel back = SubscriptionInfoModel::fromJson(*row);
    EXPECT_EQ(back.id, 5'000'000'000); // ids and prices beyond 32 bits come back whole
    EXPECT_EQ(back.serverTime, 1500);
    EXPECT_TRUE(back.appliedPromocode);
    ASSERT_TRUE(back.plan);
    EXPECT_EQ(back.plan->toJson(), answer.plan->toJson());
    EXPECT_EQ(back.plan->price, 4'000'000'000);
    // The answer went in with one server, but the subscription table has no column for servers, so
    // the row gives none back.
    EXPECT_FALSE(back.servers);

    // The first byte is above 0x7F: the icon compares equal only if it is kept as bytes and not as
    // text.
    const AppExceptionModel app("Browser", "browser.exe", ExceptionOutboundType::proxy, QByteArray("\x89PNG", 4));
    runDetached(apps.saveAppException(app, ExceptionOutboundType::proxy));
    const QList<AppExceptionModel> saved = runTask(apps.getSavedApps(ExceptionOutboundType::proxy));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].icon(), app.icon());
    EXPECT_EQ(saved[0].outbound(), ExceptionOutboundType::proxy);
    EXPECT_TRUE(runTask(apps.getSavedApps(ExceptionOutboundType::direct)).isEmpty());

    const qint64 id = runTask(dns.saveCustomDnsServer("Mine", "tls://dns.example"));
    const QList<DnsInfoModel> entries = runTask(dns.getCustomDnsServers());
    ASSERT_EQ(entries.size(), 1);
    // The save returns a 64-bit row id while the model holds an optional int, hence the narrowing.
    EXPECT_EQ(entries[0].id, std::optional<int>(int(id)));
    EXPECT_EQ(entries[0].type, DnsServerType::custom);
    EXPECT_FALSE(entries[0].description);
    EXPECT_EQ(entries[0].serverList, QStringList{"tls://dns.example"});
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

TEST_F(DatabaseModels, CachedServerRowThatDoesNotParseFailsTheReadAndLogs)
{
    SubscriptionServersDatabase servers(logs.log, program);
    runTask(servers.createServersTable());
    // Raw SQL can leave columns out. The read throws on this row instead of skipping it.
    sql("INSERT INTO servers (account_id, name, location) VALUES ('u', 'broken', 'x')");
    EXPECT_THROW(runTask(servers.getCachedServers("u")), TypeError);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith("SQL ERROR getCachedServers: ")) << errorLines()[0].toStdString();
}

} // namespace
