#pragma once
// ExceptionsCubit: the split-tunnelling lists of the exceptions screen. Domains and services live
// on the backend under the user id, applications in the local tables; all of it goes through
// ExceptionsRepository. After every change the combined list (direct domains, proxy domains,
// direct services, proxy services, direct apps, proxy apps) is handed to the repository, where
// the connection controller reads it at its next connect.
//
// An add or delete files its result under the kind selected when it started, whatever the screen
// shows by the time the answer comes. Applications are listed with the kind of their list.
// Failures never leave the holder: they are logged and set isError (addDomain returns its text).

#include "presentation/bloc/exceptions/exceptions_state.h"

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ExceptionsRepository;
class LogHub;
class TextEditingController;
class WindowsAppInspector;

class ExceptionsCubit : public Cubit<ExceptionsState> {
    Q_OBJECT
public:
    ExceptionsCubit(LogHub& log, std::shared_ptr<ExceptionsRepository> repository, std::shared_ptr<WindowsAppInspector> inspector);

    // Services, then domains, then applications (each step's calls together); a failed step is
    // logged and leaves its lists as they were.
    [[nodiscard]] QCoro::Task<> loadData();
    void changeOutboundType(ExceptionOutboundType kind);

    bool isDirectOutboundSelected() const { return state().selectedOutbound == ExceptionOutboundType::direct; }
    QList<DomainExceptionModel> currentDomainList() const { return state().domains(state().selectedOutbound); }
    QList<ServiceExceptionModel> currentServiceList() const { return state().services(state().selectedOutbound); }
    QList<AppExceptionModel> currentAppList() const { return state().apps(state().selectedOutbound); }

    // The catalogue's services and the running applications not yet listed under either kind
    // (names compared trimmed and in lower case), and those of them matching the search text.
    QList<ServiceExceptionModel> getAvailableServices() const;
    QList<AppExceptionModel> getAvailableRunningApps() const;
    bool hasAvailableItemsToAdd() const;
    QList<ServiceExceptionModel> getFilteredServices() const;
    QList<AppExceptionModel> getFilteredApps() const;
    static bool isExceptionInList(const QString& lowerCaseName, const QStringList& lowerCaseNames);

    // Ticks or unticks a service (by name) or an application (by executable, any case).
    void toggleServiceIsSelected(const ExceptionModel& item, bool isSelected);

    // None on success, else the failure's text (the popup compares it with the backend's
    // duplicate message).
    [[nodiscard]] QCoro::Task<std::optional<QString>> addDomain(DomainExceptionModel domain);
    [[nodiscard]] QCoro::Task<> addServices();
    // The ticked applications and the picked one, stored one by one: what was stored before a
    // failure is listed and unticked, the rest stays ticked.
    [[nodiscard]] QCoro::Task<> addApps(std::optional<AppExceptionModel> picked = std::nullopt);
    // Opens the file picker and adds the picked executable with the ticked applications. False
    // when the user cancelled the picker (nothing is emitted then), else true, also when the
    // pick or the add failed (isError tells).
    [[nodiscard]] QCoro::Task<bool> addPickedApp();
    [[nodiscard]] QCoro::Task<> deleteItem(const ExceptionModel& item);
    [[nodiscard]] QCoro::Task<> deleteAllDomains();
    [[nodiscard]] QCoro::Task<> deleteAllServicesAndApps();

    TextEditingController& searchController() const { return *searchController_; }

private:
    [[nodiscard]] QCoro::Task<> _getServices();
    [[nodiscard]] QCoro::Task<> _getDomains();
    [[nodiscard]] QCoro::Task<> _getApps();
    [[nodiscard]] QCoro::Task<> _deleteDomain(DomainExceptionModel domain);
    [[nodiscard]] QCoro::Task<> _deleteService(ServiceExceptionModel service);
    [[nodiscard]] QCoro::Task<> _deleteApp(AppExceptionModel app);
    // Awaits the call, then applies the change to the state of that moment and hands the lists
    // over; a failure is logged as "exceptions_cubit <where><failure>" and sets isError.
    [[nodiscard]] QCoro::Task<> changeAfter(QString where, QCoro::Task<> call, std::function<void(ExceptionsState&)> apply);
    void setError(bool value);
    // Emits next and hands the combined list to the repository.
    void _updateState(const std::function<void(ExceptionsState&)>& change);
    void _updateAllExceptionsList();

    LogHub& log_;
    std::shared_ptr<ExceptionsRepository> repository_;
    std::shared_ptr<WindowsAppInspector> inspector_;
    TextEditingController* searchController_;
};
