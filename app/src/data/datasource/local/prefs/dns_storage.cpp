/*
 * Each save replaces the stored entry; a read tells an absent entry from a broken one, since the
 * first gives no value and the second throws.
 */
#include "data/datasource/local/prefs/dns_storage.h"

QCoro::Task<> DnsStorage::saveDnsValue(DnsInfoModel dns)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kDnsValue, dns.toJsonString());
}

QCoro::Task<std::optional<DnsInfoModel>> DnsStorage::getDnsValue()
{
    auto prefs = co_await preferences();
    const auto text = prefs->getString(kDnsValue);
    if (!text)
        co_return std::nullopt;
    co_return DnsInfoModel::fromJson(decodeObject(kDnsValue, *text));
}
