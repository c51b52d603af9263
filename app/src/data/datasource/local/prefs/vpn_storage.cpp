/*
 * Counts connects and disconnects and keeps the session's start time. The saves of the counters
 * are awaited, while the start-time writers hand theirs to finishInBackground and complete early.
 */
#include "data/datasource/local/prefs/vpn_storage.h"

#include "foundation/core/clock.h"

namespace {

// Read and write in one step, with no await between them, so overlapping increments add up.
QCoro::Task<> increment(PreferenceStore& prefs, const QString& key)
{
    // An absent count becomes 1 and a stored 4 becomes 5; with an await between read and write,
    // two overlapping calls could both read 4 and both store 5.
    const qint64 count = prefs.getInt(key).value_or(0);
    return prefs.setInt(key, count + 1);
}
} // namespace

QCoro::Task<> VpnStorage::incrementVpnConnectCount()
{
    auto prefs = co_await preferences();
    co_await increment(*prefs, kConnectCount);
}

QCoro::Task<int> VpnStorage::getVpnConnectCount()
{
    auto prefs = co_await preferences();
    co_return int(prefs->getInt(kConnectCount).value_or(0));
}

QCoro::Task<> VpnStorage::incrementVpnDisconnectCount()
{
    auto prefs = co_await preferences();
    co_await increment(*prefs, kDisconnectCount);
}

QCoro::Task<> VpnStorage::saveStartSessionTime()
{
    auto prefs = co_await preferences();
    // The clock is read once the store is at hand, and a later call overwrites the earlier start.
    finishInBackground(prefs->setInt(kStartSessionTime, clock_.nowMs()), QStringLiteral("vpn_storage saveStartSessionTime"), log_);
}

QCoro::Task<> VpnStorage::removeStartSessionTime()
{
    auto prefs = co_await preferences();
    finishInBackground(prefs->remove(kStartSessionTime), QStringLiteral("vpn_storage removeStartSessionTime"), log_);
}

QCoro::Task<std::optional<qint64>> VpnStorage::getStartSessionTime()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kStartSessionTime);
}
