/*
 * Checks how a backend configuration is turned into the one the core is started with, and how DNS
 * addresses become server entries for it. The usual path is decodeTunnelConfig, one of the two
 * rewrites, then encodeTunnelConfig, with the result compared as text, so key order counts as well
 * as content. DNS choices pass through dnsServerEntries and a fake resolver before the rewrite
 * sees them. Further tables cover tag choice, missing parts, nesting depth and address parsing,
 * and the last test uses the system's own resolver.
 */
#include "data/tunnel/host_resolver.h"
#include "data/tunnel/tunnel_config_rewrite.h"

#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

#include "async_test.h"
#include "demo_data.h"
#include "fake_resolver.h"
#include "tunnel_fakes.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The looked-up address ends in .15 while the plain AdGuard address in the table below ends in
// .14, so the expected text shows which of them came from a lookup. The IPv6 literal maps to
// itself, so its entry is the same whether or not it is looked up.
const QMap<QString, QString> kKnownHosts{{QStringLiteral("dns.adguard.com"), QStringLiteral("94.140.14.15")},
                                        {QStringLiteral("2606:4700::1111"), QStringLiteral("2606:4700::1111")}};

// The backend's configuration as it comes (keys deliberately not in alphabetical order).
const QString kBackend = QStringLiteral(
    R"({"log":{"disabled":false,"level":"info","timestamp":true},)"
    R"("dns":{"servers":[{"tag":"remote","type":"https","server":"8.8.8.8"}],"final":"remote","strategy":"ipv4_only"},)"
    R"("inbounds":[{"type":"tun","tag":"tun-in","interface_name":"tun0"}],)"
    R"("outbounds":[{"type":"direct","tag":"direct"},{"type":"vless","tag":"proxy-1","uuid":"u-1"},{"type":"vless","tag":"xx proxy-2 yy"}],)"
    R"("route":{"rules":[{"protocol":"dns","action":"hijack-dns"}],"final":"proxy-1"}})");

// In memory each separator is one backslash. The expected texts are raw strings holding JSON,
// where the same separator is written as two.
const QString kLogPath = QStringLiteral("C:\\Program Files\\Zanto VPN\\xray.log");

// Builds the expected text around the three parts that may change; the rest must come out as in
// kBackend. rulesPart goes in front of the backend's own rule and has to bring its trailing comma,
// so an empty one leaves that rule alone in the list. Passing all three parts to one arg() call
// fills the places in a single pass, so a percent sign inside a part is not taken for a
// placeholder.
QString rewritten(const QString& logPart, const QString& dnsPart, const QString& rulesPart)
{
    return QStringLiteral(R"({"log":%1,"dns":%2,)"
                          R"("inbounds":[{"type":"tun","tag":"tun-in","interface_name":"tun0"}],)"
                          R"("outbounds":[{"type":"direct","tag":"direct"},{"type":"vless","tag":"proxy-1","uuid":"u-1"},{"type":"vless","tag":"xx proxy-2 yy"}],)"
                          R"("route":{"rules":[%3{"protocol":"dns","action":"hijack-dns"}],"final":"proxy-1"}})")
        .arg(logPart, dnsPart, rulesPart);
}

