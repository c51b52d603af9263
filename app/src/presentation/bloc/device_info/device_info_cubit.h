#pragma once
// The device details for the screens and the user's country code, decided once by a weighted
// vote of the store country (5), the SIM country (3), the country of the public address (2) and
// the system locale's country (1); "US" when no source gives one. The code is then stored.

#include "data/device/device_identity.h"
#include "foundation/state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class DeviceInfoRepository;
class LogHub;

struct DeviceInfoState {
    DeviceDetails deviceInfo;
    std::optional<QString> countryCode;
    static constexpr bool kValueEquality = false;
};

class DeviceInfoCubit : public Cubit<DeviceInfoState> {
    Q_OBJECT
public:
    // The platform's country sources; a desktop has no store or SIM country (none).
    struct Sources {
        std::function<QCoro::Task<std::optional<QString>>()> store;
        std::function<QCoro::Task<std::optional<QString>>()> sim;
        std::function<QString()> localeName;
    };
    static Sources desktopSources();

    DeviceInfoCubit(LogHub& log, std::shared_ptr<DeviceInfoRepository> repository, Sources sources = desktopSources());

    // Runs the vote, emits the details and the code once, and starts storing the code.
    [[nodiscard]] QCoro::Task<> init();
    [[nodiscard]] QCoro::Task<QString> getDevicePackageVersion();

private:
    [[nodiscard]] QCoro::Task<std::optional<QString>> _getCountryCode();
    [[nodiscard]] QCoro::Task<std::optional<QString>> lookup(std::function<QCoro::Task<std::optional<QString>>()> source,
                                               QString prefix);

    LogHub& log_;
    std::shared_ptr<DeviceInfoRepository> repository_;
    Sources sources_;
};
