/*
 * Parses the configuration text into a JSON tree, edits that tree in place and writes it back as
 * text. DNS addresses are resolved beforehand by a coroutine into plain entries, so the rewrite
 * itself never waits. The require helpers hand out references into the tree, and throw TypeError
 * where a section is absent or of the wrong kind. Masking for the log parses its own tree from the
 * text and leaves the caller's configuration alone.
 */
#include "data/tunnel/tunnel_config_rewrite.h"

#include "data/models/app_exception_model.h"
#include "foundation/core/app_error.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// The contains() test comes before the index because operator[] on a mutable object would add a
// missing key as null. The result refers into parent, and adding keys to parent can move its
// members, so don't hold the reference across such a change.
TunnelConfig& requireObject(TunnelConfig& parent, const char* key, const char* where)
{
    if (!parent.is_object() || !parent.contains(key) || !parent[key].is_object())
        throw TypeError(QStringLiteral("configuration has no %1 object").arg(QString::fromLatin1(where)));
    return parent[key];
}

TunnelConfig& requireArray(TunnelConfig& parent, const char* key, const char* where)
{
    if (!parent.is_object() || !parent.contains(key) || !parent[key].is_array())
        throw TypeError(QStringLiteral("configuration has no %1 list").arg(QString::fromLatin1(where)));
    return parent[key];
}

// The ordered JSON type keeps keys in the order of these assignments. An optional without a value
// leaves its key out altogether instead of writing null.
TunnelConfig dnsServerObject(const DnsServerEntry& e)
{
    TunnelConfig o = TunnelConfig::object();
    o["tag"] = utf8(e.tag);
    o["type"] = utf8(e.type);
    o["server"] = utf8(e.server);
    if (e.port)
        o["server_port"] = *e.port;
    if (e.path)
        o["path"] = utf8(*e.path);
    if (e.tlsServerName)
        o["tls"] = TunnelConfig::object({{"server_name", utf8(*e.tlsServerName)}});
    return o;
}

} // namespace

QList<AppRoutingRule> appRoutingRules(const QList<std::shared_ptr<const ExceptionModel>>& exceptions)
{
    QList<AppRoutingRule> rules;
    // The cast gives null for exceptions of another kind, and for a null pointer, so both are
    // skipped.
    for (const auto& exception : exceptions)
        if (const auto* app = dynamic_cast<const AppExceptionModel*>(exception.get()))
            rules << AppRoutingRule{app->exe(), app->outbound()};
    return rules;
}

DnsAddress parseDnsAddress(const QString& address)
{
    DnsAddress a;
    a.text = address;
    const QUrl url(address);
    if (url.scheme().isEmpty() && url.host().isEmpty())
        return a;
    a.isPlain = false;
    a.scheme = url.scheme();
    a.host = url.host();
    if (url.port() >= 0)
        a.port = url.port();
    a.path = url.path();
    return a;
}

// The choice is taken by value so that it outlives the suspensions; the resolver is a reference
// and must live until the task ends. Addresses are looked up one after another, which keeps the
// entries in list order.
QCoro::Task<QList<DnsServerEntry>> dnsServerEntries(DnsInfoModel dns, HostResolver& resolver)
{
    QList<DnsServerEntry> entries;
    for (const QString& address : dns.serverList) {
        DnsServerEntry e;
        // The first address must carry this exact tag, since applyConfigRewrite() names "local" as
        // dns.final.
        e.tag = entries.isEmpty() ? QStringLiteral("local") : dns.title;
        const DnsAddress a = parseDnsAddress(address);
        if (a.isPlain) {
            e.type = QStringLiteral("udp");
            e.server = a.text;
        } else {
            if (a.scheme == QStringLiteral("sdns"))
                throw Exception(QStringLiteral("a DNS stamp has no host to look up: %1").arg(address));
            e.type = a.scheme;
            e.server = co_await resolver.firstAddress(a.host);
            e.port = a.port;
            e.path = a.path;
            if (QHostAddress(a.host).isNull())
                e.tlsServerName = a.host;
        }
        entries << e;
    }
    co_return entries;
}

namespace {

// The text as JSON, or a discarded value when it is not JSON or is nested deeper than
// kMaxTunnelConfigDepth. The library parses without recursion and never builds the part below the
// limit, so nothing that recurses per level (its copies, dump(), the masking) meets a deeper value.
TunnelConfig parseBounded(const QString& text)
{
    bool isTooDeep = false;
    // The outermost object starts at depth 0, so 64 nested levels (depths 0 to 63) pass and the
    // 65th, at depth 64, sets the flag. From then on the callback refuses everything.
    const TunnelConfig::parser_callback_t limit = [&isTooDeep](int depth, TunnelConfig::parse_event_t event, TunnelConfig&) {
        // depth: the number of lists and objects around the one that starts.
        if ((event == TunnelConfig::parse_event_t::object_start || event == TunnelConfig::parse_event_t::array_start)
            && depth >= kMaxTunnelConfigDepth)
            isTooDeep = true;
        return !isTooDeep;
    };
    // The last argument turns exceptions off: a syntax error yields a discarded value. What the
    // callback refuses is left out without counting as an error, so the flag has to be tested
    // separately.
    TunnelConfig config = TunnelConfig::parse(text.toStdString(), limit, false);
    if (isTooDeep)
        return TunnelConfig(TunnelConfig::value_t::discarded);
    return config;
}

} // namespace

