/*
 * Reads wait for storage, while saveConfigResults hands its two writes to spawn separately.
 * Neither write waits for the other, so one can fail while the other succeeds, and a read made
 * right afterwards may still return the earlier values.
 */
#include "data/repositories/speedtest_repository.h"

#include "data/datasource/local/prefs/speedtest_storage.h"
#include "foundation/core/async.h"

QCoro::Task<std::optional<ConfigModel>> SpeedtestRepository::getBestConfig()
{
    co_return co_await storage_->getBestConfig();
}

// An empty config is passed on to storage like any other value.
QCoro::Task<> SpeedtestRepository::saveConfigResults(std::optional<ConfigModel> config, int checkedNumber)
{
    // The started saves hold the storage, so they outlive whoever asked for them.
    spawn([storage = storage_, config] { return storage->saveBestConfig(config); },
          QStringLiteral("speedtest_repository saveConfigResults"));
    spawn([storage = storage_, checkedNumber] { return storage->saveCheckedConfigNumber(checkedNumber); },
          QStringLiteral("speedtest_repository saveConfigResults"));
    co_return;
}

QCoro::Task<int> SpeedtestRepository::getCheckedConfigNumber()
{
    co_return co_await storage_->getCheckedConfigNumber();
}
