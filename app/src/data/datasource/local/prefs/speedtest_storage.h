#pragma once
// What the configuration check keeps.
//   best_config_name        the chosen test configuration as the JSON text of ConfigModel::toJson;
//                           no value when absent
//   checked_config_number   progress through the backend's test list; 0 when absent

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/config_model.h"

#include <optional>

class SpeedtestStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    // No configuration removes the key.
    [[nodiscard]] QCoro::Task<> saveBestConfig(std::optional<ConfigModel> config);
    [[nodiscard]] QCoro::Task<std::optional<ConfigModel>> getBestConfig();

    [[nodiscard]] QCoro::Task<> saveCheckedConfigNumber(int number);
    [[nodiscard]] QCoro::Task<int> getCheckedConfigNumber();

    static inline const QString kBestConfig = QStringLiteral("best_config_name");
    static inline const QString kCheckedConfigNumber = QStringLiteral("checked_config_number");
};
