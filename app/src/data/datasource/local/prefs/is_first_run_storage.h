#pragma once
// The first-run flag (is_first_run) and the first time the rating check ran (is_first_date,
// ISO-8601 local text). Both give no value when absent; a date text that does not parse reads
// as no value.

#include "data/datasource/local/prefs/base_storage.h"

#include <QDateTime>

#include <optional>

class IsFirstRunStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    // Writes false: the first run is over.
    [[nodiscard]] QCoro::Task<> saveIsFirstRun();
    [[nodiscard]] QCoro::Task<std::optional<bool>> getIsFirstRun();

    [[nodiscard]] QCoro::Task<> setFirstUseDate(QDateTime dateTime);
    [[nodiscard]] QCoro::Task<std::optional<QDateTime>> getFirstUseDate();

    static inline const QString kIsFirstRun = QStringLiteral("is_first_run");
    static inline const QString kFirstDate = QStringLiteral("is_first_date");
};
