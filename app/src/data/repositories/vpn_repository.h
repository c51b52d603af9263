#pragma once
// Connection counters and the start of the current session; each operation forwards to
// VpnStorage and waits for it.

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class VpnStorage;

class VpnRepository {
public:
    explicit VpnRepository(std::shared_ptr<VpnStorage> storage) : storage_(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount();
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount();
    [[nodiscard]] QCoro::Task<int> getVpnConnectCount();
    // The present time, in milliseconds since 1970, as the session start.
    [[nodiscard]] QCoro::Task<> saveStartSessionTime();
    [[nodiscard]] QCoro::Task<> resetStartSessionTime();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime();

private:
    std::shared_ptr<VpnStorage> storage_;
};