TEST(TunnelConfigRewriteTest, GoldenTable)
{
    const QString warningLog = QStringLiteral(R"({"disabled":false,"level":"warning","timestamp":true,"output":"C:\\Program Files\\Zanto VPN\\xray.log"})");
    const QString debugLog = QStringLiteral(R"({"disabled":false,"level":"debug","timestamp":true,"output":"C:\\Program Files\\Zanto VPN\\xray.log"})");
    const QString backendDns = QStringLiteral(R"({"servers":[{"tag":"remote","type":"https","server":"8.8.8.8"}],"final":"remote","strategy":"ipv4_only"})");
    // The direct rule comes first although the table below gives the proxy app first, so the order
    // of the rules does not follow the order of the input. Each app is matched with and without
    // its extension. The proxy outbound is "proxy-2", cut out of the tag "xx proxy-2 yy".
    const QString appRules = QStringLiteral(R"({"process_name":["chrome.exe","chrome"],"outbound":"direct"},)"
                                            R"({"process_name":["Telegram Desktop.exe","Telegram Desktop"],"outbound":"proxy-2"},)");

    DnsInfoModel plain;
    plain.title = QStringLiteral("Cloudflare");
    plain.serverList = {QStringLiteral("1.1.1.1")};
    // One address of each kind: a host name without a port, a host name with one, a plain address,
    // and an IPv6 literal in brackets with a port. The quotes in the title check that it is
    // escaped when it becomes a tag.
    DnsInfoModel mixed;
    mixed.title = QStringLiteral("AdGuard \"quoted\"");
    mixed.serverList = {QStringLiteral("https://dns.adguard.com/dns-query"), QStringLiteral("tls://dns.adguard.com:853"),
                        QStringLiteral("94.140.14.14"), QStringLiteral("https://[2606:4700::1111]:8443/dns-query")};

    struct Row {
        const char* name;
        std::optional<DnsInfoModel> dns;
        bool withApps;
        bool debug;
        QString expected;
    };
    // The first server gets the tag "local", which "final" points to; the others share the title
    // as their tag. A host name is replaced by its address and kept in tls.server_name, while the
    // IPv6 literal needs no such name. server_port appears where the address gave a port, and a
    // plain address becomes a udp entry without a path. The tls address has no path, so its path
    // is an empty string.
    const QString mixedDns = QStringLiteral(
        R"({"servers":[{"tag":"local","type":"https","server":"94.140.14.15","path":"/dns-query","tls":{"server_name":"dns.adguard.com"}},)"
        R"({"tag":"AdGuard \"quoted\"","type":"tls","server":"94.140.14.15","server_port":853,"path":"","tls":{"server_name":"dns.adguard.com"}},)"
        R"({"tag":"AdGuard \"quoted\"","type":"udp","server":"94.140.14.14"},)"
        R"({"tag":"AdGuard \"quoted\"","type":"https","server":"2606:4700::1111","server_port":8443,"path":"/dns-query"}],)"
        R"("final":"local","strategy":"ipv4_only"})");
    const std::vector<Row> rows{
        {"no DNS choice, no apps", std::nullopt, false, false, rewritten(warningLog, backendDns, {})},
        {"no DNS choice, apps", std::nullopt, true, false, rewritten(warningLog, backendDns, appRules)},
        {"one plain address", plain, false, true,
         rewritten(debugLog, QStringLiteral(R"({"servers":[{"tag":"local","type":"udp","server":"1.1.1.1"}],"final":"local","strategy":"ipv4_only"})"), {})},
        {"mixed addresses and apps", mixed, true, false, rewritten(warningLog, mixedDns, appRules)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeResolver resolver(kKnownHosts);
        ConfigRewrite rewrite;
        rewrite.logOutput = kLogPath;
        rewrite.isDebugLogging = row.debug;
        // Without a DNS choice dnsServers stays unset, and the backend's dns section has to come
        // through unchanged.
        if (row.dns)
            rewrite.dnsServers = runTask(dnsServerEntries(*row.dns, resolver));
        if (row.withApps)
            rewrite.appRules = {{QStringLiteral("Telegram Desktop.exe"), ExceptionOutboundType::proxy},
                                {QStringLiteral("chrome.exe"), ExceptionOutboundType::direct}};
        TunnelConfig config = decodeTunnelConfig(kBackend);
        applyConfigRewrite(config, rewrite);
        EXPECT_EQ(encodeTunnelConfig(config), row.expected);
    }
}

