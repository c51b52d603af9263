#pragma once
// What the update check records, and the developer test version.
//   last_shown_version   text: the version when an update was detected, or the first version
//                        run when none was stored (then with no update_date)
//   update_date          milliseconds of the clock's local time at that detection
//   test_version         text: the developer test version, "1.8.0" when set
// All give no value when absent.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class Clock;

class AppVersionStorage : public BaseStorage {
public:
    // clock: the time saveUpdateAppDate stores.
    explicit AppVersionStorage(Clock& clock, std::shared_ptr<PreferenceStore> store = nullptr)
        : BaseStorage(std::move(store)), clock_(clock) {}

    static inline const QString kTestAppVersion = QStringLiteral("1.8.0");

    [[nodiscard]] QCoro::Task<> savePreviousAppVersion(QString version);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getPreviousAppVersion();

    // Stores the clock's present local time.
    [[nodiscard]] QCoro::Task<> saveUpdateAppDate();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getUpdateAppDate();

    [[nodiscard]] QCoro::Task<> saveTestAppVersion();
    [[nodiscard]] QCoro::Task<> removeTestAppVersion();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getTestAppVersion();

    static inline const QString kLastShownVersion = QStringLiteral("last_shown_version");
    static inline const QString kUpdateDate = QStringLiteral("update_date");
    static inline const QString kTestVersion = QStringLiteral("test_version");

private:
    Clock& clock_;
};
