// Linux: org.freedesktop.Notifications on the session bus.

#include "core/utils/notifications/dbus_notifier.h"

std::shared_ptr<Notifier> systemNotifier(std::shared_ptr<SystemTray>)
{
    return std::make_shared<DBusNotifier>(QDBusConnection::sessionBus());
}
