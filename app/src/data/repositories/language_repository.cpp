#include "data/repositories/language_repository.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "foundation/core/async.h"

QCoro::Task<> LanguageRepository::saveLanguageCode(QString code)
{
    languageCode_ = code;
    if (storage_)
        runDetached(storage_->saveCurrentLanguage(code), QStringLiteral("language_repository saveLanguageCode"));
    co_return;
}

QCoro::Task<std::optional<QString>> LanguageRepository::getLanguageCode()
{
    const std::optional<QString> stored = storage_ ? co_await storage_->getCurrentLanguage() : std::nullopt;
    languageCode_ = stored.value_or(QStringLiteral("en"));
    co_return stored;
}
