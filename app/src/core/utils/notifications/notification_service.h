#pragma once
// Desktop notifications of the client ("VPN connection lost" while the window is not in front).
//
// initializeNotifications() hands the application's identity to the notifier once; later calls
// do nothing. showNotification(title, body) writes the asset "assets/app_icon/app_icon.png" to
// app_icon.png in the program folder (replacing any earlier file), then shows the notification
// with id 1 (so each one replaces the last), the texts and that file as its logo, alternative
// text "App icon". Nothing is caught: callers start it without waiting, so a failure goes to the
// uncaught-failure path.

#include "core/utils/notifications/notifier.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class NotificationService {
public:
    // programFolder: where app_icon.png is written.
    NotificationService(std::shared_ptr<Notifier> notifier, QString programFolder);

    [[nodiscard]] QCoro::Task<> initializeNotifications();
    [[nodiscard]] QCoro::Task<> showNotification(QString title, QString body);

    static NotifierIdentity identity();
    static constexpr int kNotificationId = 1;
    static inline const QString kLogoAsset = QStringLiteral("assets/app_icon/app_icon.png");
    static inline const QString kLogoFile = QStringLiteral("app_icon.png");

private:
    std::shared_ptr<Notifier> notifier_;
    QString programFolder_;
    bool initialized_ = false;
};
