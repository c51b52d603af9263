/*
 * Keeps two values in two stores: the last working domain in the user's preference store, and the
 * sheet domain list in a store file under the private folder. The reads and saves first await
 * userPreferences, which starts removing a list left in the user's store; the list operations then
 * go on to cache.
 */
#include "data/datasource/local/prefs/api_domain_storage.h"

#include "foundation/core/app_error.h"
#include "foundation/core/owner_only.h"

#include <QDir>

ApiDomainStorage::ApiDomainStorage(QString privateFolder, std::shared_ptr<PreferenceStore> store, LogHub* log)
    : BaseStorage(std::move(store)), privateFolder_(std::move(privateFolder)), log_(log)
{
}

QString ApiDomainStorage::cacheFilePath() const { return QDir(privateFolder_).filePath(kCacheFileName); }

QCoro::Task<std::shared_ptr<PreferenceStore>> ApiDomainStorage::userPreferences()
{
    auto store = co_await preferences();
    // Once the key is gone, later calls start no removal.
    if (store->contains(kCachedSheetDomains))
        finishInBackground(store->remove(kCachedSheetDomains), QStringLiteral("api_domain_storage remove ") + kCachedSheetDomains, log_);
    co_return store;
}

std::shared_ptr<PreferenceStore> ApiDomainStorage::cache()
{
    // Opened at first use and then kept, so reads and saves of the list share one store object.
    if (!cache_)
        cache_ = PreferenceStore::open(cacheFilePath());
    return cache_;
}

QCoro::Task<std::optional<QString>> ApiDomainStorage::getLastWorkingDomain()
{
    auto store = co_await userPreferences();
    co_return store->getString(kLastWorkingDomain);
}

QCoro::Task<> ApiDomainStorage::saveLastWorkingDomain(QString domain)
{
    auto store = co_await userPreferences();
    co_await store->setString(kLastWorkingDomain, domain);
}

QCoro::Task<std::optional<QStringList>> ApiDomainStorage::getCachedSheetDomains()
{
    // Awaited only for the clean-up it starts; the list itself comes from the cache file.
    co_await userPreferences();
    co_return cache()->getStringList(kCachedSheetDomains);
}

QCoro::Task<> ApiDomainStorage::saveCachedSheetDomains(QStringList domains)
{
    co_await userPreferences();
    // Made (or made owner-only again) before the store writes into it, so that the file and the
    // save's temporary copy are born owner-only.
    QString why;
    if (!makeOwnerOnlyFolder(privateFolder_, &why))
        throw Exception(why);
    co_await cache()->setStringList(kCachedSheetDomains, domains);
}
