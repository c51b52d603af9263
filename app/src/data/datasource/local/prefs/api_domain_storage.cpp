#include "data/datasource/local/prefs/api_domain_storage.h"

QCoro::Task<std::optional<QString>> ApiDomainStorage::getLastWorkingDomain()
{
    auto store = co_await preferences();
    co_return store->getString(kLastWorkingDomain);
}

QCoro::Task<> ApiDomainStorage::saveLastWorkingDomain(QString domain)
{
    auto store = co_await preferences();
    co_await store->setString(kLastWorkingDomain, domain);
}

QCoro::Task<std::optional<QStringList>> ApiDomainStorage::getCachedSheetDomains()
{
    auto store = co_await preferences();
    co_return store->getStringList(kCachedSheetDomains);
}

QCoro::Task<> ApiDomainStorage::saveCachedSheetDomains(QStringList domains)
{
    auto store = co_await preferences();
    co_await store->setStringList(kCachedSheetDomains, domains);
}
