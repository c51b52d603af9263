/*
 * Puts the embedded logo on disk and hands the notifier a notification that points to it.
 * initializeNotifications() passes the program's identity to the notifier once and belongs before
 * the first showNotification(), which does not call it itself.
 */
#include "core/utils/notifications/notification_service.h"

#include "foundation/core/app_error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

NotificationService::NotificationService(std::shared_ptr<Notifier> notifier, QString programFolder)
    : notifier_(std::move(notifier)), programFolder_(std::move(programFolder))
{
}

NotifierIdentity NotificationService::identity()
{
    return {.appName = QStringLiteral("Zanto VPN"),
            .appUserModelId = QStringLiteral("com.zanto.vpn"),
            .activatorGuid = QStringLiteral("12345678-1234-1234-1234-1234567890ab")};
}

QCoro::Task<> NotificationService::initializeNotifications()
{
    if (initialized_)
        co_return;
    // Set before the wait, so a second call made meanwhile returns at once instead of initializing
    // twice.
    initialized_ = true;
    co_await notifier_->initialize(identity());
}

QCoro::Task<> NotificationService::showNotification(QString title, QString body)
{
    // A ":/" path exists only inside this process, so the logo is copied to a real file that a
    // file URL can name.
    QFile asset(QStringLiteral(":/") + kLogoAsset);
    if (!asset.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("the notification logo cannot be read: ") + asset.errorString());
    const QByteArray bytes = asset.readAll();
    const QString path = QDir(programFolder_).filePath(kLogoFile);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier logo
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    // The id is the same for each notification, so a notifier that replaces by id shows just the
    // latest.
    co_await notifier_->show({.id = kNotificationId,
                              .title = std::move(title),
                              .body = std::move(body),
                              .logo = QUrl::fromLocalFile(path),
                              .logoAlt = QStringLiteral("App icon")});
}
