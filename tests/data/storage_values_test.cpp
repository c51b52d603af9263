/*
 * Checks that values saved through the preference storages can be read back by new storage
 * objects, mostly after the store has been opened again from its file. A case saves through some
 * storages, calls reopen(), which flushes pending writes and puts a new store into the fixture,
 * and then builds storages on that store. Reads meant to see the file therefore have to come after
 * reopen(). Other cases write broken or unusual text with storeFile(), or let several writes
 * overlap.
 */
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"

#include "storage_fixture.h"

#include <QJsonDocument>

namespace {

// The English translation is "WL", yet the first test expects "Switzerland" as the English name
// and isWhiteList to be set. This server therefore covers the case where the shown name is not
// taken straight from name_translations.
ServerModel whiteListServer()
{
    return ServerModel::fromJson(QJsonDocument::fromJson(R"({"name": "whitelist-1", "location": "ch", "ip": "10.0.0.1",
        "distance": 12, "speed": 90, "icon": "https://cdn.example/ch.svg", "server_type": "premium",
        "name_translations": {"en": "WL", "ru": "БС"}})").object());
}

} // namespace

TEST_F(StorageFixture, ModelsComeBackFromTheirStoredJson)
{
    SelectedServerStorage servers(capture.log, store);
    const ServerModel server = whiteListServer();
    runTask(servers.saveLastSelectedServer(server));

    DnsStorage dnsStorage(store);
    DnsInfoModel dns;
    dns.id = 7;
    dns.title = QStringLiteral("Mine");
    dns.type = DnsServerType::custom;
    dns.serverList = {QStringLiteral("https://dns.example/dns-query")};
    runTask(dnsStorage.saveDnsValue(dns));

    SpeedtestStorage speedtest(store);
    runTask(speedtest.saveBestConfig(ConfigModel{"t1", "nl", "vless", "sni.example", 443}));

    // reopen() also replaces the fixture's store, so the DNS and speedtest reads below see the
    // reopened file without a second call.
    const auto back = runTask(SelectedServerStorage(capture.log, reopen()).getLastSelectedServer());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, server);
    EXPECT_TRUE(back->isWhiteList);
    EXPECT_EQ(back->getLocalizedName(QStringLiteral("en")), QStringLiteral("Switzerland"));
    EXPECT_EQ(back->type, PlanCallbackType::premium);
    EXPECT_TRUE(capture.contains(QStringLiteral("selected_server_storage getLastSelectedServer ServerModel(name: whitelist-1")));

    const auto dnsBack = runTask(DnsStorage(store).getDnsValue());
    ASSERT_TRUE(dnsBack);
    EXPECT_EQ(*dnsBack, dns);
    EXPECT_EQ(dnsBack->title, QStringLiteral("Mine"));
    // The id is not stored: 7 went in and nothing came back. The equality check above passes all
    // the same, so comparing two DNS models leaves the id out.
    EXPECT_EQ(dnsBack->id, std::nullopt);

    const auto config = runTask(SpeedtestStorage(store).getBestConfig());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->sni, QStringLiteral("sni.example"));
    EXPECT_EQ(config->port, 443);
}

