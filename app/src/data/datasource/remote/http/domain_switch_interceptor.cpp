/*
 * Reacts to a failed request by choosing a new API domain and, where a repeat is harmless,
 * replaying the request there. The flag switching_ is taken before the first suspension and
 * released by a timer, so failures arriving meanwhile pass straight through. The race updates the
 * current domain in the domain service, from which the replay then takes its target.
 */
#include "data/datasource/remote/http/domain_switch_interceptor.h"

#include "data/datasource/remote/http/domain_switch_rules.h"
#include "data/datasource/remote/http/http_log_policy.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/logging/log_hub.h"

DomainSwitchInterceptor::DomainSwitchInterceptor(LogHub& log, Clock& clock, HttpClient& client, ApiDomainService& domains)
    : log_(log), clock_(clock), client_(client), domains_(domains)
{
}

QCoro::Task<HttpErrorOutcome> DomainSwitchInterceptor::onError(HttpError error)
{
    if (domains_.isTestDomainInUse() || !switchesDomain(error.kind) || switching_)
        co_return HttpErrorOutcome::next(std::move(error));

    // Must be set before the first co_await: other requests can fail while the race runs, and the
    // copy sent below comes back through this hook if it fails. Without the flag, either would
    // start a further race.
    switching_ = true;
    // The time starts before the race, so race and replay both count against it; finishing early
    // does not release the lock.
    clock_.after(timings().domainSwitchLock, &lock_, [this] { switching_ = false; });
    try {
        co_await domains_.checkAndSaveBestDomain(std::nullopt, timings().domainSwitchRaceTimeout);
    } catch (...) {
        // A failed race does not end the switch: the request is still replayed on whatever domain
        // is current.
        log_.error(QStringLiteral("domain_switch checkAndSaveBestDomain error: ") + errorText(std::current_exception()));
    }

    const QString method = QString::fromLatin1(error.request.method.toUpper());
    const QString oldUrl = HttpLogPolicy::maskedUrl(error.request.url);
    // Checked only after the race, so a POST with a receive timeout still moves later requests to
    // the new domain, though it is not repeated itself.
    if (!mayResend(error.request.method, error.kind)) {
        log_.debug(QStringLiteral("domain_switch запрос %1 %2 не отправлен повторно (%3): сервер мог его уже обработать")
                       .arg(method, oldUrl, httpErrorKindName(error.kind)));
        co_return HttpErrorOutcome::next(std::move(error));
    }

    // A copy, so that the first failure keeps its own URL if it has to be passed on.
    HttpRequest copy = error.request;
    copy.url = moveToDomain(error.request.url, domains_.currentDomain());
    std::optional<HttpError> answered;
    try {
        HttpResponse response = co_await client_.send(copy);
        log_.debug(QStringLiteral("domain_switch ошибка запроса с доменом ") + oldUrl + QStringLiteral(", переключаем домен на ") +
                   domains_.currentDomain());
        co_return HttpErrorOutcome::resolve(std::move(response));
    } catch (const HttpError& e) {
        if (e.response)
            answered = e;
    } catch (...) {
    }
    log_.error(QStringLiteral("domain_switch не удалось переключить домен"));
    // When the new domain did answer (with a status outside 200..299), its answer is the one the
    // caller must see: the first failure had none and would read as "Network error".
    co_return HttpErrorOutcome::next(answered ? std::move(*answered) : std::move(error));
}
