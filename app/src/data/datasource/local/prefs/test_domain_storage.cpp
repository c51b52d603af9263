/*
 * Saves, clears and reads one optional text.
 */
#include "data/datasource/local/prefs/test_domain_storage.h"

QCoro::Task<std::optional<QString>> TestDomainStorage::getTestDomain()
{
    auto store = co_await preferences();
    co_return store->getString(kKey);
}

QCoro::Task<> TestDomainStorage::saveTestDomain(std::optional<QString> domain)
{
    auto store = co_await preferences();
    // Tests whether a domain was passed, not what it contains.
    if (domain)
        co_await store->setString(kKey, *domain);
    else
        co_await store->remove(kKey);
}
