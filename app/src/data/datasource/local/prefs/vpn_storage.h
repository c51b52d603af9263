#pragma once
// Connection counters and the start of the current session.
//   vpn_connect_count, vpn_disconnect_count   integers, 0 when absent
//   vpn_start_session_time_ms                 local-clock milliseconds, no value when absent

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class VpnStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount();
    [[nodiscard]] QCoro::Task<int> getVpnConnectCount();
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount();

    // Both change the store and complete without waiting for the save.
    [[nodiscard]] QCoro::Task<> saveStartSessionTime();
    [[nodiscard]] QCoro::Task<> removeStartSessionTime();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime();
};
