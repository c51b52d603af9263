#pragma once
// The backend's notifications for the start-up popups. The window keeps one instance.
//
//   getNotifications(serverTime)  loads the user's notifications and keeps, in their order, the
//                                 unread ones with no end time or an end time after serverTime
//                                 (seconds; the start time is not looked at); emits and returns
//                                 them. A failure sets errorMessage, is logged and gives none.
//   markNotificationAsRead(id)    a failure sets errorMessage and is logged.

#include "data/models/notification_model.h"
#include "foundation/state/cubit.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LogHub;
class NotificationsRepository;

struct NotificationsState {
    QList<NotificationModel> notifications;
    std::optional<QString> errorMessage; // none while no failure is shown

    static constexpr bool kValueEquality = true;
    bool operator==(const NotificationsState&) const = default;
};

class NotificationsCubit : public Cubit<NotificationsState> {
    Q_OBJECT
public:
    NotificationsCubit(LogHub& log, std::shared_ptr<NotificationsRepository> repository);

    [[nodiscard]] QCoro::Task<QList<NotificationModel>> getNotifications(qint64 serverTime);
    [[nodiscard]] QCoro::Task<> markNotificationAsRead(qint64 id);

    // The filter of getNotifications.
    static QList<NotificationModel> keptNotifications(const QList<NotificationModel>& all, qint64 serverTime);

private:
    LogHub& log_;
    std::shared_ptr<NotificationsRepository> repository_;
};
