/*
 * Saves, clears and reads one optional number of seconds.
 */
#include "data/datasource/local/prefs/subscription_storage.h"

QCoro::Task<> SubscriptionStorage::saveTestServerTime(std::optional<qint64> seconds)
{
    auto prefs = co_await preferences();
    // Tests for presence, not for a non-zero number: 0 seconds is stored as a value.
    if (seconds)
        co_await prefs->setInt(kTestServerTime, *seconds);
    else
        co_await prefs->remove(kTestServerTime);
}

QCoro::Task<std::optional<qint64>> SubscriptionStorage::getTestServerTime()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kTestServerTime);
}
