#pragma once
// One request on the wire (internal to HttpClient): sends it on the given network access
// manager, runs the per-phase timers, writes a download to its file, and ends with exactly one
// result, an accepted or rejected answer or an HttpError of the right kind.
//
// Phases: connecting (until the request starts to go out: the end of the TLS handshake, the
// head sent, or the first body bytes), sending (until the whole body is out), receiving (until
// the answer is complete). Each phase has its limit, on the current clock; activity (upload or
// download progress) restarts the limit of the current phase. A timer that fires records its kind
// before it aborts the reply, which is how a timeout is told apart from a cancel.
//
// Qt never reports the sending of a body-less request other than GET and HEAD (see
// http_send.h). Such a request gets a connection of its own, so over TLS the end of the
// handshake ends its connecting phase; over plain HTTP that phase lasts until the answer, and a
// failure in it counts as one after the request went out (it may have).

#include "foundation/http/http_error.h"

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ClockTimer;
class QNetworkAccessManager;
class QNetworkReply;

class HttpTransfer : public QObject {
    Q_OBJECT
public:
    // Sends `request` with these limits; completes with the answer (any status) or throws
    // HttpError for a failure without an accepted answer.
    [[nodiscard]] static QCoro::Task<HttpResponse> run(QNetworkAccessManager& network, HttpRequest request, HttpTimeouts timeouts,
                                         int maxRedirects);

    // At the program's end, while the application object still stands: every transfer still
    // running ends as cancelled, also those its resumed callers start meanwhile; the callers are
    // resumed before this returns, so nothing of theirs is left to reach the application later.
    static void endAll();
    // The transfers whose callers have not been resumed yet.
    static qsizetype running();

Q_SIGNALS:
    void done();

private:
    enum class Phase { connecting, sending, receiving };

    HttpTransfer(HttpRequest request, HttpTimeouts timeouts);
    ~HttpTransfer() override;
    void start(QNetworkAccessManager& network, int maxRedirects);
    void enter(Phase phase);
    void rearm();
    void stopTimer();
    // Stops the reply, once: a reply that Qt has failed already is ending by itself (its
    // finished follows), and aborting it would fail it a second time.
    void abortReply();
    // The limit of the current phase has passed: the reply is aborted as timed out.
    void onTimeout();
    void onReadyRead();
    void onFinished();
    // False (and the transfer failed) when `bytes` of answer body exceed the request's limit, or
    // the transfer has already ended.
    bool checkBodySize(qint64 bytes);
    // A head-only request: ends with the final answer's head once it is in.
    void endWithHead();
    // The answer's status and headers as they stand, without a body.
    HttpResponse answerHead(QNetworkReply& reply) const;
    void fail(HttpErrorKind kind, QString message, std::optional<HttpResponse> response = std::nullopt);
    // A failure found while the reply still runs: the reply is stopped and reports nothing more.
    void failAndAbort(HttpErrorKind kind, QString message);
    void finish();
    bool isAccepted() const;
    // False only while the request has certainly not gone out to a server.
    bool mayHaveArrived() const;

    HttpRequest request_;
    HttpTimeouts timeouts_;
    QPointer<QNetworkReply> reply_;
    Phase phase_ = Phase::connecting;
    QPointer<ClockTimer> timer_; // set while a limit runs
    std::optional<HttpErrorKind> timedOut_;
    Phase timedOutPhase_ = Phase::connecting;
    bool reportsHead_ = true; // Qt reports when the request has gone out (see mayHaveArrived)
    bool cancelled_ = false;
    bool finished_ = false;
    QString sslErrorText_;
    std::unique_ptr<QSaveFile> file_;
    QByteArray errorBody_;
    std::optional<HttpResponse> response_;
    std::optional<HttpError> error_;

    friend struct HttpTransferDeleter;
};
