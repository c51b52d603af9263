/*
 * Saves and reads one number, which the store gives back as 64 bits.
 */
#include "data/datasource/local/prefs/theme_storage.h"

QCoro::Task<> ThemeStorage::saveCurrentTheme(int index)
{
    auto prefs = co_await preferences();
    co_await prefs->setInt(kCurrentTheme, index);
}

QCoro::Task<std::optional<int>> ThemeStorage::getCurrentTheme()
{
    auto prefs = co_await preferences();
    const auto index = prefs->getInt(kCurrentTheme);
    // The condition tests presence, so a stored 0 returns 0 and is not mistaken for no choice.
    co_return index ? std::optional<int>(int(*index)) : std::nullopt;
}
