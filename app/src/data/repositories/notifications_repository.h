#pragma once
// The backend's notifications for the current user id.

#include "data/models/notification_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>

class DeviceInfoStorage;
class LogHub;
class NotificationsApi;

class NotificationsRepository {
public:
    NotificationsRepository(LogHub& log, std::shared_ptr<NotificationsApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
        : log_(log), api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)) {}

    [[nodiscard]] QCoro::Task<QList<NotificationModel>> getNotifications();
    // Starts the read mark and completes once the user id is known, not waiting for the request;
    // its failure is only logged.
    [[nodiscard]] QCoro::Task<> markNotificationAsRead(qint64 id);

private:
    LogHub& log_;
    std::shared_ptr<NotificationsApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
