#pragma once
// Notifications through org.freedesktop.Notifications (the desktop's notification server) on a
// D-Bus connection. Notify is called with the application name, the id the server returned for
// the notification last shown under the same id of ours (0 the first time: a new one), the logo
// file's URL as the icon, the title, the body, no actions, the logo as the "image-path" hint and
// the server's default time-out. A server that is missing or refuses the call fails show().

#include "core/utils/notifications/notifier.h"

#include <QDBusConnection>
#include <QHash>

class DBusNotifier : public Notifier {
public:
    explicit DBusNotifier(QDBusConnection connection);

    [[nodiscard]] QCoro::Task<> initialize(NotifierIdentity identity) override;
    [[nodiscard]] QCoro::Task<> show(NotificationContent content) override;

    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

private:
    QDBusConnection connection_;
    QString appName_;
    QHash<int, uint> shown_; // our id -> the server's id
};
