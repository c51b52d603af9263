/*
 * Saves and reads one boolean, leaving the choice of a default to the caller when none was stored.
 */
#include "data/datasource/local/prefs/is_logging_screen_storage.h"

QCoro::Task<> IsLoggingScreenStorage::saveIsLogging(bool value)
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kIsLogging, value);
}

QCoro::Task<std::optional<bool>> IsLoggingScreenStorage::getIsLogging()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kIsLogging);
}
