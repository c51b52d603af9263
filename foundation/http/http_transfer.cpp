#include "foundation/http/http_transfer.h"

#include "foundation/core/clock.h"
#include "foundation/http/http_send.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <qcoro/qcorosignal.h>

namespace {

constexpr qint64 kErrorBodyCap = 1 << 20;

using ms = std::chrono::milliseconds;

// Errors that Qt derives from an HTTP status: the answer itself is there and readable.
bool isStatusError(QNetworkReply::NetworkError e)
{
    const int code = int(e);
    return e == QNetworkReply::NoError || (code >= 201 && code <= 299) || e == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= 401 && code <= 499);
}

bool isConnectFailure(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

QString limitText(const std::optional<ms>& limit) { return limit ? QString::number(limit->count()) : QStringLiteral("?"); }

// The transfers whose caller has not been resumed yet.
QList<HttpTransfer*>& unresumed()
{
    static QList<HttpTransfer*> transfers;
    return transfers;
}

} // namespace

struct HttpTransferDeleter {
    void operator()(HttpTransfer* t) const { t->deleteLater(); }
};

HttpTransfer::HttpTransfer(HttpRequest request, HttpTimeouts timeouts)
    : request_(std::move(request)), timeouts_(timeouts)
{
}

HttpTransfer::~HttpTransfer()
{
    unresumed().removeOne(this);
    if (reply_) {
        reply_->disconnect(this);
        abortReply();
        reply_->deleteLater();
    }
}

void HttpTransfer::abortReply()
{
    if (reply_ && !reply_->isFinished() && reply_->error() == QNetworkReply::NoError)
        reply_->abort();
}

QCoro::Task<HttpResponse> HttpTransfer::run(QNetworkAccessManager& network, HttpRequest request, HttpTimeouts timeouts,
                                            int maxRedirects)
{
    std::unique_ptr<HttpTransfer, HttpTransferDeleter> transfer(new HttpTransfer(std::move(request), timeouts));
    unresumed().append(transfer.get());
    transfer->start(network, maxRedirects);
    co_await qCoro(transfer.get(), &HttpTransfer::done); // resumed through the event queue
    unresumed().removeOne(transfer.get());
    if (transfer->error_)
        throw HttpError(std::move(*transfer->error_));
    co_return std::move(*transfer->response_);
}

qsizetype HttpTransfer::running() { return unresumed().size(); }

void HttpTransfer::endAll()
{
    // A resumed caller may start another request before it is done; that one is ended in the
    // next round, until no caller waits any more.
    for (int round = 0; !unresumed().isEmpty() && round < 1000; ++round) {
        for (HttpTransfer* t : QList<HttpTransfer*>(unresumed())) {
            if (t->finished_)
                continue;
            t->cancelled_ = true;
            t->abortReply(); // reports finished: ends as cancelled
            t->fail(HttpErrorKind::cancel, QStringLiteral("the program is closing"));
        }
        // The queued done, then the queued resumption it leads to, one round each.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

void HttpTransfer::start(QNetworkAccessManager& network, int maxRedirects)
{
    if (request_.cancelToken && request_.cancelToken->isCancelled()) {
        fail(HttpErrorKind::cancel, QStringLiteral("the request was cancelled"));
        return;
    }
    if (request_.download) {
        const QString path = request_.download->savePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        file_ = std::make_unique<QSaveFile>(path);
        if (!file_->open(QIODevice::WriteOnly)) {
            fail(HttpErrorKind::unknown, QStringLiteral("cannot write the download: ") + file_->errorString());
            return;
        }
    }

    QNetworkRequest q(request_.url);
    for (const auto& [name, value] : request_.headers)
        q.setRawHeader(name, value);
    // HTTP/1.1 only: its requestSent marks the end of the upload, which the phases rely on.
    q.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const bool follow = request_.followRedirects && request_.isSafeMethod();
    q.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   follow ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    q.setMaximumRedirectsAllowed(maxRedirects);
    q.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    q.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    q.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    q.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    q.setTransferTimeout(0);

    QNetworkAccessManager* net = &network;
    reportsHead_ = reportsRequestSent(request_.method, request_.body);
    if (!reportsHead_) {
        // Qt does not say when this request has gone out. On a connection of its own it goes out
        // as soon as that connection is up, which for TLS is `encrypted`; on a kept-alive one it
        // would go out at once, unseen.
        auto* own = new QNetworkAccessManager(this);
        own->setProxy(network.proxy());
        net = own;
    }
    QNetworkReply* reply = sendUnrepeated(*net, q, request_.method, request_.body);
    reply_ = reply;

    if (request_.cancelToken)
        connect(request_.cancelToken.get(), &HttpCancelToken::cancelled, this, [this] {
            cancelled_ = true;
            abortReply();
        });
    // requestSent comes once the head is out; with a body, the upload ends when every byte of it
    // has been reported sent.
    const bool hasBody = !request_.body.isEmpty();
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total > 0 && sent >= total)
            enter(Phase::receiving);
        else if (sent > 0)
            enter(Phase::sending);
    });
    connect(reply, &QNetworkReply::encrypted, this, [this, hasBody] {
        if (phase_ == Phase::connecting)
            enter(hasBody ? Phase::sending : Phase::receiving);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this, hasBody] { enter(hasBody ? Phase::sending : Phase::receiving); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        enter(Phase::receiving);
        if (request_.headOnly && !request_.download) {
            endWithHead();
            return;
        }
        if (reply_ && request_.method.toUpper() != "HEAD") {
            bool known = false;
            const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known)
                checkBodySize(announced);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Qt also reports (0, 0) when a reply fails before any answer: no activity.
        if (received > 0)
            enter(Phase::receiving);
        if (!checkBodySize(received))
            return;
        if (request_.download && request_.download->onProgress && isAccepted()) {
            try {
                request_.download->onProgress(received, total);
            } catch (...) {
            }
        }
    });
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        sslErrorText_ = texts.join(QStringLiteral("; "));
    });
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    enter(Phase::connecting);
}

