#pragma once
// The rewrite of the backend's tunnel-core configuration before an ordinary connect: the core's
// log file and level, the chosen DNS servers and the per-application routing rules. Everything is
// changed through the JSON DOM (names, titles and addresses are JSON values, never text pasted
// into the document), with the key order of the backend's text kept.
//
//   auto config = decodeTunnelConfig(text);          // TypeError unless a JSON object nested
//                                                    // at most kMaxTunnelConfigDepth deep
//   QStringList dropped = applyConfigRewrite(config, rewrite);
//                                                    // TypeError on a missing object; config is
//                                                    // then partly changed: work on a copy
//   QString out = encodeTunnelConfig(config);        // compact, key order kept
//
// DNS addresses are turned into server entries by dnsServerEntries() first, since an address
// with a host needs a name lookup.

#include "data/models/dns_info_model.h"
#include "data/models/exception_model.h"
#include "data/models/exception_outbound_type.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using TunnelConfig = nlohmann::ordered_json;

// One object of dns.servers; keys in this order: tag, type, server, server_port (only when the
// address names a port), path (only for an address with a scheme or host), tls.server_name (only
// when a host name was replaced by its address, so that the server's certificate still matches).
struct DnsServerEntry {
    QString tag;
    QString type;
    QString server;
    std::optional<int> port;
    std::optional<QString> path;
    std::optional<QString> tlsServerName;
    bool operator==(const DnsServerEntry&) const = default;
};

struct AppRoutingRule {
    QString exe;
    ExceptionOutboundType outbound = ExceptionOutboundType::direct;
};

// One rule per application exception of the combined exception list, in list order; domain and
// service exceptions are the backend's to route.
QList<AppRoutingRule> appRoutingRules(const QList<std::shared_ptr<const ExceptionModel>>& exceptions);

struct ConfigRewrite {
    QString logOutput;
    bool isDebugLogging = false; // log.level "debug", else "warning"
    std::optional<QList<DnsServerEntry>> dnsServers; // none: the backend's dns stays as sent
    QList<AppRoutingRule> appRules;                  // in list order
};

// An address of a DNS choice, read as a URI: with a scheme or a host it is a server of that
// scheme on that host (port and path as given); otherwise a plain address sent over UDP.
struct DnsAddress {
    bool isPlain = true;
    QString text;   // the address as given
    QString scheme;
    QString host;
    std::optional<int> port;
    QString path;
};
DnsAddress parseDnsAddress(const QString& address);

// Resolves a host name to its first address (IPv4 or IPv6) as text; throws when it cannot.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    [[nodiscard]] virtual QCoro::Task<QString> firstAddress(QString host) = 0;
};

// The server entries for a DNS choice: tag "local" for the first address and the choice's title
// for every further one. A failed lookup, or a DNS stamp ("sdns://"), fails the whole choice.
[[nodiscard]] QCoro::Task<QList<DnsServerEntry>> dnsServerEntries(DnsInfoModel dns, HostResolver& resolver);

// Lists and objects nested deeper than this (the outermost object counts as 1) make a text "not
// JSON": far beyond any real configuration, and shallow enough for every walk that recurses per
// level on a 1 MiB stack.
inline constexpr int kMaxTunnelConfigDepth = 64;
TunnelConfig decodeTunnelConfig(const QString& text);
QString encodeTunnelConfig(const TunnelConfig& config);

// The core's top-level sections that open local control interfaces or write files at paths they
// name (experimental: the control APIs and the cache file; services): whoever answers the
// configuration call never hands them to the elevated core. Both rewrites drop them first.
inline constexpr const char* kDroppedCoreSections[] = {"experimental", "services"};
// Removes those sections; the names of the ones that were there, in that order.
QStringList dropCoreControlSections(TunnelConfig& config);

// Returns the names of the dropped sections (dropCoreControlSections), for the log.
QStringList applyConfigRewrite(TunnelConfig& config, const ConfigRewrite& rewrite);
// A test configuration is started as the backend sent it, except for the core's log file and
// level (log.output and log.level of the rewrite; a missing log object is added), so that no
// backend value decides where the core writes, and without the dropped sections (returned).
// TypeError when log is not an object.
QStringList applyTestConfigRewrite(TunnelConfig& config, const QString& logOutput, bool isDebugLogging);

// The configuration for the application log: the values of credential fields (ids, UUIDs,
// passwords, keys, tokens, at any depth) replaced by "***". A text that is not JSON, or is nested
// deeper than kMaxTunnelConfigDepth, is not logged at all: it gives a fixed placeholder.
QString maskConfigCredentials(const QString& configText);

// The outbound tag for "always with VPN" rules: the last `proxy-\d+` match among the outbounds'
// tags (only the matched part), "proxy" when none matches.
QString proxyOutboundTag(const TunnelConfig& outbounds);
// "chrome.exe" -> "chrome"; a name without an extension stays as it is.
QString exeWithoutExtension(const QString& exe);
