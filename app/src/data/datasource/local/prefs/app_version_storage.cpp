/*
 * Keeps a version text, an update time and a test version under separate keys of the preference
 * store. Each method awaits the store and then does a single read, write or removal. The writers
 * wait for the operation to finish, so a failure in the store reaches their caller.
 */
#include "data/datasource/local/prefs/app_version_storage.h"

#include "foundation/core/clock.h"

QCoro::Task<> AppVersionStorage::savePreviousAppVersion(QString version)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kLastShownVersion, version);
}

QCoro::Task<std::optional<QString>> AppVersionStorage::getPreviousAppVersion()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kLastShownVersion);
}

QCoro::Task<> AppVersionStorage::saveUpdateAppDate()
{
    auto prefs = co_await preferences();
    // The clock is read after the store has arrived, so any wait for the store is included in the
    // time.
    co_await prefs->setInt(kUpdateDate, clock_.nowMs());
}

QCoro::Task<std::optional<qint64>> AppVersionStorage::getUpdateAppDate()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kUpdateDate);
}

QCoro::Task<> AppVersionStorage::saveTestAppVersion()
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kTestVersion, kTestAppVersion);
}

QCoro::Task<> AppVersionStorage::removeTestAppVersion()
{
    auto prefs = co_await preferences();
    co_await prefs->remove(kTestVersion);
}

QCoro::Task<std::optional<QString>> AppVersionStorage::getTestAppVersion()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kTestVersion);
}
