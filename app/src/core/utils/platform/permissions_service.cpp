/*
 * Answers permission questions, passing requests to the port and reducing its status to yes or no.
 */
#include "core/utils/platform/permissions_service.h"

QCoro::Task<PermissionStatus> DesktopPermissionPort::request(Permission)
{
    co_return PermissionStatus::granted;
}

QCoro::Task<bool> PermissionsService::checkIsNotificationsAllowed()
{
    co_return true;
}

QCoro::Task<bool> PermissionsService::requestPermission(std::shared_ptr<PermissionPort> port, Permission permission)
{
    // Only granted counts: limited gives false just as denied does.
    co_return (co_await port->request(permission)) == PermissionStatus::granted;
}

QCoro::Task<bool> PermissionsService::openAppSettings(std::shared_ptr<PermissionPort> port)
{
    co_return co_await port->openAppSettings();
}
