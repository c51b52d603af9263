// The tunnel configuration from the backend: decoded, rewritten as for an ordinary connect and as
// for a configuration check, encoded, and masked for the log. What the decode takes must survive
// the whole road, and an encoded configuration must decode to the same text again.
#include "fuzz_growth.h"
#include "fuzz_support.h"

#include "data/tunnel/tunnel_config_rewrite.h"

const fuzz::Growth fuzz::kGrowth{};

namespace {

ConfigRewrite fullRewrite()
{
    ConfigRewrite r;
    r.logOutput = QStringLiteral("C:\\Zanto\\xray.log");
    r.dnsServers = QList<DnsServerEntry>{{QStringLiteral("local"), QStringLiteral("https"), QStringLiteral("94.140.14.14"), 443,
                                          QStringLiteral("/dns-query"), QStringLiteral("dns.adguard.com")},
                                         {QStringLiteral("AdGuard"), QStringLiteral("udp"), QStringLiteral("1.1.1.1"), {}, {}, {}}};
    r.appRules = {{QStringLiteral("chrome.exe"), ExceptionOutboundType::direct}, {QStringLiteral("a.b.exe"), ExceptionOutboundType::proxy}};
    return r;
}

void checkEncoded(const TunnelConfig& config)
{
    const QString text = encodeTunnelConfig(config);
    QString again;
    fuzz::require(fuzz::refusedOrDone([&] { again = encodeTunnelConfig(decodeTunnelConfig(text)); }));
    fuzz::require(again == text);
    (void)maskConfigCredentials(text);
}

} // namespace

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    (void)maskConfigCredentials(text);
    TunnelConfig config;
    if (!fuzz::refusedOrDone([&] { config = decodeTunnelConfig(text); }))
        return 0;
    checkEncoded(config);
    (void)proxyOutboundTag(config.contains("outbounds") ? config["outbounds"] : TunnelConfig());

    TunnelConfig connect = config;
    if (fuzz::refusedOrDone([&] { applyConfigRewrite(connect, fullRewrite()); }))
        checkEncoded(connect);
    TunnelConfig check = config;
    if (fuzz::refusedOrDone([&] { applyTestConfigRewrite(check, QStringLiteral("xray.log"), true); }))
        checkEncoded(check);
    return 0;
}
