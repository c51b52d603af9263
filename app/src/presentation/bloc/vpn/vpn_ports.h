#pragma once
// What the connection controller needs of its collaborators, each as the few operations it
// calls. The repositories, the tray and the platform services implement them (adapters in
// vpn_wiring.*); tests hand in fakes. The server-catalogue and subscription holders it works on
// are the window's own ServerCubit and SubscriptionInfoCubit (VpnDependencies).

#include "data/models/config_model.h"
#include "data/models/exception_model.h"
#include "data/models/server_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

// ServerRepository: the last selected server held in memory and the server configurations.
class VpnServerSource {
public:
    virtual ~VpnServerSource() = default;
    virtual std::optional<ServerModel> lastSelectedServer() = 0;
    // withBestConfig: the request carries the stored best test configuration (ordinary
    // connects); the check's "default" entry asks without it.
    [[nodiscard]] virtual QCoro::Task<QString> getServerConfig(QString location, bool withBestConfig) = 0;
    // The configuration cached under an outbound tag; "" when none.
    [[nodiscard]] virtual QCoro::Task<QString> getCachedServerConfig(QString tag) = 0;
    // Fetches and caches every server's configuration.
    [[nodiscard]] virtual QCoro::Task<> getAllConfigs() = 0;
};

// SubscriptionRepository.
class VpnSubscriptionSource {
public:
    virtual ~VpnSubscriptionSource() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() = 0;
    [[nodiscard]] virtual QCoro::Task<TrafficInfoModel> getTrafficInfo(bool isWhiteList) = 0;
    [[nodiscard]] virtual QCoro::Task<QString> getTestConfig(QString testName) = 0;
};

// VpnRepository: the stored counters and session start.
class VpnCounters {
public:
    virtual ~VpnCounters() = default;
    [[nodiscard]] virtual QCoro::Task<> incrementVpnConnectCount() = 0;
    [[nodiscard]] virtual QCoro::Task<> incrementVpnDisconnectCount() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveStartSessionTime() = 0;
    [[nodiscard]] virtual QCoro::Task<> resetStartSessionTime() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<qint64>> getStartSessionTime() = 0; // ms since the epoch
};

// ExceptionsRepository.exceptionList and FeedBackRepository.sendLogs.
class VpnExceptionsSource {
public:
    virtual ~VpnExceptionsSource() = default;
    virtual QList<std::shared_ptr<const ExceptionModel>> exceptionList() = 0;
};
class VpnFeedback {
public:
    virtual ~VpnFeedback() = default;
    // Posts the text to the backend under the user id; starts and does not wait.
    virtual void sendLogs(const QString& text) = 0;
};

// The platform's connection kinds ("mobile", "wifi", "ethernet", "vpn", "bluetooth", "other",
// "none"), the public portal probe and the tray icon.
class VpnPlatform {
public:
    virtual ~VpnPlatform() = default;
    [[nodiscard]] virtual QCoro::Task<QStringList> connectionKinds() = 0;
    // Whether a GET of url through a fresh client ends with a status 200..299 in time (its head
    // is read, the page is not).
    [[nodiscard]] virtual QCoro::Task<bool> probe(QString url) = 0;
    virtual void setTrayIcon(const QString& assetPath) = 0;
};

// Developer actions' messages (a 2 s message bar in the given screen) and the share function.
class VpnDeveloperUi {
public:
    virtual ~VpnDeveloperUi() = default;
    virtual void showMessage(QWidget* context, const QString& text) = 0;
    [[nodiscard]] virtual QCoro::Task<> shareFile(QWidget* context, QString path, QString caption) = 0;
};

// JobObjectManagerService: ties a started core to the program's lifetime.
class VpnJobObject {
public:
    virtual ~VpnJobObject() = default;
    virtual void addProcessToJob(quint32 pid) = 0;
};
