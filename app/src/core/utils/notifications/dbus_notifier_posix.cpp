/*
 * Sends each notification as one asynchronous Notify call and keeps the id the server answers
 * with, so a later show() with the same content id replaces the earlier notification. initialize()
 * only stores the application name that show() sends, so it comes first.
 */
#include "core/utils/notifications/dbus_notifier.h"

#include "foundation/core/app_error.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <qcoro/qcorodbus.h>

DBusNotifier::DBusNotifier(QDBusConnection connection) : connection_(std::move(connection)) {}

QCoro::Task<> DBusNotifier::initialize(NotifierIdentity identity)
{
    appName_ = identity.appName;
    co_return;
}

QCoro::Task<> DBusNotifier::show(NotificationContent content)
{
    if (!connection_.isConnected())
        throw Exception(QStringLiteral("no session bus for notifications: ") + connection_.lastError().message());
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QString logo = content.logo.toString(QUrl::FullyEncoded);
    const QVariantMap hints{{QStringLiteral("image-path"), logo}};
    // The argument types form the D-Bus signature: the replaced id has to go out unsigned (0u) and
    // the time-out signed (-1).
    call << appName_ << shown_.value(content.id, 0u) << logo << content.title << content.body << QStringList() << hints
         << int(-1);
    const QDBusPendingCall pending = connection_.asyncCall(call);
    const QDBusPendingReply<uint> reply = co_await qCoro(pending).waitForFinished();
    if (reply.isError())
        throw Exception(QStringLiteral("the notification server refused: ") + reply.error().message());
    // Reached only on success, so a refused call leaves the previously stored id in place.
    shown_.insert(content.id, reply.value());
}