TEST_F(StorageFixture, NoValueRemovesTheKey)
{
    SpeedtestStorage speedtest(store);
    SubscriptionStorage subscription(store);
    SelectedServerStorage servers(capture.log, store);
    runTask(speedtest.saveBestConfig(ConfigModel{"t1", "nl", "vless", "sni.example", 443}));
    runTask(subscription.saveTestServerTime(1'767'225'600));
    runTask(servers.saveLastSelectedServer(whiteListServer()));
    EXPECT_EQ(runTask(subscription.getTestServerTime()), 1'767'225'600);

    // Saving nullopt is how these two storages remove a value; the selected server has its own
    // remove call.
    runTask(speedtest.saveBestConfig(std::nullopt));
    runTask(subscription.saveTestServerTime(std::nullopt));
    runTask(servers.removeLastSelectedServer());
    EXPECT_FALSE(runTask(speedtest.getBestConfig()));
    EXPECT_EQ(runTask(subscription.getTestServerTime()), std::nullopt);
    EXPECT_FALSE(runTask(servers.getLastSelectedServer()));
    EXPECT_TRUE(capture.contains(QStringLiteral("selected_server_storage getLastSelectedServer no selected server")));
    // An empty key list shows that the keys are gone from the file, not kept there with a null or
    // empty value.
    EXPECT_TRUE(reopen()->keys().isEmpty());
}

TEST_F(StorageFixture, StoredJsonThatDoesNotDecodePassesTheFailureOn)
{
    // Three ways to fail: text that is cut off, an object without the fields a DNS choice needs,
    // and a list where an object is expected. All three must surface as TypeError and not as "no
    // value".
    storeFile(R"({"selectedServer": "{\"name\": ", "dns_value": "{\"title\": \"x\"}", "best_config_name": "[1]"})");
    EXPECT_THROW(runTask(SelectedServerStorage(capture.log, store).getLastSelectedServer()), TypeError);
    EXPECT_THROW(runTask(DnsStorage(store).getDnsValue()), TypeError);
    EXPECT_THROW(runTask(SpeedtestStorage(store).getBestConfig()), TypeError);
}

TEST_F(StorageFixture, DateTextsReadBackAndUnreadableTextIsNoValue)
{
    const QDateTime shown(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    PopupStorage popup(store);
    IsFirstRunStorage firstRun(store);
    runTask(popup.saveRatingPopupShownDate(shown));
    runTask(firstRun.setFirstUseDate(shown));
    // The text has no zone offset and the milliseconds are padded to three digits, so 89 ms is
    // written as .089.
    EXPECT_EQ(store->getString("rating_popup_shown_date"), QStringLiteral("2026-03-04T05:06:07.089"));
    EXPECT_EQ(runTask(PopupStorage(reopen()).getRatingPopupShownDate()), shown);
    EXPECT_EQ(runTask(IsFirstRunStorage(store).getFirstUseDate()), shown);

    // Unlike broken JSON, an unreadable date gives no value and does not throw. Six fraction
    // digits are accepted and cut to milliseconds: .089123 reads as 89 ms and equals the date
    // above.
    storeFile(R"({"rating_popup_shown_date": "yesterday", "is_first_date": "2026-03-04T05:06:07.089123"})");
    EXPECT_EQ(runTask(PopupStorage(store).getRatingPopupShownDate()), std::nullopt);
    EXPECT_EQ(runTask(IsFirstRunStorage(store).getFirstUseDate()), shown);
}

TEST_F(StorageFixture, WritesSurviveTheNextRun)
{
    // The same clock serves the saves and the later reads, so stored times can be compared with
    // nowMs() exactly.
    ManualClock clock;
    {
        VpnStorage vpn(clock, store);
        ThemeStorage theme(store);
        AppVersionStorage appVersion(clock, store);
        PopupStorage popup(store);
        IsFirstRunStorage firstRun(store);
        runTask(vpn.saveStartSessionTime()); // does not wait for the save
        EXPECT_EQ(runTask(vpn.getStartSessionTime()), clock.nowMs());
        runTask(theme.saveCurrentTheme(1));
        runTask(appVersion.saveTestAppVersion());
        runTask(appVersion.saveUpdateAppDate());
        runTask(popup.saveNewUserPopupShown());
        runTask(popup.saveAuthPopupShownDate(1'767'225'600));
        runTask(firstRun.saveIsFirstRun());
    }
    // Called for its effect: it flushes the pending writes, among them the session time whose save
    // was not awaited, and the reads below use the new store.
    reopen();
    EXPECT_EQ(runTask(VpnStorage(clock, store).getStartSessionTime()), clock.nowMs());
    EXPECT_EQ(runTask(ThemeStorage(store).getCurrentTheme()), 1);
    EXPECT_EQ(runTask(AppVersionStorage(clock, store).getTestAppVersion()), QStringLiteral("1.8.0"));
    EXPECT_EQ(runTask(AppVersionStorage(clock, store).getUpdateAppDate()), clock.nowMs());
    EXPECT_TRUE(runTask(PopupStorage(store).isNewUserPopupShown()));
    EXPECT_EQ(runTask(PopupStorage(store).getAuthPopupShownDate()), 1'767'225'600);
    EXPECT_EQ(runTask(IsFirstRunStorage(store).getIsFirstRun()), false);

    VpnStorage vpn(clock, store);
    runTask(vpn.removeStartSessionTime());
    EXPECT_EQ(runTask(vpn.getStartSessionTime()), std::nullopt);
    EXPECT_EQ(runTask(VpnStorage(clock, reopen()).getStartSessionTime()), std::nullopt);
}

TEST_F(StorageFixture, OverlappingIncrementsLoseNoCount)
{
    VpnStorage vpn(Clock::current(), store);
    std::vector<QCoro::Task<>> running;
    // A QCoro task starts running when it is created, so the increments can overlap before whenAll
    // waits for them. If they all read 0 before one of them wrote, the count would end at 1 and
    // not 3.
    for (int i = 0; i < 3; ++i)
        running.push_back(vpn.incrementVpnConnectCount());
    running.push_back(vpn.incrementVpnDisconnectCount());
    runTask(whenAll(std::move(running)));
    EXPECT_EQ(runTask(VpnStorage(Clock::current(), reopen()).getVpnConnectCount()), 3);
    EXPECT_EQ(store->getInt("vpn_disconnect_count"), 1);
}
