#pragma once
// Our HTTP client over one QNetworkAccessManager.
//
//   HttpClient client(options);
//   client.addInterceptor(std::make_shared<MyInterceptor>());
//   HttpResponse r = co_await client.send(HttpRequest::get(url));        // 200..299
//   co_await client.download(HttpRequest::get(url), path, onProgress);  // body into a file
//
// send() runs the request interceptors, the transfer, then the response interceptors; any
// failure (no answer, a status outside 200..299, a timeout, a cancel) goes through the error
// interceptors and, unless one of them resolves it with a response, is thrown as HttpError.
//
// Every answer's body is bounded: by the request's maxBodyBytes when it sets one, else by the
// client's (8 MiB unless the options say otherwise); a larger answer fails with the `unknown`
// kind, "the answer is larger than <N> bytes" (see HttpRequest).
//
// Timeouts are measured by our own timers (see HttpTimeouts); the options' function is asked at
// the start of every request, so a client can follow timings() as tests shorten them. A
// download with no receive limit still ends after timings().downloadStallTimeout of silence.
// TLS certificates are always verified: nothing here ignores a TLS error.
//
// Each client has its own connection pool: a fresh client makes fresh connections. A body-less
// request other than GET and HEAD always goes on a connection of its own (see http_transfer.h).
// Qt never sends a request a second time by itself unless it is a GET or HEAD (see http_send.h).

#include "foundation/http/http_error.h"
#include "foundation/http/http_interceptor.h"
#include "foundation/http/http_request.h"
#include "foundation/http/http_response.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

struct HttpClientOptions {
    static constexpr qint64 kDefaultMaxBodyBytes = qint64(8) << 20;

    std::function<HttpTimeouts()> timeouts = [] { return HttpTimeouts{}; };
    int maxRedirects = 5;
    // The bound of every request that sets none of its own; std::nullopt: no bound.
    std::optional<qint64> maxBodyBytes = kDefaultMaxBodyBytes;

    // The limits of the backend's client: timings().httpConnectTimeout, httpSendTimeout and
    // httpReceiveTimeout, read at each request.
    static HttpClientOptions timed();
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(HttpClientOptions options = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request);
    [[nodiscard]] QCoro::Task<HttpResponse> download(HttpRequest request, QString savePath,
                                       std::function<void(qint64 received, qint64 total)> onProgress = {});

    QNetworkAccessManager& network() const { return *network_; }

    // At the program's end, before the application object goes: every request of every client
    // still on the wire ends as a cancel (HttpError [cancel]), its caller resumed before this
    // returns; requests those callers start meanwhile end the same way.
    static void endAllTransfers();
    // The requests of every client whose callers have not had their result yet.
    static qsizetype transfersRunning();

private:
    [[nodiscard]] QCoro::Task<HttpResponse> runErrorChain(HttpError error);

    HttpClientOptions options_;
    QNetworkAccessManager* network_;
    std::vector<std::shared_ptr<HttpInterceptor>> interceptors_;
};
