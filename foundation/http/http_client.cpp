/*
 * Runs each request through the interceptors around one HttpTransfer. send() passes the request
 * through the onRequest hooks, fills in the body bound and timeouts, awaits the transfer and
 * passes the answer through the onResponse hooks; an HttpError from any of these steps lands in
 * the same error loop. download() only attaches a file target and takes the same path.
 */
#include "foundation/http/http_client.h"

#include "foundation/core/timings.h"
#include "foundation/http/http_transfer.h"

#include <QNetworkAccessManager>

HttpClientOptions HttpClientOptions::timed()
{
    HttpClientOptions options;
    options.timeouts = [] {
        return HttpTimeouts{timings().httpConnectTimeout, timings().httpSendTimeout, timings().httpReceiveTimeout};
    };
    return options;
}

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), network_(new QNetworkAccessManager(this))
{
    // The options may hold an empty function, and calling that in send() would throw
    // std::bad_function_call.
    if (!options_.timeouts)
        options_.timeouts = [] { return HttpTimeouts{}; };
}

HttpClient::~HttpClient() = default;

void HttpClient::endAllTransfers() { HttpTransfer::endAll(); }

qsizetype HttpClient::transfersRunning() { return HttpTransfer::running(); }

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) { interceptors_.push_back(std::move(interceptor)); }

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    // The chain is copied so that an interceptor added meanwhile cannot disturb a running request.
    const auto chain = interceptors_;
    std::optional<HttpError> failure;
    try {
        for (const auto& i : chain)
            request = co_await i->onRequest(std::move(request));

        if (!request.maxBodyBytes)
            request.maxBodyBytes = options_.maxBodyBytes;
        // A request's timeouts replace the client's as a whole, not field by field: a request that
        // sets only connect has no send limit, even when the client has one.
        HttpTimeouts limits = request.timeouts.value_or(options_.timeouts());
        if (request.download && !limits.receive)
            limits.receive = timings().downloadStallTimeout;
        HttpResponse response = co_await HttpTransfer::run(*network_, request, limits, options_.maxRedirects);

        for (const auto& i : chain)
            response = co_await i->onResponse(std::move(response));
        co_return response;
    } catch (const HttpError& e) {
        // co_await is not allowed inside a catch handler, so the error is kept and the chain runs
        // after the try block. Exceptions of other types skip the error interceptors.
        failure = e;
    }

    for (const auto& i : chain) {
        HttpErrorOutcome outcome = co_await i->onError(std::move(*failure));
        // This answer goes straight to the caller; the onResponse hooks do not run for it.
        if (outcome.response)
            co_return std::move(*outcome.response);
        // An outcome without a response must carry an error, as HttpErrorOutcome::next() builds
        // it.
        failure = std::move(*outcome.error);
    }
    throw HttpError(std::move(*failure));
}

QCoro::Task<HttpResponse> HttpClient::download(HttpRequest request, QString savePath,
                                               std::function<void(qint64, qint64)> onProgress)
{
    request.download = HttpDownloadTarget{std::move(savePath), std::move(onProgress)};
    co_return co_await send(std::move(request));
}
