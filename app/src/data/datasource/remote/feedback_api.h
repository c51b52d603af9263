#pragma once
// Posts a feedback text (speed-test and configuration-check reports) to the messenger relay on
// the crash-report host. It sends on the client given (the relay's own: the backend's limits, no
// interceptors, no domain switch) and returns as soon as the request has been started: the answer and any later
// failure are ignored.

#include "foundation/http/http_client.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

class DioService;
class LogHub;

class FeedBackApi {
public:
    // relay: the relay endpoint; threadId: the topic that receives feedback. Both default to
    // the build configuration (the crash-report host + "/telegramproxy/sendMessage", and
    // TELEGRAM_FEEDBACK_THREAD_ID).
    FeedBackApi(LogHub& log, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> client);
    FeedBackApi(LogHub& log, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> client, QUrl relay, qint64 threadId);
    ~FeedBackApi();

    // Body {chat_id: the configured chat id as decimal text, message_thread_id, text}.
    // A chat id that is not an integer in the configuration fails here, when the call is made.
    [[nodiscard]] QCoro::Task<> sendFeedbackToTelegram(QString text);

    static QUrl defaultRelay();
    static qint64 defaultThreadId();

private:
    LogHub& log_;
    std::shared_ptr<DioService> dio_;
    std::shared_ptr<HttpClient> client_; // shared with requests still running
    QUrl relay_;
    qint64 threadId_;
};
