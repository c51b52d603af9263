// The DNS holder against the fake backend, a real table and a real preference store; only the
// system's name lookup is faked.

#include "presentation/bloc/dns/dns_address_check.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/repositories/dns_repository.h"

#include "fake_resolver.h"
#include "repository_fixture.h"

#include <vector>

namespace {

// Builds the expected value for comparisons; the id stays empty unless the row of the table
// matters.
DnsInfoModel dnsEntry(const QString& title, DnsServerType type, QStringList addresses, std::optional<int> id = std::nullopt)
{
    DnsInfoModel e;
    e.id = id;
    e.title = title;
    e.type = type;
    e.serverList = std::move(addresses);
    return e;
}

// The one answer most tests share: two default addresses and one ad-free address. The expected
// entries below repeat these numbers.
const QByteArray kDnsAnswer = R"({"default":["10.0.0.1","10.0.0.2"],"ad_free":["10.0.1.1"]})";

// Joins a real table and preference store with a fake backend and a resolver that knows one host,
// dns.example. The table's initializer names the base class because the member called table hides
// the base function of that name.
struct DnsCubitTest : RepositoryFixture {
    std::shared_ptr<DnsCustomServersDatabase> table = RepositoryFixture::table<DnsCustomServersDatabase>(
        &DnsCustomServersDatabase::createDnsServersTable);
    std::shared_ptr<DnsStorage> storage = std::make_shared<DnsStorage>(store);
    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>(
        QMap<QString, QString>{{QStringLiteral("dns.example"), QStringLiteral("192.0.2.53")}});
    std::shared_ptr<DnsCubit> cubit;

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        backend.on("GET", "/app/get-dns", FakeAnswer::json(kDnsAnswer));
    }
    // A second call replaces the holder, as a restart of the application would, while the table
    // and the store keep their contents. A reference from an earlier call must not be used after
    // it.
    DnsCubit& make()
    {
        cubit = makeCubit<DnsCubit>(logs.log, storage, std::make_shared<DnsRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), table),
                                    resolver);
        return *cubit;
    }
    // Reads the store anew each time, so a test sees what was really saved and not the holder's
    // state.
    std::optional<DnsInfoModel> stored() { return runTask(storage->getDnsValue()); }
    QList<DnsInfoModel> rows() { return runTask(table->getCustomDnsServers()); }
};

