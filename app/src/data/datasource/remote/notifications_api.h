/*
 * Declares a client that keeps no notifications of its own: each call asks the backend again.
 */
#pragma once
// The backend's notifications for the user, and the read mark.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/notification_model.h"

#include <QList>

class DioService;

class NotificationsApi {
public:
    NotificationsApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    [[nodiscard]] QCoro::Task<QList<NotificationModel>> getNotifications(QString userId);
    [[nodiscard]] QCoro::Task<> markNotificationAsRead(QString userId, qint64 id);

private:
    // The object must outlive its running tasks, since they work with the client and service it
    // holds here.
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
