/*
 * Reads a user's notifications into models and sets the read mark on one of them. Both calls go
 * through DioService, which gets the text to raise for an unexpected status.
 */
#include "data/datasource/remote/notifications_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

QCoro::Task<QList<NotificationModel>> NotificationsApi::getNotifications(QString userId)
{
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("notifications"), userId}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("notifications_api getNotifications"), withStatus(QStringLiteral("Unexpected error: ")));
    QList<NotificationModel> out;
    for (const QJsonValue& n : response.jsonArray())
        out << NotificationModel::fromJson(json::as<QJsonObject>(n, QStringLiteral("notifications[]")));
    co_return out;
}

QCoro::Task<> NotificationsApi::markNotificationAsRead(QString userId, qint64 id)
{
    // The number becomes the last path segment: id 42 gives notifications/<user id>/42.
    HttpRequest request = HttpRequest::put(apiUrl({QStringLiteral("notifications"), userId, QString::number(id)}));
    // The answer is not read; finishing without an exception is the only sign of success.
    co_await dio_->request(*client_, std::move(request), QStringLiteral("notifications_api markNotificationAsRead"),
        withStatus(QStringLiteral("Unexpected error: ")));
}
