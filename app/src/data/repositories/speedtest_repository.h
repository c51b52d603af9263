#pragma once
// What the configuration check keeps: the chosen test configuration and how far through the
// backend's test list it got.

#include "data/models/config_model.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SpeedtestStorage;

class SpeedtestRepository {
public:
    explicit SpeedtestRepository(std::shared_ptr<SpeedtestStorage> storage) : storage_(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<std::optional<ConfigModel>> getBestConfig();
    // Starts both saves and completes at once; their failures go to the uncaught-failure path.
    [[nodiscard]] QCoro::Task<> saveConfigResults(std::optional<ConfigModel> config, int checkedNumber);
    [[nodiscard]] QCoro::Task<int> getCheckedConfigNumber();

private:
    std::shared_ptr<SpeedtestStorage> storage_;
};
