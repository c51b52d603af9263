/*
 * Turns repository requests about an account's devices into state changes. The requests are
 * coroutines that may outlast the holder, so they keep their own repository pointer and test a
 * QPointer and isClosed() after a wait before they touch members or emit. Deleting and adding both
 * end in loadDevices(), which takes the list from the backend again. Failures meet in fail(), and
 * a repeating timer drives the parent check until a parent is found or the holder closes.
 */
#include "presentation/bloc/subaccount/subaccount_cubit.h"

#include "data/models/backend_id.h"
#include "data/repositories/subaccount_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

SubaccountCubit::SubaccountCubit(LogHub& log, Clock& clock, std::shared_ptr<SubaccountRepository> repository)
    : Cubit(SubaccountState{}), log_(log), clock_(clock), repository_(std::move(repository))
{
}

SubaccountCubit::~SubaccountCubit() = default;

// Logs even on a closed holder but emits only on an open one. It uses members, so callers in
// coroutines test self first.
void SubaccountCubit::fail(const QString& operation, const std::exception_ptr& error)
{
    const QString text = errorText(error);
    log_.error(QStringLiteral("subaccount_cubit ") + operation + QStringLiteral(" error: ") + text);
    if (!isClosed())
        emit(state().copyWith({.status = SubaccountStatus::error, .errorMessage = text}));
}

QCoro::Task<> SubaccountCubit::loadDevices()
{
    // After a co_await, this may be gone: self tells whether it is, and the local repository copy
    // keeps the object of the running request alive.
    QPointer<SubaccountCubit> self(this);
    const auto repository = repository_;
    try {
        emit(state().copyWith({.status = SubaccountStatus::loading}));
        const QList<QJsonObject> answer = co_await repository->getSubaccount();
        QList<DeviceModel> devices;
        for (const QJsonObject& entry : answer) {
            DeviceModel device = DeviceModel::fromJson(entry);
            if (isBackendId(device.mac))
                devices << device;
            else if (self)
                log_.error(QStringLiteral("subaccount_cubit loadDevices error: a device id of an unexpected form is left out"));
        }
        // Both answers are needed before anything is shown: if this request fails, the list just
        // read is dropped and the earlier one stays.
        const std::optional<QString> deviceId = co_await repository->getDeviceId();
        if (!self || isClosed())
            co_return;
        // A missing id is written as an empty string, because an unset field in copyWith would
        // keep the old id.
        emit(state().copyWith({.status = SubaccountStatus::loaded, .deviceId = deviceId.value_or(QString()), .deviceList = devices}));
    } catch (...) {
        if (self)
            fail(QStringLiteral("loadDevices"), std::current_exception());
    }
}

QCoro::Task<bool> SubaccountCubit::deleteDevice(std::optional<QString> mac)
{
    QPointer<SubaccountCubit> self(this);
    const auto repository = repository_;
    try {
        // Without a mac the id comes from the state, where a successful loadDevices() puts it.
        co_await repository->deleteSubaccount(mac.value_or(state().deviceId));
        // The backend has already removed the device here, so the answer is true even when the
        // holder is gone.
        if (!self || isClosed())
            co_return true;
        log_.debug(QStringLiteral("Удаление завершено"));
        QList<DeviceModel> left = state().deviceList;
        if (mac)
            left.removeIf([&](const DeviceModel& device) { return device.mac == *mac; });
        // Shown before the reload, so the removed device stays off the list even if the reload
        // fails. loadDevices() handles its own failures, so the result is still true then.
        emit(state().copyWith({.deviceList = left}));
        log_.debug(QStringLiteral("Состояние обновлено: %1 устройств осталось").arg(left.size()));
        co_await loadDevices();
        co_return true;
    } catch (...) {
        if (self)
            fail(QStringLiteral("deleteDevice"), std::current_exception());
    }
    co_return false;
}

QCoro::Task<> SubaccountCubit::addDevice(QString scannedText)
{
    QPointer<SubaccountCubit> self(this);
    const auto repository = repository_;
    try {
        // "a?ID?Phone" splits into "a", "ID" and "Phone"; parts after the third are ignored. Two
        // parts or fewer throw, which passes through the catch below like a failed request.
        const QStringList parts = scannedText.split(QLatin1Char('?'));
        if (parts.size() < 3)
            throw Exception(QStringLiteral("the scanned text is not a device link"));
        const QString accountId = parts.at(1);
        if (!isBackendId(accountId))
            throw Exception(QStringLiteral("the scanned account id has an unexpected form"));
        const QString deviceName = parts.at(2).left(kMaxDeviceName);
        co_await repository->addSubaccount(accountId, deviceName);
        if (!self || isClosed())
            co_return;
        co_await loadDevices();
        if (!self || isClosed())
            co_return;
        // Reached even when the reload failed, since the device was added by then.
        setShowNewDeviceAddedPopup(true);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            fail(QStringLiteral("addDevice"), error);
        // Rethrown even when the holder is gone, so the caller still learns that the adding
        // failed.
        std::rethrow_exception(error);
    }
}

void SubaccountCubit::setShowNewDeviceAddedPopup(bool value) { emit(state().copyWith({.showNewDeviceAddedPopup = value})); }

void SubaccountCubit::setHasJoinedParentAccount(bool value) { emit(state().copyWith({.hasJoinedParentAccount = value})); }

void SubaccountCubit::toggleExpanded(std::optional<bool> value)
{
    emit(state().copyWith({.isExpanded = value.value_or(!state().isExpanded)}));
}

void SubaccountCubit::startCheckHasParentTimer()
{
    cancelCheckHasParentTimer();
    // Each tick is spawned on its own, so a slow request can overlap the next tick.
    parentTimer_ = clock_.every(timings().parentAccountPoll, this,
                                [this] { spawn([this] { return onParentPollTick(); }, QStringLiteral("subaccount_cubit checkHasParent")); });
}

void SubaccountCubit::cancelCheckHasParentTimer()
{
    endTimer(parentTimer_);
}

QCoro::Task<> SubaccountCubit::onParentPollTick()
{
    QPointer<SubaccountCubit> self(this);
    const std::optional<QString> parent = co_await checkHasParentSubaccount();
    // No parent and a failed request look the same here; both leave the timer running for another
    // try.
    if (!parent || !self || isClosed())
        co_return;
    setHasJoinedParentAccount(true);
    cancelCheckHasParentTimer();
}

QCoro::Task<std::optional<QString>> SubaccountCubit::checkHasParentSubaccount()
{
    QPointer<SubaccountCubit> self(this);
    const auto repository = repository_;
    try {
        co_return co_await repository->checkHasParentSubaccount();
    } catch (...) {
        if (self)
            fail(QStringLiteral("checkHasParentSubaccount"), std::current_exception());
    }
    co_return std::nullopt;
}

void SubaccountCubit::close()
{
    // Ends the timer before the base closes, so no new tick starts; a request already under way
    // finds isClosed() and drops its answer.
    cancelCheckHasParentTimer();
    CubitBase::close();
}
