#pragma once
// The shared client's error hook that moves the client to another API domain.
//
// On a failure that can mean "this domain is unreachable" (see switchesDomain), when no
// developer test domain is in use and no switch ran in the last timings().domainSwitchLock (on the
// clock handed in), it takes the lock, runs a health-check race (timings().domainSwitchRaceTimeout)
// and sends a copy of the failed request once more, to the domain now in use (see moveToDomain),
// through the whole chain. An answer resolves the failed request: its caller sees an ordinary
// response. A request that may already have been processed (see mayResend) is not sent again.
// Every other failure, and every failure while the lock is held, passes on unchanged. When the
// re-sent copy fails too, its failure passes on if the new domain answered (a status outside
// 200..299), else the first failure does.

#include "foundation/http/http_interceptor.h"

#include <QObject>

class ApiDomainService;
class Clock;
class HttpClient;
class LogHub;

class DomainSwitchInterceptor : public HttpInterceptor {
public:
    DomainSwitchInterceptor(LogHub& log, Clock& clock, HttpClient& client, ApiDomainService& domains);

    [[nodiscard]] QCoro::Task<HttpErrorOutcome> onError(HttpError error) override;

    bool isSwitching() const { return switching_; }

private:
    LogHub& log_;
    Clock& clock_;
    HttpClient& client_;
    ApiDomainService& domains_;
    bool switching_ = false;
    QObject lock_; // the context of the call that ends the lock: it goes with this interceptor
};
