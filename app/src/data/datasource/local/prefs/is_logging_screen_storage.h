#pragma once
// Whether the developer log screen is on, under is_logging; no value when never set.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class IsLoggingScreenStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<> saveIsLogging(bool value);
    [[nodiscard]] QCoro::Task<std::optional<bool>> getIsLogging();

    static inline const QString kIsLogging = QStringLiteral("is_logging");
};
