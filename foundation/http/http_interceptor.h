#pragma once
// A hook on every request of one HttpClient. Interceptors run in the order they were added:
//
//   onRequest(request)   before the request goes out; returns the request to send (throwing an
//                        HttpError fails the request, and the error chain runs)
//   onResponse(response) for every accepted answer (200..299); returns the answer to pass on
//   onError(error)       for every failure; returns next(error) to hand the (possibly changed)
//                        error to the following interceptor, or resolve(response) to end the
//                        chain with that answer: the caller then sees an ordinary response
//
// An interceptor may send new requests through the same client (for instance a copy of the
// failed one); those pass through the whole chain again.

#include "foundation/http/http_error.h"

#include <qcoro/qcorotask.h>

#include <optional>

struct HttpErrorOutcome {
    std::optional<HttpError> error;
    std::optional<HttpResponse> response;

    static HttpErrorOutcome next(HttpError error) { return {std::move(error), std::nullopt}; }
    static HttpErrorOutcome resolve(HttpResponse response) { return {std::nullopt, std::move(response)}; }
};

class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    [[nodiscard]] virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request) { co_return request; }
    [[nodiscard]] virtual QCoro::Task<HttpResponse> onResponse(HttpResponse response) { co_return response; }
    [[nodiscard]] virtual QCoro::Task<HttpErrorOutcome> onError(HttpError error) { co_return HttpErrorOutcome::next(std::move(error)); }
};
