/*
 * Sends log text to the backend and feedback to the relay, and hands out the speed test's stream.
 * Log uploads are started and left to run, so their failure does not reach the caller, while the
 * relay message is awaited and its failure does.
 */
#include "data/repositories/feed_back_repository.h"

#include "core/utils/logging/logger.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "foundation/core/async.h"

FeedBackRepository::FeedBackRepository(std::shared_ptr<Logger> logger, std::shared_ptr<AppApi> appApi,
                                       std::shared_ptr<FeedBackApi> feedBackApi,
                                       std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
    : logger_(std::move(logger)), appApi_(std::move(appApi)), feedBackApi_(std::move(feedBackApi)),
      deviceInfoStorage_(std::move(deviceInfoStorage))
{
}

QCoro::Task<> FeedBackRepository::sendLogs(QString text)
{
    // Awaited before the upload starts, so a failure to read the id still reaches the caller.
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // A refused upload (the backend answering 404, no network) is expected: one error line.
    spawn([api = appApi_, userId, text] { return api->sendLogs(userId, text); },
          OnFailure::logged(&logger_->log(), QStringLiteral("feed_back_repository sendLogs")));
}

QCoro::Task<> FeedBackRepository::sendFeedbackToTelegram(QString text, bool withLogs)
{
    // Started ahead of the relay message, so a relay failure cannot keep the report from being
    // started.
    if (withLogs)
        spawn([logger = logger_, text] { return logger->sendUserLogs(text); },
              QStringLiteral("feed_back_repository sendFeedbackToTelegram"));
    // Built the same way whatever withLogs says; the flag governs only the separate report.
    const QString message = co_await logger_->getLogMessage(text);
    co_await feedBackApi_->sendFeedbackToTelegram(message);
}

QCoro::Task<QString> FeedBackRepository::getUserTelegram()
{
    co_return co_await deviceInfoStorage_->getUserTelegram();
}

SpeedtestStream FeedBackRepository::runSpeedtest(QString url, QString savePath)
{
    return appApi_->runSpeedtest(std::move(url), std::move(savePath));
}
