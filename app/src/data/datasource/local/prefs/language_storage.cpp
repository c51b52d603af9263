/*
 * Stores one text as given and reads it back; the choice of a fallback language is left to the
 * caller.
 */
#include "data/datasource/local/prefs/language_storage.h"

QCoro::Task<> LanguageStorage::saveCurrentLanguage(QString code)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kCurrentLanguage, code);
}

QCoro::Task<std::optional<QString>> LanguageStorage::getCurrentLanguage()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kCurrentLanguage);
}
