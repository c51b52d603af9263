#pragma once
// The chosen theme's index under current_theme (0 dark, 1 light); no value when none was chosen.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class ThemeStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    static inline const QString kCurrentTheme = QStringLiteral("current_theme");

    [[nodiscard]] QCoro::Task<> saveCurrentTheme(int index);
    [[nodiscard]] QCoro::Task<std::optional<int>> getCurrentTheme();
};
