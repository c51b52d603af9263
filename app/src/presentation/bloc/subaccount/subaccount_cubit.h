#pragma once
// SubaccountCubit: the account's devices, this device's id, the new-device and joined flags,
// and the 5 s poll for a parent account. One instance per window.
//
//   loadDevices()          loading, then loaded with the list and the id (error keeps both)
//   deleteDevice(mac)      removes the device (without a mac: this device, by its full id),
//                          drops it from the list, then reloads; true when the backend removed
//                          it (a failed removal is logged and shown as status error)
//   addDevice(text)        a scanned device link "<link>?<account id>?<device name>[?...]": adds
//                          that account to this one, reloads, raises showNewDeviceAddedPopup; a
//                          text without that form sends nothing. Failures are passed on.
//   startCheckHasParentTimer() / cancelCheckHasParentTimer()
//                          the parent poll (one timer; a restart replaces it); a tick that finds
//                          a parent raises hasJoinedParentAccount and ends the poll
//
// Ids from the backend and from a scanned text are used only in the form of isBackendId(); the
// scanned device name is cut to kMaxDeviceName characters and is plain text. Failures are logged
// as "subaccount_cubit <operation> error: <failure>" and shown as status error.

#include "presentation/bloc/subaccount/subaccount_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class Clock;
class ClockTimer;
class LogHub;
class SubaccountRepository;

class SubaccountCubit : public Cubit<SubaccountState> {
    Q_OBJECT
public:
    static constexpr int kMaxDeviceName = 64;

    SubaccountCubit(LogHub& log, Clock& clock, std::shared_ptr<SubaccountRepository> repository);
    ~SubaccountCubit() override;

    [[nodiscard]] QCoro::Task<> loadDevices();
    [[nodiscard]] QCoro::Task<bool> deleteDevice(std::optional<QString> mac = std::nullopt);
    [[nodiscard]] QCoro::Task<> addDevice(QString scannedText);

    void setShowNewDeviceAddedPopup(bool value);
    void setHasJoinedParentAccount(bool value);
    void toggleExpanded(std::optional<bool> value = std::nullopt);

    void startCheckHasParentTimer();
    void cancelCheckHasParentTimer();
    bool isCheckingParent() const { return parentTimer_ != nullptr; }
    // One tick of the poll (the timer does not wait for an earlier tick's request).
    [[nodiscard]] QCoro::Task<> onParentPollTick();
    [[nodiscard]] QCoro::Task<std::optional<QString>> checkHasParentSubaccount();

    // Also ends the parent poll: a closed holder takes no more states.
    void close();

private:
    void fail(const QString& operation, const std::exception_ptr& error);

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<SubaccountRepository> repository_;
    ClockTimer* parentTimer_ = nullptr;
};
