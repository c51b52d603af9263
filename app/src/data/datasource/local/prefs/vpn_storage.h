#pragma once
// Connection counters and the start of the current session.
//   vpn_connect_count, vpn_disconnect_count   integers, 0 when absent
//   vpn_start_session_time_ms                 milliseconds of the clock's local time, no value
//                                             when absent

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class Clock;

class VpnStorage : public BaseStorage {
public:
    // clock: the session's start time; log: where a failed save of the session-time writers is
    // logged (may be null).
    explicit VpnStorage(Clock& clock, std::shared_ptr<PreferenceStore> store = nullptr, LogHub* log = nullptr)
        : BaseStorage(std::move(store)), clock_(clock), log_(log) {}

    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount();
    [[nodiscard]] QCoro::Task<int> getVpnConnectCount();
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount();

    // Both change the store and complete without waiting for the save.
    [[nodiscard]] QCoro::Task<> saveStartSessionTime();
    [[nodiscard]] QCoro::Task<> removeStartSessionTime();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime();

    static inline const QString kConnectCount = QStringLiteral("vpn_connect_count");
    static inline const QString kDisconnectCount = QStringLiteral("vpn_disconnect_count");
    static inline const QString kStartSessionTime = QStringLiteral("vpn_start_session_time_ms");

private:
    Clock& clock_;
    LogHub* log_;
};
