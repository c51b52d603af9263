#include "core/utils/platform/permissions_service.h"

#include "foundation/locator/service_locator.h"

QCoro::Task<PermissionStatus> DesktopPermissionPort::request(Permission)
{
    co_return PermissionStatus::granted;
}

QCoro::Task<bool> PermissionsService::checkIsNotificationsAllowed()
{
    co_return true;
}

QCoro::Task<bool> PermissionsService::requestPermission(Permission permission)
{
    auto port = sl.get<PermissionPort>();
    co_return (co_await port->request(permission)) == PermissionStatus::granted;
}

QCoro::Task<bool> PermissionsService::openAppSettings()
{
    auto port = sl.get<PermissionPort>();
    co_return co_await port->openAppSettings();
}
