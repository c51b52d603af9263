/*
 * Changes the code in memory first and the stored one in the background, and reloads memory from
 * the storage on request.
 */
#include "data/repositories/language_repository.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "foundation/core/async.h"

QCoro::Task<> LanguageRepository::saveLanguageCode(QString code)
{
    languageCode_ = code;
    if (storage_)
        spawn([storage = storage_, code] { return storage->saveCurrentLanguage(code); },
              QStringLiteral("language_repository saveLanguageCode"));
    co_return;
}

QCoro::Task<std::optional<QString>> LanguageRepository::getLanguageCode()
{
    std::optional<QString> stored;
    if (storage_)
        stored = co_await storage_->getCurrentLanguage();
    // Replaces whatever was in memory; without a storage that means "en".
    languageCode_ = stored.value_or(QStringLiteral("en"));
    co_return stored;
}