TunnelConfig decodeTunnelConfig(const QString& text)
{
    TunnelConfig config = parseBounded(text);
    if (config.is_discarded())
        throw TypeError(QStringLiteral("configuration is not JSON"));
    if (!config.is_object())
        throw TypeError(QStringLiteral("configuration is not a JSON object"));
    return config;
}

QString encodeTunnelConfig(const TunnelConfig& config)
{
    // Indent -1 writes a single line and false keeps non-ASCII characters unescaped. The replace
    // handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(config.dump(-1, ' ', false, TunnelConfig::error_handler_t::replace));
}

namespace {
void setLog(TunnelConfig& log, const QString& output, bool isDebugLogging)
{
    log["output"] = utf8(output);
    log["level"] = isDebugLogging ? "debug" : "warning";
}
} // namespace

QStringList dropCoreControlSections(TunnelConfig& config)
{
    QStringList dropped;
    for (const char* section : kDroppedCoreSections)
        if (config.is_object() && config.erase(section) > 0)
            dropped << QString::fromLatin1(section);
    return dropped;
}

QStringList applyTestConfigRewrite(TunnelConfig& config, const QString& logOutput, bool isDebugLogging)
{
    const QStringList dropped = dropCoreControlSections(config);
    // Only an absent log is created. One that is present as null or a string passes this test and
    // makes requireObject() throw.
    if (!config.contains("log"))
        config["log"] = TunnelConfig::object();
    setLog(requireObject(config, "log", "log"), logOutput, isDebugLogging);
    return dropped;
}

QStringList applyConfigRewrite(TunnelConfig& config, const ConfigRewrite& rewrite)
{
    const QStringList dropped = dropCoreControlSections(config);
    setLog(requireObject(config, "log", "log"), rewrite.logOutput, rewrite.isDebugLogging);

    if (rewrite.dnsServers) {
        TunnelConfig& dns = requireObject(config, "dns", "dns");
        TunnelConfig servers = TunnelConfig::array();
        for (const DnsServerEntry& e : *rewrite.dnsServers)
            servers.push_back(dnsServerObject(e));
        dns["servers"] = std::move(servers);
        dns["final"] = "local";
    }

    // Without application rules, route and outbounds are not looked at, so a configuration lacking
    // them is still accepted.
    if (!rewrite.appRules.isEmpty()) {
        TunnelConfig& route = requireObject(config, "route", "route");
        TunnelConfig& rules = requireArray(route, "rules", "route.rules");
        const QString proxyTag = proxyOutboundTag(requireArray(config, "outbounds", "outbounds"));
        for (const AppRoutingRule& r : rewrite.appRules) {
            TunnelConfig rule = TunnelConfig::object();
            rule["process_name"] = TunnelConfig::array({utf8(r.exe), utf8(exeWithoutExtension(r.exe))});
            rule["outbound"] = r.outbound == ExceptionOutboundType::proxy ? utf8(proxyTag) : std::string("direct");
            // Each rule goes to the front: application rules A and B with a backend rule X end up
            // as B, A, X, so they all precede the backend's own.
            rules.insert(rules.begin(), std::move(rule));
        }
    }
    return dropped;
}

namespace {

// Whole-key, case-sensitive comparison: "password" matches, while "Password" and "password_hint"
// do not.
bool isCredentialKey(const std::string& key)
{
    static const char* const keys[] = {"uuid", "id", "password", "private_key", "public_key", "pre_shared_key",
                                       "peer_public_key", "short_id", "key", "psk", "auth", "auth_str", "token",
                                       "secret", "obfs_password", "username", "user"};
    for (const char* k : keys)
        if (key == k)
            return true;
    return false;
}

void maskCredentials(TunnelConfig& node)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // Only text and numbers are replaced here; an object under one of these keys is walked
            // instead, so that the credential keys inside it are masked. The recursion is bounded
            // because the tree comes from parseBounded().
            if (isCredentialKey(it.key()) && (it->is_string() || it->is_number()))
                *it = "***";
            else
                maskCredentials(*it);
        }
    } else if (node.is_array()) {
        for (auto& element : node)
            maskCredentials(element);
    }
}

} // namespace

QString maskConfigCredentials(const QString& configText)
{
    TunnelConfig config = parseBounded(configText);
    if (config.is_discarded())
        return QStringLiteral("<configuration that is not JSON>");
    maskCredentials(config);
    return encodeTunnelConfig(config);
}

QString proxyOutboundTag(const TunnelConfig& outbounds)
{
    static const QRegularExpression numbered(QStringLiteral("proxy-\\d+"));
    QString tag = QStringLiteral("proxy");
    if (!outbounds.is_array())
        return tag;
    for (const auto& outbound : outbounds) {
        // get<std::string>() throws on a value of another type, so outbounds without a text tag
        // are passed over.
        if (!outbound.is_object() || !outbound.contains("tag") || !outbound["tag"].is_string())
            continue;
        const QRegularExpressionMatch m = numbered.match(QString::fromStdString(outbound["tag"].get<std::string>()));
        if (m.hasMatch())
            tag = m.captured(0);
    }
    return tag;
}

QString exeWithoutExtension(const QString& exe)
{
    const qsizetype dot = exe.lastIndexOf(QLatin1Char('.'));
    // Zero is excluded as well as -1 (no dot), so ".profile" is not cut down to an empty name.
    // Only the last extension goes: "app.setup.exe" gives "app.setup".
    return dot > 0 ? exe.left(dot) : exe;
}
