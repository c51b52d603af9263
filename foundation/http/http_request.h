#pragma once
// One HTTP request as the client sends it. A request is a plain value: interceptors receive and
// return copies, and a failed request can be copied and sent again.
//
//   HttpRequest::get(url), post(url), put(url), del(url), head(url)
//       .withJson(value)        JSON body, "Content-Type: application/json"
//       .withText(text)         text body, "Content-Type: text/plain; charset=utf-8"
//       .withBody(bytes, type)  any body
//       .withHeader(name, value)
//
// Redirects are followed for GET and HEAD only (never from https to http); any other method gets
// the 3xx answer itself. `timeouts` overrides the client's timeouts for this request. A cancel
// token ends the request with the `cancel` kind. `maxBodyBytes` bounds the answer's body (kept
// or downloaded, whatever its status): an answer that announces or delivers more fails at once
// with the `unknown` kind, "the answer is larger than <N> bytes", without its body (with no bound
// of its own it has its client's, see HttpClient). `headOnly` ends the request as soon as the
// final answer's status and headers are in, with an empty body, reading none of it: for a probe
// that only asks whether a server answers (not for a download). `download`
// makes the client write a successful body to a file instead of keeping it (see
// HttpClient::download). `extra` carries values that interceptors attach to a request and read
// back from its response or error.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Per-phase limits; an absent value means no limit for that phase.
//   connect: from the start until the request begins to go out (includes the name lookup, the
//            TCP connect and the TLS handshake)
//   send:    the longest silence while the body is being uploaded
//   receive: the longest silence from the end of the upload until the last byte of the answer
struct HttpTimeouts {
    std::optional<std::chrono::milliseconds> connect;
    std::optional<std::chrono::milliseconds> send;
    std::optional<std::chrono::milliseconds> receive;
};

// Ends the requests that carry it. cancel() may be called at any time, also before the send.
class HttpCancelToken : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return cancelled_; }

Q_SIGNALS:
    void cancelled();

private:
    bool cancelled_ = false;
};

struct HttpDownloadTarget {
    QString savePath;
    // (bytes received, total bytes or -1 when the answer names no length); must not throw.
    std::function<void(qint64 received, qint64 total)> onProgress;
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool followRedirects = true;
    std::optional<HttpTimeouts> timeouts;
    std::shared_ptr<HttpCancelToken> cancelToken;
    std::optional<qint64> maxBodyBytes;
    bool headOnly = false;
    std::optional<HttpDownloadTarget> download;
    QVariantMap extra;

    static HttpRequest make(QByteArray method, QUrl url);
    static HttpRequest get(QUrl url) { return make("GET", std::move(url)); }
    static HttpRequest post(QUrl url) { return make("POST", std::move(url)); }
    static HttpRequest put(QUrl url) { return make("PUT", std::move(url)); }
    static HttpRequest del(QUrl url) { return make("DELETE", std::move(url)); }
    static HttpRequest head(QUrl url) { return make("HEAD", std::move(url)); }

    HttpRequest withJson(const QJsonValue& value) &&;
    HttpRequest withText(const QString& text) &&;
    HttpRequest withBody(QByteArray bytes, const QByteArray& contentType) &&;
    HttpRequest withHeader(const QByteArray& name, const QByteArray& value) &&;

    // The first header of that name (case-insensitive), empty when there is none.
    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    // GET and HEAD: a repeat cannot change anything on the server.
    bool isSafeMethod() const;
};
