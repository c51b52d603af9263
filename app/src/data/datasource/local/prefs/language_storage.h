#pragma once
// The chosen language code ("en" or "ru") under current_language; no value when none was stored.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class LanguageStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<> saveCurrentLanguage(QString code);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getCurrentLanguage();

    static inline const QString kCurrentLanguage = QStringLiteral("current_language");
};
