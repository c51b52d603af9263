#pragma once
// Split tunnelling: the combined exception list handed over by the exceptions holder, the
// application exceptions (local tables, this machine only), the domain and service exceptions
// (on the backend, per user id) and the running applications.

#include "data/models/app_exception_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/exception_outbound_type.h"
#include "data/models/service_exception_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>

class AppApi;
class AppExceptionsDatabase;
class DeviceInfoStorage;
class LogHub;
class WindowsAppInspector;

using ExceptionList = QList<std::shared_ptr<const ExceptionModel>>;

class ExceptionsRepository {
public:
    ExceptionsRepository(std::shared_ptr<AppApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                         std::shared_ptr<AppExceptionsDatabase> database, LogHub& log,
                         std::shared_ptr<WindowsAppInspector> inspector);

    const ExceptionList& exceptionList() const { return exceptionList_; }
    void setExceptionList(ExceptionList list) { exceptionList_ = std::move(list); }

    [[nodiscard]] QCoro::Task<QList<AppExceptionModel>> getSavedApps(ExceptionOutboundType kind);
    // Sorted by name (plain text comparison); [] after logging when the inspector fails.
    [[nodiscard]] QCoro::Task<QList<AppExceptionModel>> getRunningProcesses();
    [[nodiscard]] QCoro::Task<QList<DomainExceptionModel>> getDomains(ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<QList<ServiceExceptionModel>> getServices(ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<QList<ServiceExceptionModel>> getDefaultServices();
    // The domain with the id the backend gave it.
    [[nodiscard]] QCoro::Task<DomainExceptionModel> addDomain(DomainExceptionModel domain, ExceptionOutboundType kind);
    // Saves each app with the given kind, one after another; the first failure stops the walk.
    [[nodiscard]] QCoro::Task<> addApps(QList<AppExceptionModel> apps, ExceptionOutboundType kind);
    // Each service with the id the backend gave its name, 0 when the answer does not name it.
    [[nodiscard]] QCoro::Task<QList<ServiceExceptionModel>> addServices(QList<ServiceExceptionModel> services, ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> deleteApp(AppExceptionModel app, ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> deleteAllApps(ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> deleteService(ServiceExceptionModel service);
    [[nodiscard]] QCoro::Task<> deleteAllServices(ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> deleteDomain(DomainExceptionModel domain);
    [[nodiscard]] QCoro::Task<> deleteAllDomains(ExceptionOutboundType kind);

private:
    std::shared_ptr<AppApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
    std::shared_ptr<AppExceptionsDatabase> database_;
    LogHub& log_;
    std::shared_ptr<WindowsAppInspector> inspector_;
    ExceptionList exceptionList_;
};
