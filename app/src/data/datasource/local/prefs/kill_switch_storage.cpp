/*
 * Saves and reads one boolean; an absent key and a stored false look the same to the caller.
 */
#include "data/datasource/local/prefs/kill_switch_storage.h"

QCoro::Task<> KillSwitchStorage::saveKillSwitchValue(bool value)
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kKillSwitch, value);
}

QCoro::Task<bool> KillSwitchStorage::getKillSwitchValue()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kKillSwitch).value_or(false);
}