TEST_F(DnsCubitTest, AddressCheckTable)
{
    struct Row {
        const char* address;
        bool valid;
    };
    const std::vector<Row> rows{
        {"1.2.3.4", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.256", false},
        {"a.b.c.d", false},
        {"+1.2.3.4", false},
        {"1.2. 3.4", false},
        {"0x1.2.3.4", false},
        {"1..3.4", false},
        {"0001.2.3.4", false},
        {"https://dns.example/dns-query", true},
        {"tls://dns.example:853", true},
        {"https://dns.example:0/dns-query", false},
        {"https://dns.example:65536", false},
        {"https://nx.invalid/dns-query", false},
        {"https://", false},
        {"https://user@dns.example/dns-query", false},
        {"https://dns.example/dns-query?x=1", false},
        {"https://dns.example/dns-query#x", false},
        {"https://dns.example/\"},{\"x", false},
        {"HTTPS://dns.example", false}, // checked as IPv4
        {"quic://dns.example", false},
        {"sdns://", false},
        {"sdns://AQcAAAAAAAAADjIwOC42Ny4yMjAuMjIw", false}, // no DNSCrypt in the core: refused
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(runTask(isDnsAddressValid(QString::fromUtf8(row.address), *resolver, logs.log)), row.valid);
    }
    // Only three rows may reach the resolver. The IPv4 rows need no lookup, and an address refused
    // for its form, such as port 65536, must be refused before its host is asked for.
    EXPECT_EQ(resolver->asked, (QStringList{"dns.example", "dns.example", "nx.invalid"}));
    EXPECT_TRUE(logs.contains("dns_cubit _checkIsHostReachable Exception: Failed host lookup: 'nx.invalid'"));
}

// Each row stands for one start: what the store holds, whether the backend answers, and what is
// selected and stored afterwards. A stored choice wins over the default, and a failing backend
// must not lose it.
TEST_F(DnsCubitTest, InitTable)
{
    const DnsInfoModel base = dnsEntry("base", DnsServerType::base, {"10.0.0.1", "10.0.0.2"});
    const DnsInfoModel adFree = dnsEntry("base", DnsServerType::adFree, {"10.0.1.1"});
    // The same kind of entry as adFree with an address the backend no longer gives, as an earlier
    // start could have saved it.
    const DnsInfoModel oldAdFree = dnsEntry("base", DnsServerType::adFree, {"10.9.9.9"});
    const DnsInfoModel custom = dnsEntry("Mine", DnsServerType::custom, {"9.9.9.10"});
    struct Row {
        const char* name;
        std::optional<DnsInfoModel> stored;
        // Passed to initDnsValue. A stored ad-free entry stays selected either way, but the
        // ad-blocking flag is set only when this is true.
        bool active;
        bool backendFails;
        std::optional<DnsInfoModel> selected;
        bool adsBlock;
        std::optional<DnsInfoModel> storedAfter;
    };
    const std::vector<Row> rows{
        {"first run", std::nullopt, true, false, base, false, std::nullopt},
        {"stored ad-free, active", adFree, true, false, adFree, true, adFree},
        {"stored ad-free, inactive", adFree, false, false, adFree, false, adFree},
        {"stored old ad-free takes the new addresses", oldAdFree, true, false, adFree, true, adFree},
        {"stored custom", custom, false, false, custom, false, custom},
        {"backend down, nothing stored", std::nullopt, true, true, std::nullopt, false, std::nullopt},
        {"backend down, stored custom", custom, true, true, custom, false, custom},
        {"backend down, stored old ad-free kept", oldAdFree, true, true, oldAdFree, true, oldAdFree},
    };
    // Saved once for all rows, so the custom list has one entry on every start.
    runTask(table->saveCustomDnsServer("Mine", "9.9.9.10"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store outlives the row, so the choice of the previous one has to go first.
        runTask(store->remove(QStringLiteral("dns_value")));
        if (row.stored)
            runTask(storage->saveDnsValue(*row.stored));
        backend.on("GET", "/app/get-dns", row.backendFails ? FakeAnswer::json("{}", 500) : FakeAnswer::json(kDnsAnswer));
        // The log is checked for the absence of the failure line too, and a line left from an
        // earlier row would spoil that.
        logs.log.clearHistory();
        DnsCubit& dns = make();
        int emits = 0;
        QObject::connect(&dns, &CubitBase::stateChanged, [&] { ++emits; });
        runTask(dns.initDnsValue(row.active));

        const DnsState& s = dns.state();
        // The lists, the selection and the flag come in a single change, also when the backend
        // fails, so a listener sees no half-filled state.
        EXPECT_EQ(emits, 1);
        EXPECT_EQ(s.selectedDns, row.selected);
        EXPECT_EQ(s.isAdsBlockEnabled, row.adsBlock);
        EXPECT_EQ(s.baseDns.has_value(), !row.backendFails);
        EXPECT_EQ(s.popularList.size(), 4); // local entries are shown whatever the backend does
        ASSERT_EQ(s.customList.size(), 1);
        EXPECT_EQ(s.customList[0].title, "Mine");
        EXPECT_TRUE(s.customList[0].id.has_value());
        EXPECT_EQ(stored(), row.storedAfter);
        EXPECT_EQ(logs.contains("dns_cubit initDnsValue getDefaultDnsServers "), row.backendFails);
    }
    EXPECT_EQ(make().popularEntries()[2], dnsEntry("cisco", DnsServerType::popular, {"208.67.222.222", "208.67.220.220"}));
}

// First a refused entry, then an accepted one on the same holder. A refusal must leave the table,
// the store and the typed text alone.
TEST_F(DnsCubitTest, AddingChecksBothFieldsThenStoresAndSelects)
{
    DnsCubit& dns = make();
    runTask(dns.initDnsValue(true));

    // Blanks alone count as no name. The address is wrong as well, and both errors must show at
    // once, not just the first one found.
    dns.nameController().setText("  ");
    dns.addressController().setText("1.2.3");
    EXPECT_FALSE(runTask(dns.addUserDns()));
    EXPECT_TRUE(dns.state().isNameError);
    EXPECT_TRUE(dns.state().isAddressError);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(dns.address(), "1.2.3"); // the fields keep their text

    // The blanks around both texts are cut off before the check and the save.
    dns.nameController().setText(" My DoH ");
    dns.addressController().setText(" https://dns.example/dns-query ");
    EXPECT_TRUE(runTask(dns.addUserDns()));
    ASSERT_TRUE(runQueuedWork());
    const DnsInfoModel added = dnsEntry("My DoH", DnsServerType::custom, {"https://dns.example/dns-query"});
    ASSERT_EQ(dns.state().customList.size(), 1);
    EXPECT_EQ(dns.state().customList[0].title, "My DoH");
    // The listed entry must carry the id of its row in the table, since removing it from the table
    // later depends on that id.
    EXPECT_EQ(dns.state().customList[0].id, rows().value(0).id);
    EXPECT_EQ(dns.state().selectedDns, added);
    // The choice may reach the store after addUserDns has returned, so it is polled.
    EXPECT_TRUE(waitUntil([&] { return stored() == added; }));
    // The fields are emptied only after a successful add.
    EXPECT_EQ(dns.name(), QString());
    EXPECT_FALSE(dns.state().isNameError || dns.state().isAddressError);
}

// Removing the selected entry must bring back the default one, in the state and in the store. The
// selection may be a copy restored from the store without a row id, so it has to be recognized
// even when the ids differ.
TEST_F(DnsCubitTest, RemovingAnEntryRemovesOnlyItAndReplacesASelection)
{
    const DnsInfoModel base = dnsEntry("base", DnsServerType::base, {"10.0.0.1", "10.0.0.2"});
    const DnsInfoModel restoredOne = dnsEntry("One", DnsServerType::custom, {"1.1.1.2"}); // as the store gives it back
    struct Row {
        const char* name;
        bool restoreSelection;  // the selection comes from the store, without a row id
        bool removeRestored;    // remove that id-less copy instead of the listed entry
        QStringList rowsAfter;
    };
    // The local name hides the fixture's table, hence this->table below.
    const std::vector<Row> table{
        {"selected in this run", false, false, {"Two"}},
        {"selection restored without id", true, false, {"Two"}},
        {"an entry without id leaves only the screen", true, true, {"One", "Two"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same two entries and no stored choice.
        sql(QStringLiteral("DELETE FROM dns_custom_servers"));
        runTask(this->table->saveCustomDnsServer("One", "1.1.1.2"));
        runTask(this->table->saveCustomDnsServer("Two", "1.1.1.3"));
        runTask(store->remove(QStringLiteral("dns_value")));
        if (row.restoreSelection)
            runTask(storage->saveDnsValue(restoredOne));
        DnsCubit& dns = make();
        runTask(dns.initDnsValue(true));
        // Taken from the list and not built by hand, so it has the id its row got in this turn.
        const DnsInfoModel one = dns.state().customList.value(0);
        if (!row.restoreSelection)
            runTask(dns.setDnsValue(one));

        runTask(dns.removeUserDns(row.removeRestored ? restoredOne : one));
        ASSERT_TRUE(runQueuedWork());
        QStringList titles;
        for (const DnsInfoModel& e : dns.state().customList)
            titles << e.title;
        // Without an id no row can be picked out, so One and Two both stay in the list and the
        // table; only the selection goes back to the default.
        EXPECT_EQ(titles, row.removeRestored ? (QStringList{"One", "Two"}) : (QStringList{"Two"}));
        // The table is read again until it shows the expected rows, as the delete may end later
        // than the change on the screen.
        EXPECT_TRUE(waitUntil([&] {
            QStringList left;
            for (const DnsInfoModel& e : rows())
                left << e.title;
            return left == row.rowsAfter;
        }));
        EXPECT_EQ(dns.state().selectedDns, base);
        EXPECT_TRUE(waitUntil([&] { return stored() == base; }));
    }
}

// setAdsBlockValue takes no argument and flips the flag. On selects the ad-free entry; off selects
// the default one.
TEST_F(DnsCubitTest, AdBlockingSelectsTheAdFreeOrTheDefaultEntry)
{
    const DnsInfoModel base = dnsEntry("base", DnsServerType::base, {"10.0.0.1", "10.0.0.2"});
    const DnsInfoModel adFree = dnsEntry("base", DnsServerType::adFree, {"10.0.1.1"});
    DnsCubit& dns = make();
    runTask(dns.initDnsValue(true));
    // A public entry is chosen first, to show that switching ad blocking off does not return to
    // it.
    runTask(dns.setDnsValue(DnsCubit::popularEntries()[0]));

    runTask(dns.setAdsBlockValue());
    EXPECT_TRUE(dns.state().isAdsBlockEnabled);
    EXPECT_EQ(dns.state().selectedDns, adFree);
    // Compared without waiting: the toggle has to finish saving before its task ends.
    EXPECT_EQ(stored(), adFree);

    runTask(dns.setAdsBlockValue());
    EXPECT_FALSE(dns.state().isAdsBlockEnabled);
    EXPECT_EQ(dns.state().selectedDns, base); // not the public entry chosen before
    EXPECT_EQ(stored(), base);

    // No ad-free entry has loaded: the toggle stays off and nothing changes.
    backend.on("GET", "/app/get-dns", FakeAnswer::json("{}", 500));
    // The new holder starts with the default entry left in the store by the last toggle, and its
    // failed request gives it no ad-free entry.
    DnsCubit& offline = make();
    runTask(offline.initDnsValue(true));
    runTask(offline.setAdsBlockValue());
    EXPECT_FALSE(offline.state().isAdsBlockEnabled);
    EXPECT_EQ(offline.state().selectedDns, base); // the stored choice
    EXPECT_TRUE(logs.contains("dns_cubit setAdsBlockValue error: no ad-free entry has loaded"));
}

} // namespace