TEST(TunnelConfigRewriteTest, ATestConfigurationGetsOnlyTheLogFileAndLevel)
{
    struct Row {
        const char* name;
        QString config;
        bool debug;
        QString expected;
    };
    // A key that exists keeps its place and a new one goes to the end. In the first row "level"
    // changes where it stands and "output" is added after "timestamp"; in the second it is the
    // other way round. Without a log object one is added as the last key, with "output" before
    // "level".
    const std::vector<Row> rows{
        {"as the backend sent it", kBackend, false,
         QString(kBackend).replace(QStringLiteral(R"({"disabled":false,"level":"info","timestamp":true})"),
                                   QStringLiteral(R"({"disabled":false,"level":"warning","timestamp":true,"output":"C:\\Program Files\\Zanto VPN\\xray.log"})"))},
        {"a backend log file is replaced", QStringLiteral(R"({"log":{"output":"C:\\Windows\\System32\\x.dll"},"outbounds":[]})"), true,
         QStringLiteral(R"({"log":{"output":"C:\\Program Files\\Zanto VPN\\xray.log","level":"debug"},"outbounds":[]})")},
        {"no log object", QStringLiteral(R"({"outbounds":[]})"), false,
         QStringLiteral(R"({"outbounds":[],"log":{"output":"C:\\Program Files\\Zanto VPN\\xray.log","level":"warning"}})")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TunnelConfig config = decodeTunnelConfig(row.config);
        applyTestConfigRewrite(config, kLogPath, row.debug);
        EXPECT_EQ(encodeTunnelConfig(config), row.expected);
    }
    // A missing log is created, but a log of another type is refused and not overwritten.
    TunnelConfig notAnObject = decodeTunnelConfig(QStringLiteral(R"({"log":"x"})"));
    EXPECT_THROW(applyTestConfigRewrite(notAnObject, kLogPath, false), TypeError);
}

// The core's control APIs, its cache file and its services never reach the elevated core from
// whoever answered the configuration call, through either rewrite; the same names further down
// are the outbounds' own and stay, and so do the stand-in's configurations, which carry neither.
TEST(TunnelConfigRewriteTest, TheCoresControlSectionsAreDroppedByBothRewrites)
{
    // These pieces are members without the outer braces, so the rows can join them in front of or
    // behind the backend's own keys.
    const QString experimental = QStringLiteral(
        R"("experimental":{"clash_api":{"external_controller":"127.0.0.1:9090","secret":""},)"
        R"("cache_file":{"enabled":true,"path":"C:\\Windows\\System32\\x.dll"},"v2ray_api":{"listen":"0.0.0.0:8080"}})");
    const QString services = QStringLiteral(R"("services":[{"type":"ssm-api","listen":"0.0.0.0","listen_port":6666}])");
    // kBackend without its opening brace, ready to follow other members.
    const QString tail = kBackend.sliced(1);
    struct Row {
        const char* name;
        QString config;
        QString without;
        QStringList dropped;
    };
    // The same two names one level down, inside an outbound. The row expects them to stay and the
    // list of dropped names to be empty.
    const QString nestedNames = QStringLiteral(R"({"log":{},"outbounds":[{"tag":"a","experimental":1,"services":[]}]})");
    // In the "both" row services stands before experimental in the document, yet the expected list
    // names experimental first. The returned names follow a fixed order, not that of the document.
    const std::vector<Row> rows{
        {"experimental", QLatin1Char('{') + experimental + QLatin1Char(',') + tail, kBackend, {QStringLiteral("experimental")}},
        {"services at the end", kBackend.chopped(1) + QLatin1Char(',') + services + QLatin1Char('}'), kBackend, {QStringLiteral("services")}},
        {"both", QLatin1Char('{') + services + QLatin1Char(',') + experimental + QLatin1Char(',') + tail, kBackend,
         {QStringLiteral("experimental"), QStringLiteral("services")}},
        {"the names inside an outbound", nestedNames, nestedNames, {}},
        {"the stand-in's configuration", QJsonDocument(demoAnswer(QStringLiteral("/credentials/*/*")).toObject()).toJson(),
         QJsonDocument(demoAnswer(QStringLiteral("/credentials/*/*")).toObject()).toJson(), {}},
        {"the stand-in's test configuration",
         QJsonDocument(demoAnswer(QStringLiteral("/connectivity-check/test-config/*/*")).toObject()).toJson(),
         QJsonDocument(demoAnswer(QStringLiteral("/connectivity-check/test-config/*/*")).toObject()).toJson(), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Guards the rows built from demo answers: one without a log section would not be a real
        // configuration to compare. A failure here ends the whole test, not just the row.
        ASSERT_TRUE(decodeTunnelConfig(row.without).contains("log"));
        TunnelConfig connect = decodeTunnelConfig(row.config);
        TunnelConfig expected = decodeTunnelConfig(row.without);
        EXPECT_EQ(applyConfigRewrite(connect, ConfigRewrite{kLogPath}), row.dropped);
        // The expected side goes through the same rewrite, so the log changes are equal on both
        // sides and the dropped sections are the one difference being tested.
        applyConfigRewrite(expected, ConfigRewrite{kLogPath});
        EXPECT_EQ(encodeTunnelConfig(connect), encodeTunnelConfig(expected));

        // Decoded again because the first rewrite has already changed both documents, and a second
        // one on them would find nothing left to drop.
        TunnelConfig check = decodeTunnelConfig(row.config);
        expected = decodeTunnelConfig(row.without);
        EXPECT_EQ(applyTestConfigRewrite(check, kLogPath, false), row.dropped);
        applyTestConfigRewrite(expected, kLogPath, false);
        EXPECT_EQ(encodeTunnelConfig(check), encodeTunnelConfig(expected));
    }
}

TEST(TunnelConfigRewriteTest, ProxyTagIsTheLastNumberedProxyTagAmongTheOutbounds)
{
    struct Row {
        const char* outbounds;
        const char* tag;
    };
    // "Last" means position, not the highest number: proxy-2 followed by proxy-1 gives proxy-1.
    // The match may sit inside a longer tag, so "a proxy-12 b" gives proxy-12. With no numbered
    // tag, an outbound without a tag, or an empty list, the answer is plain "proxy".
    const std::vector<Row> rows{
        {R"([{"tag":"direct"},{"tag":"proxy-1"},{"tag":"proxy-2"}])", "proxy-2"},
        {R"([{"tag":"proxy-2"},{"tag":"proxy-1"},{"tag":"direct"}])", "proxy-1"},
        {R"([{"tag":"a proxy-12 b"},{"tag":"proxy"}])", "proxy-12"},
        {R"([{"tag":"direct"},{"tag":"proxy"},{"type":"block"}])", "proxy"},
        {R"([])", "proxy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outbounds);
        EXPECT_EQ(proxyOutboundTag(TunnelConfig::parse(row.outbounds)), QString::fromLatin1(row.tag));
    }
    // Just the last extension is cut, so dots inside the name stay, and a name without one is
    // returned as it is.
    EXPECT_EQ(exeWithoutExtension(QStringLiteral("my.app.exe")), QStringLiteral("my.app"));
    EXPECT_EQ(exeWithoutExtension(QStringLiteral("noext")), QStringLiteral("noext"));
}

TEST(TunnelConfigRewriteTest, MissingPiecesAndUnusableAddressesFail)
{
    DnsInfoModel choice;
    choice.title = QStringLiteral("X");
    choice.serverList = {QStringLiteral("1.1.1.1")};
    const QList<AppRoutingRule> apps{{QStringLiteral("a.exe"), ExceptionOutboundType::proxy}};
    struct Row {
        const char* name;
        QString config;
        bool withDns;
        bool withApps;
    };
    // Each row lacks, or has in the wrong type, one part that its rewrite has to write into or
    // read from. Outbounds are needed with apps because a proxy rule takes its tag from them.
    // Unlike the test rewrite, this one does not create a missing log.
    const std::vector<Row> rows{
        {"no log", QStringLiteral(R"({"dns":{},"route":{"rules":[]},"outbounds":[]})"), false, false},
        {"log is not an object", QStringLiteral(R"({"log":"x"})"), false, false},
        {"no dns with a DNS choice", QStringLiteral(R"({"log":{},"route":{"rules":[]},"outbounds":[]})"), true, false},
        {"no route rules with apps", QStringLiteral(R"({"log":{},"route":{},"outbounds":[]})"), false, true},
        {"no outbounds with apps", QStringLiteral(R"({"log":{},"route":{"rules":[]}})"), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigRewrite rewrite;
        if (row.withDns)
            rewrite.dnsServers = QList<DnsServerEntry>{{QStringLiteral("local"), QStringLiteral("udp"), QStringLiteral("1.1.1.1"), {}, {}}};
        if (row.withApps)
            rewrite.appRules = apps;
        TunnelConfig config = decodeTunnelConfig(row.config);
        EXPECT_THROW(applyConfigRewrite(config, rewrite), TypeError);
    }
    // The same pieces are not needed when nothing is to be written into them.
    TunnelConfig onlyLog = decodeTunnelConfig(QStringLiteral(R"({"log":{}})"));
    // With no DNS choice and no apps, the log object is enough.
    EXPECT_NO_THROW(applyConfigRewrite(onlyLog, ConfigRewrite{}));

    // Empty text, a list at the top level and text that is cut off all fail while decoding, before
    // a rewrite can see them.
    EXPECT_THROW(decodeTunnelConfig(QString()), TypeError);
    EXPECT_THROW(decodeTunnelConfig(QStringLiteral("[1,2]")), TypeError);
    EXPECT_THROW(decodeTunnelConfig(QStringLiteral("{\"log\":")), TypeError);

    FakeResolver resolver(kKnownHosts);
    for (const char* address : {"sdns://AQcAAAAAAAAADjIwOC42Ny4yMjAuMjIw", "https://unknown.example/dns-query"}) {
        SCOPED_TRACE(address);
        DnsInfoModel bad;
        bad.title = QStringLiteral("Bad");
        // The first address is usable, so this shows that one bad address fails the whole choice
        // and is not skipped. The check of resolver.asked after the loop also shows that the plain
        // address was not looked up.
        bad.serverList = {QStringLiteral("1.1.1.1"), QString::fromLatin1(address)};
        EXPECT_THROW(runTask(dnsServerEntries(bad, resolver)), AppError);
    }
    EXPECT_EQ(resolver.asked, QStringList{QStringLiteral("unknown.example")}); // a stamp is never looked up
}

// {"log":{},"x":...} whose lists or objects are nested `levels` deep, the outermost object counted.
QString nested(int levels, bool lists)
{
    // The outermost object is one level, so levels - 1 pairs are added. For example, 2 levels of
    // lists give {"log":{},"x":["secret"]}.
    const QString open = lists ? QStringLiteral("[") : QStringLiteral("{\"id\":");
    const QString close = lists ? QStringLiteral("]") : QStringLiteral("}");
    return QStringLiteral(R"({"log":{},"x":)") + open.repeated(levels - 1) + QStringLiteral("\"secret\"")
        + close.repeated(levels - 1) + QStringLiteral("}");
}

TEST(TunnelConfigRewriteTest, ADocumentNestedDeeperThanTheLimitIsNotJson)
{
    // The rows below are written for a limit of 64: 64 levels must pass and 65 must fail. If the
    // limit changes, the rows have to change with it.
    ASSERT_EQ(kMaxTunnelConfigDepth, 64);
    // 100'000 levels must end in the same ordinary error as 65, not in a stack that runs out.
    const std::vector<std::pair<int, bool>> rows{{63, true}, {64, true}, {65, false}, {100'000, false}};
    for (const bool lists : {true, false}) {
        for (const auto& [levels, accepted] : rows) {
            SCOPED_TRACE(QStringLiteral("%1 levels of %2").arg(levels).arg(lists ? "lists" : "objects").toStdString());
            const QString text = nested(levels, lists);
            const QString masked = maskConfigCredentials(text);
            if (!accepted) {
                // Caught by hand and not with EXPECT_THROW, because the text of the error is
                // checked too.
                try {
                    decodeTunnelConfig(text);
                    ADD_FAILURE() << "decoded";
                } catch (const TypeError& e) {
                    EXPECT_EQ(e.text(), QStringLiteral("configuration is not JSON"));
                }
                // Text that is too deep is masked just like text that is not JSON at all, so
                // nothing of its content shows in the result.
                EXPECT_EQ(masked, maskConfigCredentials(QStringLiteral("{")));
                continue;
            }
            TunnelConfig config = decodeTunnelConfig(text);
            applyConfigRewrite(config, ConfigRewrite{kLogPath});
            // Runs on the result of the first rewrite, so a document at the limit has to pass
            // through both before it is encoded.
            applyTestConfigRewrite(config, kLogPath, true);
            const QString out = encodeTunnelConfig(config);
            // The part after the last quote is the run of closing brackets. Finding it unchanged
            // after "secret" shows that the deepest value and all the levels around it survived.
            EXPECT_TRUE(out.endsWith(QStringLiteral(R"("secret")") + text.sliced(text.lastIndexOf(QLatin1Char('"')) + 1)));
            EXPECT_EQ(masked.contains(QStringLiteral("secret")), lists); // an object's "id" is a credential
        }
    }
}

TEST(TunnelConfigRewriteTest, AddressesWithoutSchemeOrHostArePlain)
{
    struct Row {
        const char* address;
        bool plain;
        const char* scheme;
        const char* host;
        std::optional<int> port;
    };
    // A plain address leaves scheme and host empty, so callers have to use the address text
    // itself. The colons of a bare IPv6 address are taken neither for a scheme nor for a port. The
    // port is set when it is written out; https without one gives no value, not 443.
    const std::vector<Row> rows{
        {"8.8.8.8", true, "", "", std::nullopt},
        {"2606:4700::1111", true, "", "", std::nullopt},
        {"dns.google", true, "", "", std::nullopt},
        {"https://dns.google/dns-query", false, "https", "dns.google", std::nullopt},
        {"https://1.1.1.1:8443/dns-query", false, "https", "1.1.1.1", 8443},
        {"tls://1.1.1.1:853", false, "tls", "1.1.1.1", 853},
        {"quic://dns.adguard.com", false, "quic", "dns.adguard.com", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        const DnsAddress a = parseDnsAddress(QString::fromLatin1(row.address));
        EXPECT_EQ(a.isPlain, row.plain);
        EXPECT_EQ(a.scheme, QString::fromLatin1(row.scheme));
        EXPECT_EQ(a.host, QString::fromLatin1(row.host));
        EXPECT_EQ(a.port, row.port);
    }
}

} // namespace

TEST(SystemHostResolverTest, ALookupGivesTheFirstAddressOrFailsInItsTime)
{
    // The timings are shared by the whole process, so the reset at the end keeps this limit from
    // reaching later tests.
    timings().hostLookupTimeout = std::chrono::milliseconds(2000);
    SystemHostResolver resolver(Clock::current());
    const QString local = runTask(resolver.firstAddress(QStringLiteral("localhost")));
    // Which address family comes first for localhost depends on the machine, so both loopback
    // addresses are accepted.
    EXPECT_TRUE(local == QStringLiteral("127.0.0.1") || local == QStringLiteral("::1")) << local.toStdString();
    // Either the resolver answers that the name does not exist or the lookup runs out of time.
    EXPECT_THROW(runTask(resolver.firstAddress(QStringLiteral("no-such-host.invalid"))), Exception);
    Timings::reset();
}
