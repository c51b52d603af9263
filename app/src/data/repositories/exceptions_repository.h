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

    QCoro::Task<QList<AppExceptionModel>> getSavedApps(ExceptionOutboundType kind);
    // Sorted by name (plain text comparison); [] after logging when the inspector fails.
    QCoro::Task<QList<AppExceptionModel>> getRunningProcesses();
    QCoro::Task<QList<DomainExceptionModel>> getDomains(ExceptionOutboundType kind);
    QCoro::Task<QList<ServiceExceptionModel>> getServices(ExceptionOutboundType kind);
    QCoro::Task<QList<ServiceExceptionModel>> getDefaultServices();
    // The domain with the id the backend gave it.
    QCoro::Task<DomainExceptionModel> addDomain(DomainExceptionModel domain, ExceptionOutboundType kind);
    // Saves each app with the given kind, one after another; the first failure stops the walk.
    QCoro::Task<> addApps(QList<AppExceptionModel> apps, ExceptionOutboundType kind);
    // Each service with the id the backend gave its name, 0 when the answer does not name it.
    QCoro::Task<QList<ServiceExceptionModel>> addServices(QList<ServiceExceptionModel> services, ExceptionOutboundType kind);
    QCoro::Task<> deleteApp(AppExceptionModel app, ExceptionOutboundType kind);
    QCoro::Task<> deleteAllApps(ExceptionOutboundType kind);
    QCoro::Task<> deleteService(ServiceExceptionModel service);
    QCoro::Task<> deleteAllServices(ExceptionOutboundType kind);
    QCoro::Task<> deleteDomain(DomainExceptionModel domain);
    QCoro::Task<> deleteAllDomains(ExceptionOutboundType kind);

private:
    std::shared_ptr<AppApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
    std::shared_ptr<AppExceptionsDatabase> database_;
    LogHub& log_;
    std::shared_ptr<WindowsAppInspector> inspector_;
    ExceptionList exceptionList_;
};