void HttpTransfer::enter(Phase phase)
{
    // Phases only move forward; entering the current phase again is activity.
    if (int(phase) > int(phase_))
        phase_ = phase;
    rearm();
}

void HttpTransfer::rearm()
{
    if (finished_)
        return;
    std::optional<ms> limit;
    switch (phase_) {
    case Phase::connecting: // the connect limit runs from the start and is never restarted
        if (timer_)
            return;
        limit = timeouts_.connect;
        break;
    case Phase::sending: limit = timeouts_.send; break;
    case Phase::receiving: limit = timeouts_.receive; break;
    }
    stopTimer();
    if (limit)
        timer_ = Clock::current().after(*limit, this, [this] {
            timer_ = nullptr;
            onTimeout();
        });
}

void HttpTransfer::stopTimer()
{
    endTimer(timer_);
}

void HttpTransfer::onTimeout()
{
    switch (phase_) {
    case Phase::connecting: timedOut_ = mayHaveArrived() ? HttpErrorKind::receiveTimeout : HttpErrorKind::connectionTimeout; break;
    case Phase::sending: timedOut_ = HttpErrorKind::sendTimeout; break;
    case Phase::receiving: timedOut_ = HttpErrorKind::receiveTimeout; break;
    }
    timedOutPhase_ = phase_;
    abortReply();
}

bool HttpTransfer::mayHaveArrived() const
{
    if (phase_ != Phase::connecting)
        return true;
    // A request whose sending Qt does not report goes out on its own connection right after the
    // connect. Over TLS the end of the handshake ends this phase; a plain TCP connect is not
    // seen, so over plain HTTP the request may have gone out at any time.
    return !reportsHead_ && request_.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}

