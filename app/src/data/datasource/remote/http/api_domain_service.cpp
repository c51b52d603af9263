/*
 * Chooses the base URL for API calls. setInitDomain picks one from storage without probing, and
 * startBestDomainCheck later races health checks over the default mirrors. If no probe succeeds,
 * the race is repeated with the cached sheet origins and then with a freshly downloaded sheet,
 * after which the fallback mirror is taken. checkAndSaveBestDomain, _saveBestDomain and
 * _checkGoogleSheetDomains call one another in this cycle, and the flags cacheTried_ and
 * sheetLoaded_ make it end. A test domain accepted by setInitDomain turns the check off, so
 * setInitDomain has to finish first.
 */
#include "data/datasource/remote/http/api_domain_service.h"

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/local/prefs/api_domain_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/logging/log_hub.h"

namespace {

// The end of one race: its first probe that succeeds, its last probe to fail, or the deadline,
// whichever comes first; whatever comes after is ignored.
class RaceEnd {
public:
    explicit RaceEnd(qsizetype probes) : pending_(probes) {}

    void probeEnded(bool succeeded)
    {
        // With three probes, two failures leave one pending and the third closes the channel; a
        // success closes it at once without touching the count. The count must start at the number
        // of probes launched, or a race in which every probe fails would last until the deadline.
        if (succeeded || --pending_ == 0)
            ended_->close();
    }

    QCoro::Task<> wait(Clock& clock, std::chrono::milliseconds deadline)
    {
        QObject waiting; // the deadline's call goes with the wait
        // The callback holds the channel itself rather than this object, so it does not depend on
        // the RaceEnd's lifetime.
        clock.after(deadline, &waiting, [ended = ended_] { ended->close(); });
        co_await EventChannel<bool>::next(ended_);
    }

private:
    qsizetype pending_;
    std::shared_ptr<EventChannel<bool>> ended_ = std::make_shared<EventChannel<bool>>();
};

bool isTimeoutError(const std::exception_ptr& error)
{
    // An exception_ptr can only be inspected by rethrowing it. Anything but an HttpError counts as
    // no timeout.
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        return e.isTimeout();
    } catch (...) {
        return false;
    }
}

} // namespace

ApiDomainService::ApiDomainService(LogHub& log, Clock& clock, std::shared_ptr<TestDomainStorage> testDomainStorage,
                                   std::shared_ptr<ApiDomainStorage> storage, NetworkCheck hasNetwork, HttpClientFactory raceClients,
                                   HttpClientFactory sheetClients, Options options)
    : log_(&log), clock_(clock), testDomainStorage_(std::move(testDomainStorage)), hasNetwork_(std::move(hasNetwork)),
      raceClients_(std::move(raceClients)), sheetClients_(std::move(sheetClients)), options_(std::move(options)),
      storage_(std::move(storage))
{
}

ApiDomainService::~ApiDomainService() = default;

QStringList ApiDomainService::defaultDomains() { return ApiConstant::defaultDomains(); }

QStringList ApiDomainService::testDomainChoices()
{
    // Serves as the allow list for a stored test domain; setInitDomain ignores a value outside it.
    return QStringList{ApiConstant::devDomain()} + defaultDomains() + QStringList{ApiConstant::blockedDomain()};
}

QCoro::Task<> ApiDomainService::setInitDomain()
{
    const std::optional<QString> testDomain = co_await testDomainStorage_->getTestDomain();
    if (testDomain && testDomainChoices().contains(*testDomain)) {
        // startBestDomainCheck returns early on this flag, so no race replaces the chosen test
        // domain.
        testDomainInUse_ = true;
        if (log_)
            log_->debug(QStringLiteral("api_domain_service устанавлен тестовый домен: ") + *testDomain);
        // Passing false keeps the test domain out of storage, so the last working domain
        // remembered there survives a test session.
        co_await _saveDomain(*testDomain, false);
        co_return;
    }
    if (testDomain && log_)
        log_->debug(QStringLiteral("api_domain_service тестовый домен не из списка, не используется: ") + *testDomain);
    // Without a valid test domain the start uses the saved mirror or the last default one, again
    // without writing it back.
    co_await _setFallbackDomain(QString(), false);
}

