#pragma once
// The account's devices as the account card, the sign-in page and the root screen read them.
// Value equality over every field; copyWith keeps each field that is not given.

#include "data/models/device_model.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

enum class SubaccountStatus {
    initial, // nothing loaded yet
    loading, // the device list is being read
    loaded,  // the last load succeeded
    error,   // the last load or request failed; the list and id of earlier loads stay
};

struct SubaccountState {
    static constexpr bool kValueEquality = true;

    SubaccountStatus status = SubaccountStatus::initial;
    QString deviceId;                // this device's full stored id (with its "_" signature part)
    QList<DeviceModel> deviceList;   // in the backend's order
    std::optional<QString> errorMessage; // none while no failure is shown
    bool isExpanded = false;         // the device list on the account card is open
    bool showNewDeviceAddedPopup = false; // one-shot: a device was added from a QR code
    bool hasJoinedParentAccount = false;  // one-shot: the parent poll found a parent

    bool operator==(const SubaccountState& o) const
    {
        const auto sameDevices = [](const QList<DeviceModel>& a, const QList<DeviceModel>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DeviceModel& x, const DeviceModel& y) {
                return x.deviceName == y.deviceName && x.mac == y.mac;
            });
        };
        return status == o.status && deviceId == o.deviceId && sameDevices(deviceList, o.deviceList) &&
               errorMessage == o.errorMessage && isExpanded == o.isExpanded &&
               showNewDeviceAddedPopup == o.showNewDeviceAddedPopup && hasJoinedParentAccount == o.hasJoinedParentAccount;
    }

    struct Changes {
        std::optional<SubaccountStatus> status;
        std::optional<QString> deviceId;
        std::optional<QList<DeviceModel>> deviceList;
        std::optional<QString> errorMessage;
        std::optional<bool> isExpanded;
        std::optional<bool> showNewDeviceAddedPopup;
        std::optional<bool> hasJoinedParentAccount;
    };
    SubaccountState copyWith(const Changes& c) const
    {
        SubaccountState n = *this;
        const auto take = [](auto& field, const auto& given) {
            if (given)
                field = *given;
        };
        take(n.status, c.status);
        take(n.deviceId, c.deviceId);
        take(n.deviceList, c.deviceList);
        take(n.errorMessage, c.errorMessage);
        take(n.isExpanded, c.isExpanded);
        take(n.showNewDeviceAddedPopup, c.showNewDeviceAddedPopup);
        take(n.hasJoinedParentAccount, c.hasJoinedParentAccount);
        return n;
    }
};

// The text form of a status, "SubaccountStatus.<name>".
inline QString subaccountStatusText(SubaccountStatus status)
{
    switch (status) {
    case SubaccountStatus::initial: return QStringLiteral("SubaccountStatus.initial");
    case SubaccountStatus::loading: return QStringLiteral("SubaccountStatus.loading");
    case SubaccountStatus::loaded: return QStringLiteral("SubaccountStatus.loaded");
    case SubaccountStatus::error: return QStringLiteral("SubaccountStatus.error");
    }
    return {};
}
