#pragma once
// The kind of a DNS entry, in the order the DNS screen shows the kinds. Stored and read by name.

#include <QString>

#include <optional>

enum class DnsServerType { base, adFree, popular, custom };

inline QString dnsServerTypeName(DnsServerType type)
{
    switch (type) {
    case DnsServerType::base: return QStringLiteral("base");
    case DnsServerType::adFree: return QStringLiteral("adFree");
    case DnsServerType::popular: return QStringLiteral("popular");
    case DnsServerType::custom: return QStringLiteral("custom");
    }
    return QStringLiteral("base");
}

// "adFree", "popular" and "custom" give those kinds; any other text, or none, gives base.
inline DnsServerType dnsServerTypeFromName(const std::optional<QString>& name)
{
    if (name == QStringLiteral("adFree"))
        return DnsServerType::adFree;
    if (name == QStringLiteral("popular"))
        return DnsServerType::popular;
    if (name == QStringLiteral("custom"))
        return DnsServerType::custom;
    return DnsServerType::base;
}
