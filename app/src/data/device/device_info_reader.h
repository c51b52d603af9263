#pragma once
// The platform's device-information service: the machine's stable id and its computer name.
// Both throw when the platform cannot give them.

#include <QString>

#include <memory>

class DeviceInfoReader {
public:
    virtual ~DeviceInfoReader() = default;
    virtual QString machineId() = 0;
    virtual QString computerName() = 0;

    // The machine id the operating system keeps (on Windows the MachineGuid of the
    // installation, on Linux /etc/machine-id) and the host name.
    static std::unique_ptr<DeviceInfoReader> system();
};
