/*
 * Both calls read the user id first and then ask the backend; the list is awaited, while the read
 * mark runs on by itself.
 */
#include "data/repositories/notifications_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/notifications_api.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

QCoro::Task<QList<NotificationModel>> NotificationsRepository::getNotifications()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getNotifications(userId);
}

QCoro::Task<> NotificationsRepository::markNotificationAsRead(qint64 id)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // The failure handler holds a pointer to the log, so the log must outlive the request.
    runDetached(api_->markNotificationAsRead(userId, id),
                OnFailure::logged(&log_, QStringLiteral("notifications_repository markNotificationAsRead")));
}
