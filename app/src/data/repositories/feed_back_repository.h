#pragma once
// Reports that leave the machine: the tunnel-core session logs, the speed-test download and
// the feedback relay.

#include "data/datasource/remote/file_download.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class AppApi;
class DeviceInfoStorage;
class FeedBackApi;
class Logger;

class FeedBackRepository {
public:
    FeedBackRepository(std::shared_ptr<Logger> logger, std::shared_ptr<AppApi> appApi, std::shared_ptr<FeedBackApi> feedBackApi,
                       std::shared_ptr<DeviceInfoStorage> deviceInfoStorage);

    // Starts the upload under the user id and completes without waiting for it.
    [[nodiscard]] QCoro::Task<> sendLogs(QString text);
    // With withLogs, starts the user-log report to the crash-report service (not waited for);
    // then sends the relay message and waits for it. Without it no log text leaves the machine.
    [[nodiscard]] QCoro::Task<> sendFeedbackToTelegram(QString text, bool withLogs = true);
    [[nodiscard]] QCoro::Task<QString> getUserTelegram();
    // Every event of the download test, until its stream ends; its error arrives as an error event.
    SpeedtestStream runSpeedtest(QString url, QString savePath);

private:
    std::shared_ptr<Logger> logger_;
    std::shared_ptr<AppApi> appApi_;
    std::shared_ptr<FeedBackApi> feedBackApi_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
