/*
 * Builds the relay endpoint from the crash-report DSN and posts a feedback text to it as JSON.
 * sendFeedbackToTelegram assembles the body and hands the request to a detached coroutine, so its
 * own task ends without waiting for the network. Only failures raised before that hand-over reach
 * the caller.
 */
#include "data/datasource/remote/feedback_api.h"

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/dio_service.h"
#include "foundation/logging/log_hub.h"

#include <QJsonObject>

namespace {

// The relay's answer and failures are not the caller's business.
QCoro::Task<> sendIgnoringOutcome(std::shared_ptr<HttpClient> client, HttpRequest request)
{
    try {
        // The client is a by-value parameter, so the coroutine frame keeps it alive until the
        // answer arrives, even if the FeedBackApi has gone by then.
        co_await client->send(std::move(request));
    } catch (...) {
    }
}

} // namespace

QUrl FeedBackApi::defaultRelay()
{
    const QUrl dsn(ApiConstant::glitchDsnDesktop());
    QUrl relay;
    // Only scheme, host and port are taken over, so the DSN's user part and path stay out of the
    // relay address; an absent port is -1, which setPort accepts as none.
    relay.setScheme(dsn.scheme());
    relay.setHost(dsn.host());
    relay.setPort(dsn.port());
    relay.setPath(QStringLiteral("/telegramproxy/sendMessage"));
    return relay;
}

qint64 FeedBackApi::defaultThreadId() { return ApiConstant::integer(QStringLiteral("TELEGRAM_FEEDBACK_THREAD_ID")); }

FeedBackApi::FeedBackApi(LogHub& log, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> client)
    : FeedBackApi(log, std::move(dio), std::move(client), defaultRelay(), defaultThreadId())
{
}

FeedBackApi::FeedBackApi(LogHub& log, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> client, QUrl relay,
                         qint64 threadId)
    : log_(log), dio_(std::move(dio)), client_(std::move(client)), relay_(std::move(relay)), threadId_(threadId)
{
}

FeedBackApi::~FeedBackApi() = default;

QCoro::Task<> FeedBackApi::sendFeedbackToTelegram(QString text)
{
    try {
        const QJsonObject body{{QStringLiteral("chat_id"), QString::number(ApiConstant::telegramFeedbackChatId())},
            {QStringLiteral("message_thread_id"), threadId_}, {QStringLiteral("text"), text}};
        sendIgnoringOutcome(client_, HttpRequest::post(relay_).withJson(body));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("feedback_api sendFeedbackToTelegram ") + errorText(e));
        throw;
    }
    co_return;
}
