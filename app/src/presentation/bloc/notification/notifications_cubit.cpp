/*
 * Loads the backend's notifications through the repository, filters them by server time, and puts
 * the result or the failure's text into the cubit's state, so a failed request does not throw at
 * the caller.
 */
#include "presentation/bloc/notification/notifications_cubit.h"

#include "data/repositories/notifications_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

NotificationsCubit::NotificationsCubit(LogHub& log, std::shared_ptr<NotificationsRepository> repository)
    : Cubit(NotificationsState{}), log_(log), repository_(std::move(repository))
{
}

QList<NotificationModel> NotificationsCubit::keptNotifications(const QList<NotificationModel>& all, qint64 serverTime)
{
    QList<NotificationModel> kept;
    // An end time equal to serverTime counts as over: at serverTime 100 an end of 100 is dropped
    // and 101 is kept.
    for (const NotificationModel& n : all)
        if (!n.isRead && (!n.endTime || *n.endTime > serverTime))
            kept << n;
    return kept;
}

QCoro::Task<QList<NotificationModel>> NotificationsCubit::getNotifications(qint64 serverTime)
{
    try {
        const QList<NotificationModel> kept = keptNotifications(co_await repository_->getNotifications(), serverTime);
        update([&](auto& s) { s.notifications = kept; });
        co_return kept;
    } catch (...) {
        const QString error = errorText(std::current_exception());
        update([&](auto& s) { s.errorMessage = error; });
        log_.error(QStringLiteral("notification_cubit getNotifications error: ") + error);
    }
    // Reached only after a failure; the list in the state stays as it was.
    co_return QList<NotificationModel>{};
}

QCoro::Task<> NotificationsCubit::markNotificationAsRead(qint64 id)
{
    try {
        // Success emits nothing, so a marked entry stays in the state's list until a later load
        // replaces it.
        co_await repository_->markNotificationAsRead(id);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        update([&](auto& s) { s.errorMessage = error; });
        log_.error(QStringLiteral("notification_cubit markNotificationAsRead error: ") + error);
    }
}
