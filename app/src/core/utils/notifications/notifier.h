#pragma once
// The platform's desktop notifications, as NotificationService uses them.
//
// initialize(identity) is called once before the first show. show() puts a notification on
// screen; a notification shown with an id that was shown before replaces that one. Both fail by
// throwing.
//
// systemNotifier(tray) is this platform's notifier: on Linux org.freedesktop.Notifications over
// the session bus (D-Bus); on Windows the tray icon's message balloon (the toast API's headers
// are not part of the cross-build's SDK).

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

class SystemTray;

struct NotifierIdentity {
    QString appName;
    QString appUserModelId;
    QString activatorGuid;
};

struct NotificationContent {
    int id = 0;
    QString title;
    QString body;
    QUrl logo; // a file URL
    QString logoAlt;
};

class Notifier {
public:
    virtual ~Notifier() = default;
    [[nodiscard]] virtual QCoro::Task<> initialize(NotifierIdentity identity) = 0;
    [[nodiscard]] virtual QCoro::Task<> show(NotificationContent content) = 0;
};

std::shared_ptr<Notifier> systemNotifier(std::shared_ptr<SystemTray> tray);
