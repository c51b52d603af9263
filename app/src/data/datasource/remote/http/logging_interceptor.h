#pragma once
// The shared client's first interceptor: one log line per request, per answer and per failure,
// in the safe form of HttpLogPolicy (masked URL, status, duration, bodies only where allowed,
// never headers). It changes nothing and passes everything on. Durations are on the clock's
// steady count.

#include "foundation/http/http_interceptor.h"

class Clock;
class LogHub;

class LoggingInterceptor : public HttpInterceptor {
public:
    LoggingInterceptor(LogHub& log, const Clock& clock) : log_(log), clock_(clock) {}

    [[nodiscard]] QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    [[nodiscard]] QCoro::Task<HttpResponse> onResponse(HttpResponse response) override;
    [[nodiscard]] QCoro::Task<HttpErrorOutcome> onError(HttpError error) override;

private:
    LogHub& log_;
    const Clock& clock_;
};
