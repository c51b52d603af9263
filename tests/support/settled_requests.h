#pragma once
// Counting what reached a fake backend once nothing more is on its way.

#include "async_test.h"
#include "fake_backend.h"
#include "foundation/http/http_client.h"
#include "foundation/http/http_interceptor.h"

// Counts the answers (and failures) a client has taken in: client->addInterceptor(seen). A
// request whose caller only starts it has ended once its answer is counted.
struct AnswersSeen : HttpInterceptor {
    int count = 0;
    [[nodiscard]] QCoro::Task<HttpResponse> onResponse(HttpResponse response) override
    {
        ++count;
        co_return response;
    }
    [[nodiscard]] QCoro::Task<HttpErrorOutcome> onError(HttpError error) override
    {
        ++count;
        co_return HttpErrorOutcome::next(std::move(error));
    }
};

// The requests that reached `backend` at `path`, counted after a GET on a connection of its own
// has arrived: a request still on its way (a repeat the client sent by itself) would have
// arrived before it.
inline qsizetype settledRequestsTo(FakeBackend& backend, const QString& path)
{
    backend.on(QStringLiteral("GET"), QStringLiteral("/settled"), FakeAnswer::text("ok"));
    HttpClient fresh; // a pool of its own: a new connection
    runTask(fresh.send(HttpRequest::get(QUrl(backend.origin() + QStringLiteral("/settled")))));
    return backend.requestsTo(path).size();
}
