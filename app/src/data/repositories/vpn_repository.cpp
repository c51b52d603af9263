/*
 * Each coroutine awaits one call on storage_ and keeps no copy of the counters or the time, so it
 * completes only once the storage call has finished, and an exception thrown there reaches the
 * caller.
 */
#include "data/repositories/vpn_repository.h"

#include "data/datasource/local/prefs/vpn_storage.h"

QCoro::Task<> VpnRepository::incrementVpnConnectCount()
{
    co_await storage_->incrementVpnConnectCount();
}

QCoro::Task<> VpnRepository::incrementVpnDisconnectCount()
{
    co_await storage_->incrementVpnDisconnectCount();
}

QCoro::Task<int> VpnRepository::getVpnConnectCount()
{
    co_return co_await storage_->getVpnConnectCount();
}

QCoro::Task<> VpnRepository::saveStartSessionTime()
{
    co_await storage_->saveStartSessionTime();
}

QCoro::Task<> VpnRepository::resetStartSessionTime()
{
    co_await storage_->removeStartSessionTime();
}

QCoro::Task<std::optional<qint64>> VpnRepository::getStartSessionTime()
{
    co_return co_await storage_->getStartSessionTime();
}
