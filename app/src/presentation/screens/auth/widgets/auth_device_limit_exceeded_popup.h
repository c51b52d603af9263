#pragma once
// DeviceLimitExceededPopup: a code request refused for the device limit. "DEVICE LIMIT
// EXCEEDED" with a close icon, the devices row (n of m), "Remove unnecessary devices" and the
// account's device list (DeviceListExpandBlock, at most 192 high) in a framed box; a deletion
// confirmed there closes this popup too. It follows the subscription and the device list, so a
// removed device updates n at once.

#include <QWidget>

class SubaccountCubit;
class SubscriptionInfoCubit;

class DeviceLimitExceededPopup : public QWidget {
public:
    DeviceLimitExceededPopup(SubaccountCubit& devices, SubscriptionInfoCubit& subscription, QWidget* parent = nullptr);
};
