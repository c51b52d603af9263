#pragma once
// The installation's identity and what goes into reports.
//   device_id, account_id        text; no value when absent
//   user_country_code            text; written, never read
//   device_fallback_id           text; see DeviceInfoService
//   user_telegram, user_email    text; "" when absent (nothing in the client writes them)
//
// The device-id and account-id operations catch every failure, log
// "device_info_storage <method> error: <text>" and give no value (reads) or nothing (writes);
// the other operations pass failures on. The ids are the backend's only credential: each one
// read or written is registered with the log as a secret, so no log line shows it.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class DeviceInfoStorage : public BaseStorage {
public:
    explicit DeviceInfoStorage(LogHub& log, std::shared_ptr<PreferenceStore> store = nullptr)
        : BaseStorage(std::move(store)), log_(log) {}

    static inline const QString kDeviceId = QStringLiteral("device_id");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kUserCountryCode = QStringLiteral("user_country_code");
    static inline const QString kUserTelegram = QStringLiteral("user_telegram");
    static inline const QString kUserEmail = QStringLiteral("user_email");
    static inline const QString kFallbackId = QStringLiteral("device_fallback_id");

    [[nodiscard]] QCoro::Task<> saveDeviceId(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getDeviceId();
    // The device id's part before its first "_" (the whole id when it has none).
    [[nodiscard]] QCoro::Task<std::optional<QString>> getDeviceIdShort();

    [[nodiscard]] QCoro::Task<> saveAccountId(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getAccountId();
    // Removes the account id and completes without waiting for the save.
    [[nodiscard]] QCoro::Task<> delAccountId();

    // The random identifier that stands in for unreadable machine details; no value when absent or
    // not a text. Other failures pass on.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getFallbackId();
    [[nodiscard]] QCoro::Task<> saveFallbackId(QString id);

    [[nodiscard]] QCoro::Task<> saveUserCountryCode(QString code);
    [[nodiscard]] QCoro::Task<QString> getUserTelegram();
    [[nodiscard]] QCoro::Task<QString> getUserEmail();

    // The user id the backend knows: the account id (also when it is ""), else the device id,
    // else "". A failed read counts as no value.
    [[nodiscard]] QCoro::Task<QString> getUserId();

private:
    std::optional<QString> keptSecret(std::optional<QString> id);
    static void logError(LogHub& log, const char* method, const std::exception_ptr& error);

    LogHub& log_;
};