QCoro::Task<> ApiDomainService::_saveDomain(QString domain, bool isSavedToStorage)
{
    // The domain takes effect in memory before the storage write is awaited, so requests built
    // meanwhile already use it, and a failed write does not undo the switch.
    _currentDomain = domain;
    ApiConstant::setBaseApiUrl(domain);
    if (isSavedToStorage) {
        co_await storage_->saveLastWorkingDomain(domain);
    }
}

QCoro::Task<> ApiDomainService::_setFallbackDomain(QString reason, bool isSavedToStorage)
{
    const QString domain = co_await _getFallbackDomain();
    if (log_)
        log_->debug(QStringLiteral("api_domain_service ") + reason + QStringLiteral(", берем имеющийся домен = ") + domain);
    co_await _saveDomain(domain, isSavedToStorage);
}

void ApiDomainService::startFallback(QString reason)
{
    // The caller does not wait for the fallback, and its failure is logged instead of raised. The
    // guarded pointer turns the call into a no-op if the service is gone before it starts.
    spawn([self = QPointer<ApiDomainService>(this), reason]() -> QCoro::Task<> {
        if (self)
            co_await self->_setFallbackDomain(reason);
    },
          OnFailure::logged(log_, QStringLiteral("api_domain_service _setFallbackDomain")));
}

QCoro::Task<QString> ApiDomainService::_getFallbackDomain()
{
    const std::optional<QString> saved = co_await _getSavedDomainFromStorage();
    co_return fallbackDomain(saved, defaultDomains());
}

QCoro::Task<std::optional<QString>> ApiDomainService::_getSavedDomainFromStorage()
{
    const std::optional<QString> saved = co_await storage_->getLastWorkingDomain();
    // A stored domain outside the current default mirrors counts as none, so _getFallbackDomain
    // then yields the last default.
    if (saved && defaultDomains().contains(*saved))
        co_return saved;
    co_return std::nullopt;
}

// The integer division cuts to whole microseconds before converting: 1,234,567 ns becomes 1234 and
// then 1.234 ms.
double ApiDomainService::_getElapsedTimeInMs(const Stopwatch& stopwatch) { return double(stopwatch.elapsedNs() / 1000) / 1000.0; }

