#pragma once
// Permission checks. A desktop system asks the user for none of these at run time: notifications
// are always allowed, and the platform's permission port (PermissionPort, handed in) answers the
// others; the built-in desktop port grants them. Each call holds its port until it completes.

#include <qcoro/qcorotask.h>

#include <memory>

enum class Permission { camera, storage };
enum class PermissionStatus { granted, denied, restricted, limited, permanentlyDenied };

class PermissionPort {
public:
    virtual ~PermissionPort() = default;
    [[nodiscard]] virtual QCoro::Task<PermissionStatus> request(Permission permission) = 0;
    // Opens the system's settings page of the application, where there is one (Windows:
    // ms-settings:notifications); false when nothing was opened. The desktop build of this
    // system has none.
    [[nodiscard]] virtual QCoro::Task<bool> openAppSettings() { co_return false; }
};

class DesktopPermissionPort : public PermissionPort {
public:
    [[nodiscard]] QCoro::Task<PermissionStatus> request(Permission permission) override;
};

class PermissionsService {
public:
    PermissionsService() = delete;

    [[nodiscard]] static QCoro::Task<bool> checkIsNotificationsAllowed();
    // True only when the port answers granted.
    [[nodiscard]] static QCoro::Task<bool> requestPermission(std::shared_ptr<PermissionPort> port, Permission permission);
    [[nodiscard]] static QCoro::Task<bool> openAppSettings(std::shared_ptr<PermissionPort> port);
};
