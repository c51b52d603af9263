/*
 * Keeps two separate values, a configuration as JSON text and a progress number. saveBestConfig
 * and getBestConfig mirror each other: an empty optional saved comes back as an empty optional.
 */
#include "data/datasource/local/prefs/speedtest_storage.h"

#include <QJsonDocument>

QCoro::Task<> SpeedtestStorage::saveBestConfig(std::optional<ConfigModel> config)
{
    auto prefs = co_await preferences();
    if (!config) {
        co_await prefs->remove(kBestConfig);
        // Leaving here keeps the line below from dereferencing an empty optional.
        co_return;
    }
    co_await prefs->setString(kBestConfig, QString::fromUtf8(QJsonDocument(config->toJson()).toJson(QJsonDocument::Compact)));
}

QCoro::Task<std::optional<ConfigModel>> SpeedtestStorage::getBestConfig()
{
    auto prefs = co_await preferences();
    const auto text = prefs->getString(kBestConfig);
    if (!text)
        co_return std::nullopt;
    co_return ConfigModel::fromJson(decodeObject(kBestConfig, *text));
}

QCoro::Task<> SpeedtestStorage::saveCheckedConfigNumber(int number)
{
    auto prefs = co_await preferences();
    co_await prefs->setInt(kCheckedConfigNumber, number);
}

QCoro::Task<int> SpeedtestStorage::getCheckedConfigNumber()
{
    auto prefs = co_await preferences();
    // The store gives 64 bits; narrowing loses nothing for numbers saved through
    // saveCheckedConfigNumber, which takes an int.
    co_return int(prefs->getInt(kCheckedConfigNumber).value_or(0));
}