QCoro::Task<> ApiDomainService::checkAndSaveBestDomain(std::optional<QStringList> domains, std::optional<std::chrono::milliseconds> timeout)
{
    const QStringList list = domains.value_or(defaultDomains());
    const std::chrono::milliseconds limit = timeout.value_or(timings().domainRaceTimeout);
    // Thrown before the try block, so it reaches the caller. When a downloaded sheet yields no
    // origin, that caller is the chain of an enclosing race, whose catch block turns the error
    // into the fallback.
    if (list.isEmpty())
        throw EmptyDomainListError();

    // The times belong to one race only. Entries left from an earlier list would otherwise compete
    // in bestDomain.
    results_->clear();
    const Stopwatch stopwatch(clock_);
    std::exception_ptr failure;
    try {
        // Shared with each probe's callback, because a slower probe may still report its end after
        // the wait below has returned.
        auto end = std::make_shared<RaceEnd>(list.size());
        // Ends the probes still running once the race is decided, so that none goes on
        // receiving, or records its time into a later race.
        auto losers = std::make_shared<HttpCancelToken>();
        {
            // One client for the race's probes, so that a long list costs one network thread and one
            // connection per origin rather than a client each; a new one per race, so that every
            // probe's time includes its connection. From here on it is held by the probes only,
            // and deleted from the event loop once its last probe is done.
            const std::shared_ptr<HttpClient> client(raceClients_().release(), [](HttpClient* c) { c->deleteLater(); });
            for (const QString& domain : list)
                runDetached(_checkIsDomainAvailable(domain, clock_, client, losers, results_, log_,
                                                    [end](bool succeeded) { end->probeEnded(succeeded); }),
                            QStringLiteral("api_domain_service _checkIsDomainAvailable"));
        }
        // Reaching the deadline does not throw; the wait simply returns, and _saveBestDomain finds
        // out from the recorded times whether there is a winner.
        co_await end->wait(clock_, limit);
        losers->cancel();
        if (log_)
            log_->debug(QStringLiteral("api_domain_service проверка заняла %1ms").arg(_getElapsedTimeInMs(stopwatch), 0, 'f', 2));
        co_await _saveBestDomain();
    } catch (...) {
        // co_await is not permitted inside a catch handler, so the exception is kept and dealt
        // with after the block.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A timeout error moves on to the sheet lists as long as the download has not been tried;
    // other failures go straight to the fallback mirror.
    if (!isTimeoutError(failure))
        startFallback(QStringLiteral("ошибка проверки: ") + errorText(failure));
    else if (sheetLoaded_)
        startFallback(QStringLiteral("все домены отвечают дольше %1ms").arg(limit.count()));
    else
        co_await _checkGoogleSheetDomains();
}

// Works on its arguments alone, since a probe can outlast the race that started it. The clock
// comes by reference and therefore has to outlive the probes. Failures are absorbed here and reach
// the race only as done(false).
QCoro::Task<> ApiDomainService::_checkIsDomainAvailable(QString domain, const Clock& clock, std::shared_ptr<HttpClient> client,
                                                        std::shared_ptr<HttpCancelToken> raceEnd, std::shared_ptr<DomainTimes> results,
                                                        QPointer<LogHub> log, std::function<void(bool)> done)
{
    const Stopwatch stopwatch(clock);
    bool succeeded = false;
    try {
        HttpRequest request = HttpRequest::get(QUrl(domain + QStringLiteral("/healthcheck")));
        request.cancelToken = raceEnd;
        co_await client->send(std::move(request));
        // The time must be recorded before done runs: done may end the race, and _saveBestDomain
        // would then see an empty result and treat the race as lost.
        results->record(domain, _getElapsedTimeInMs(stopwatch));
        succeeded = true;
    } catch (const HttpError&) {
        // A probe ended by its race's end was only slower than the winner.
        if (log && !raceEnd->isCancelled())
            log->debug(QStringLiteral("api_domain_service недоступный домен = ") + domain);
    } catch (...) {
        if (log)
            log->debug(QStringLiteral("api_domain_service недоступный домен = ") + domain);
    }
    done(succeeded);
}

QCoro::Task<> ApiDomainService::_saveBestDomain()
{
    // The race ends at the first success, so usually a single time is recorded; the ranking
    // matters when several probes finish before the waiting coroutine resumes.
    if (const std::optional<QString> best = bestDomain(*results_)) {
        if (log_)
            log_->debug(QStringLiteral("api_domain_service лучший домен = ") + *best);
        co_await _saveDomain(*best);
    } else if (sheetLoaded_) {
        startFallback(QStringLiteral("нет лучшего домена"));
    } else {
        co_await _checkGoogleSheetDomains();
    }
}

QCoro::Task<> ApiDomainService::_checkGoogleSheetDomains()
{
    const QStringList cached = co_await _getCachedGoogleSheetDomains();
    QStringList domains;
    // The cached list gets one race. If it is empty or has already been raced, the sheet is
    // downloaded instead.
    if (cached.isEmpty() || cacheTried_) {
        // Set before the download is awaited, so that a failed or useless download also leads to
        // the fallback and not to another attempt.
        sheetLoaded_ = true;
        domains = co_await _loadGoogleSheetDomains();
    } else {
        cacheTried_ = true;
        domains = cached;
    }
    // Starts a nested race. When it finds no winner it returns to this method or to the fallback,
    // depending on the two flags.
    co_await checkAndSaveBestDomain(domains, timings().domainRaceTimeout);
}

QStringList ApiDomainService::acceptedOrigins(const QStringList& lines, const QString& where) const
{
    const SheetOrigins taken = sheetOrigins(lines, kMaxSheetOrigins);
    if (log_) {
        for (const QString& line : taken.rejected)
            log_->debug(QStringLiteral("api_domain_service %1 строка пропущена, это не https-домен: \"%2\"").arg(where, line));
        // The difference covers repeated lines and distinct ones beyond the limit: five rejected
        // lines with three distinct texts give three log entries and a remainder of 2.
        if (taken.rejectedCount > taken.rejected.size())
            log_->debug(QStringLiteral("api_domain_service %1 пропущено ещё %2 строк, это не https-домены")
                            .arg(where)
                            .arg(taken.rejectedCount - taken.rejected.size()));
    }
    return taken.origins;
}

// Reports failure as an empty list instead of an exception; the race started with that list then
// throws EmptyDomainListError.
QCoro::Task<QStringList> ApiDomainService::_loadGoogleSheetDomains()
{
    QPointer<LogHub> log = log_;
    try {
        const QUrl url = urlOn(options_.sheetHost, {QStringLiteral("spreadsheets"), QStringLiteral("d"), ApiConstant::domainGoogleSheetId(),
                                                    QStringLiteral("export")},
                               {{QStringLiteral("format"), QStringLiteral("csv")}});
        // A fresh client; the whole download must end within its deadline and its size limit, so
        // a stalled or endless sheet host can neither hold the start-up nor fill the memory.
        const std::unique_ptr<HttpClient> client = sheetClients_();
        HttpRequest request = HttpRequest::get(url);
        request.maxBodyBytes = kMaxSheetBytes;
        request.cancelToken = std::make_shared<HttpCancelToken>();

        std::optional<HttpResponse> response;
        std::optional<HttpError> error;
        bool timedOut = false;
        {
            // The callback writes timedOut by reference, so this context object must be destroyed
            // before that variable, which the inner scope ensures.
            QObject downloading; // the deadline's call goes with the download
            clock_.after(timings().sheetDownloadTimeout, &downloading, [token = request.cancelToken, &timedOut] {
                timedOut = true;
                token->cancel();
            });
            try {
                response = co_await client->send(request);
            } catch (const HttpError& e) {
                error = e;
            }
        }

        // The status comes from the answer or from the one an HttpError carries; 0 stands for no
        // answer at all, as after a cancelled download or a transport failure.
        const int status = response ? response->statusCode : error && error->response ? error->response->statusCode : 0;
        if (status != 200) {
            if (log) {
                if (error && !error->response)
                    log->error(QStringLiteral("api_domain_service _loadGoogleSheetDomains error: ") +
                               (timedOut ? QStringLiteral("нет ответа за %1ms").arg(timings().sheetDownloadTimeout.count()) : error->text()));
                else
                    log->error(QStringLiteral("api_domain_service _loadGoogleSheetDomains error"));
            }
            co_return QStringList();
        }
        const QStringList domains = acceptedOrigins(sheetLines(QString::fromUtf8(response->rawBody)), QStringLiteral("_loadGoogleSheetDomains"));
        // Reached only after a 200, so a failed download leaves the earlier cache untouched. A
        // sheet without valid origins is stored as an empty list, which makes a later lookup go
        // directly to the download.
        co_await _saveGoogleSheetDomains(domains);
        if (log)
            log->debug(QStringLiteral("api_domain_service _loadGoogleSheetDomains ") + domains.join(QStringLiteral(", ")));
        co_return domains;
    } catch (...) {
        if (log)
            log->error(QStringLiteral("api_domain_service _loadGoogleSheetDomains error: ") + errorText(std::current_exception()));
    }
    co_return QStringList();
}

QCoro::Task<> ApiDomainService::_saveGoogleSheetDomains(QStringList domains)
{
    co_await storage_->saveCachedSheetDomains(domains);
}

QCoro::Task<QStringList> ApiDomainService::_getCachedGoogleSheetDomains()
{
    // Only accepted origins are cached; the list is checked again all the same.
    const QStringList cached = acceptedOrigins((co_await storage_->getCachedSheetDomains()).value_or(QStringList()),
                                               QStringLiteral("_getCachedGoogleSheetDomains"));
    if (log_)
        log_->debug(QStringLiteral("api_domain_service _getCachedGoogleSheetDomains ") + cached.join(QStringLiteral(", ")));
    co_return cached;
}

QCoro::Task<> ApiDomainService::startBestDomainCheck()
{
    // Leaves the domain set by setInitDomain in force, as does the offline return below.
    if (testDomainInUse_)
        co_return;
    bool online = false;
    try {
        // A network check that throws is logged and counts as offline, because online keeps its
        // initial false.
        online = co_await hasNetwork_();
    } catch (...) {
        if (log_)
            log_->error(QStringLiteral("api_domain_service startBestDomainCheck error: ") + errorText(std::current_exception()));
    }
    if (!online) {
        if (log_)
            log_->debug(QStringLiteral("api_domain_service нет сети"));
        co_return;
    }
    if (log_)
        log_->debug(QStringLiteral("api_domain_service начало инициализации и проверки доменов"));
    co_await checkAndSaveBestDomain();
}