bool HttpTransfer::isAccepted() const
{
    if (!reply_)
        return false;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void HttpTransfer::onReadyRead()
{
    enter(Phase::receiving);
    if (!file_ || !reply_)
        return; // an in-memory answer is read once it is complete
    const QByteArray chunk = reply_->readAll();
    if (isAccepted()) {
        if (file_->write(chunk) != chunk.size())
            failAndAbort(HttpErrorKind::unknown, QStringLiteral("cannot write the download: ") + file_->errorString());
    } else if (errorBody_.size() < kErrorBodyCap) {
        errorBody_ += chunk.left(kErrorBodyCap - errorBody_.size());
    }
}

void HttpTransfer::onFinished()
{
    stopTimer();
    if (finished_ || !reply_)
        return;
    QNetworkReply* reply = reply_;
    const QNetworkReply::NetworkError e = reply->error();

    if (timedOut_) {
        const std::optional<ms> limit = timedOutPhase_ == Phase::connecting ? timeouts_.connect
                                        : timedOutPhase_ == Phase::sending  ? timeouts_.send
                                                                            : timeouts_.receive;
        const QString phase = timedOutPhase_ == Phase::connecting ? QStringLiteral("connect")
                              : timedOutPhase_ == Phase::sending  ? QStringLiteral("send")
                                                                  : QStringLiteral("receive");
        fail(*timedOut_, QStringLiteral("the %1 phase was silent for longer than %2 ms").arg(phase, limitText(limit)));
        return;
    }
    if (cancelled_ || e == QNetworkReply::OperationCanceledError) {
        fail(HttpErrorKind::cancel, QStringLiteral("the request was cancelled"));
        return;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && isStatusError(e)) {
        HttpResponse r = answerHead(*reply);
        const bool accepted = r.statusCode >= 200 && r.statusCode <= 299;
        if (file_ && accepted) {
            const QByteArray rest = reply->readAll();
            if (file_->write(rest) != rest.size() || !file_->commit()) {
                fail(HttpErrorKind::unknown, QStringLiteral("cannot write the download: ") + file_->errorString());
                return;
            }
            file_.reset();
        } else {
            r.rawBody = file_ ? errorBody_ + reply->readAll().left(kErrorBodyCap) : reply->readAll();
            r.body = HttpBody::decode(r.header("Content-Type"), r.rawBody);
        }
        if (!accepted) {
            HttpResponse copy = r;
            fail(HttpErrorKind::badResponse, QStringLiteral("the server answered with status %1").arg(r.statusCode), std::move(copy));
            return;
        }
        response_ = std::move(r);
        finish();
        return;
    }

    const QString qtText = reply->errorString();
    if (e == QNetworkReply::SslHandshakeFailedError) {
        fail(HttpErrorKind::badCertificate, sslErrorText_.isEmpty() ? qtText : sslErrorText_);
    } else if (isConnectFailure(e)) {
        fail(HttpErrorKind::connectionError, qtText);
    } else if (e == QNetworkReply::TimeoutError) {
        fail(mayHaveArrived() ? HttpErrorKind::receiveTimeout : HttpErrorKind::connectionTimeout, qtText);
    } else if ((e == QNetworkReply::RemoteHostClosedError || e == QNetworkReply::ContentReSendError) && !mayHaveArrived()) {
        fail(HttpErrorKind::connectionError, qtText);
    } else {
        // Among them: the server closed the connection after the request went out, so the
        // request may have been processed. ContentReSendError is that close too: Qt wanted to
        // send the request again and was not let (see http_send.h).
        fail(HttpErrorKind::unknown,
             e == QNetworkReply::ContentReSendError ? QStringLiteral("the server closed the connection without answering") : qtText);
    }
}

HttpResponse HttpTransfer::answerHead(QNetworkReply& reply) const
{
    HttpResponse r;
    r.request = request_;
    r.realUrl = reply.url();
    r.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.statusMessage = QString::fromUtf8(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    r.headers = reply.rawHeaderPairs();
    return r;
}

void HttpTransfer::endWithHead()
{
    if (finished_ || !reply_)
        return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    const bool follows = request_.followRedirects && request_.isSafeMethod();
    if (follows && code >= 300 && code <= 399 && reply_->hasRawHeader("Location"))
        return; // Qt follows it: the next answer's head decides
    HttpResponse r = answerHead(*reply_);
    if (code >= 200 && code <= 299)
        response_ = std::move(r);
    else
        error_.emplace(HttpErrorKind::badResponse, QStringLiteral("the server answered with status %1").arg(code), request_, std::move(r));
    reply_->disconnect(this);
    abortReply();
    finish();
}

bool HttpTransfer::checkBodySize(qint64 bytes)
{
    if (finished_ || !request_.maxBodyBytes || bytes <= *request_.maxBodyBytes)
        return !finished_;
    failAndAbort(HttpErrorKind::unknown, QStringLiteral("the answer is larger than %1 bytes").arg(*request_.maxBodyBytes));
    return false;
}

void HttpTransfer::failAndAbort(HttpErrorKind kind, QString message)
{
    fail(kind, std::move(message));
    if (reply_) {
        reply_->disconnect(this);
        abortReply();
    }
}

void HttpTransfer::fail(HttpErrorKind kind, QString message, std::optional<HttpResponse> response)
{
    if (finished_)
        return;
    error_.emplace(kind, std::move(message), request_, std::move(response));
    finish();
}

void HttpTransfer::finish()
{
    if (finished_)
        return;
    finished_ = true;
    stopTimer();
    if (file_)
        file_->cancelWriting();
    // Resumed from the event loop, never from inside a signal of the reply.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT done(); }, Qt::QueuedConnection);
}
