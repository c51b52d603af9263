#pragma once
// The developer override of the server time, in seconds, under test_server_time.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class SubscriptionStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    // No value removes the key.
    [[nodiscard]] QCoro::Task<> saveTestServerTime(std::optional<qint64> seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getTestServerTime();

    static inline const QString kTestServerTime = QStringLiteral("test_server_time");
};
