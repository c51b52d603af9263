#pragma once
// The API-domain selector: which of the backend's mirror domains every REST client talks to.
//
//   setInitDomain()          at start, without any request: the stored developer test domain,
//                            else the fallback domain (last_working_domain when it is one of the
//                            default mirrors, else the last mirror); nothing is persisted
//   startBestDomainCheck()   from the splash screen: with a network and no test domain, runs the
//                            health-check race on the default mirrors
//   checkAndSaveBestDomain() the race: one GET <domain>/healthcheck per domain, all started at
//                            once on one client of the race's own (a fresh connection per
//                            origin, 5 s connect and receive limits). The race ends at its first
//                            probe that answers 200..299, once every probe has failed, or at its
//                            deadline, whichever comes first; the domain with the smallest
//                            recorded time is then chosen and persisted (as all probes start
//                            together, that is the first to answer). When none answered, the
//                            cached spreadsheet list, then a freshly downloaded one, then the
//                            fallback domain are tried, each at most once per run. Never throws,
//                            except for an empty list.
//
// The probes still running when their race ends are cancelled then (and not logged as
// unavailable): none goes on receiving, or records its time into a later race. A probe's answer
// is bounded (kMaxProbeAnswerBytes); a larger one fails that probe. The chosen domain is written
// to ApiConstant::baseApiUrl.
//
// Spreadsheet lines are used only when they are https origins (see sheetOrigin), each once and
// at most the first kMaxSheetOrigins of them, so a race on such a list opens at most that many
// connections, on one network thread. The cached list is kept where only this program writes
// (see ApiDomainStorage).
// The download has its own deadline (timings().sheetDownloadTimeout) and fails when the export
// is larger than kMaxSheetBytes.

#include "data/datasource/remote/http/api_domain_rules.h"
#include "data/datasource/remote/http/http_clients.h"
#include "foundation/core/app_error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Stopwatch;
class LogHub;
class ApiDomainStorage;
class TestDomainStorage;

// "Пустой список доменов": a race was asked to run on no domain at all.
class EmptyDomainListError : public AppError {
public:
    QString text() const override { return QStringLiteral("Пустой список доменов"); }
};

struct ApiDomainOptions {
    // Origin of the public spreadsheet service that publishes the fallback list.
    QString sheetHost = QStringLiteral("https://docs.google.com");
};

class ApiDomainService : public QObject {
    Q_OBJECT
public:
    using NetworkCheck = std::function<QCoro::Task<bool>()>;

    using Options = ApiDomainOptions;

    // clock times the races, their deadlines and the download's (it outlives the service and its
    // probes); storage keeps the last working domain and the cached spreadsheet list; raceClients
    // makes the client of each race, sheetClients that of each download of the spreadsheet list.
    ApiDomainService(LogHub& log, Clock& clock, std::shared_ptr<TestDomainStorage> testDomainStorage,
                     std::shared_ptr<ApiDomainStorage> storage, NetworkCheck hasNetwork, HttpClientFactory raceClients, HttpClientFactory sheetClients, Options options = Options());
    ~ApiDomainService() override;

    [[nodiscard]] QCoro::Task<> setInitDomain();
    [[nodiscard]] QCoro::Task<> checkAndSaveBestDomain(std::optional<QStringList> domains = std::nullopt,
                                         std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    [[nodiscard]] QCoro::Task<> startBestDomainCheck();

    // The eleven mirrors in race order; the last is the domain of last resort.
    static QStringList defaultDomains();
    // What a developer may pin as test domain: the development domain, the eleven mirrors, the
    // blocked domain. A stored test domain outside this list is ignored.
    static QStringList testDomainChoices();
    // The domain chosen last (empty before setInitDomain).
    const QString& currentDomain() const { return _currentDomain; }
    bool isTestDomainInUse() const { return testDomainInUse_; }

    static constexpr qsizetype kMaxSheetOrigins = 50;
    static constexpr qint64 kMaxSheetBytes = 1 << 20;

private:
    [[nodiscard]] QCoro::Task<> _saveDomain(QString domain, bool isSavedToStorage = true);
    [[nodiscard]] QCoro::Task<> _setFallbackDomain(QString reason, bool isSavedToStorage = true);
    // The fallback step started without waiting for it; its failure is logged.
    void startFallback(QString reason);
    [[nodiscard]] QCoro::Task<QString> _getFallbackDomain();
    [[nodiscard]] QCoro::Task<std::optional<QString>> _getSavedDomainFromStorage();
    // Calls done(true) when the domain answered and its time is recorded, done(false) otherwise.
    // raceEnd is cancelled when the race ends.
    [[nodiscard]] static QCoro::Task<> _checkIsDomainAvailable(QString domain, const Clock& clock, std::shared_ptr<HttpClient> client,
                                                 std::shared_ptr<HttpCancelToken> raceEnd, std::shared_ptr<DomainTimes> results,
                                                 QPointer<LogHub> log, std::function<void(bool succeeded)> done);
    static double _getElapsedTimeInMs(const Stopwatch& stopwatch);
    [[nodiscard]] QCoro::Task<> _saveBestDomain();
    [[nodiscard]] QCoro::Task<> _checkGoogleSheetDomains();
    [[nodiscard]] QCoro::Task<QStringList> _loadGoogleSheetDomains();
    [[nodiscard]] QCoro::Task<> _saveGoogleSheetDomains(QStringList domains);
    [[nodiscard]] QCoro::Task<QStringList> _getCachedGoogleSheetDomains();
    // The origins a race takes from a spreadsheet list (see sheetOrigins); logs the lines it drops.
    QStringList acceptedOrigins(const QStringList& lines, const QString& where) const;

    QPointer<LogHub> log_;
    Clock& clock_;
    std::shared_ptr<TestDomainStorage> testDomainStorage_;
    NetworkCheck hasNetwork_;
    HttpClientFactory raceClients_;
    HttpClientFactory sheetClients_;
    Options options_;
    std::shared_ptr<ApiDomainStorage> storage_;
    QString _currentDomain;
    std::shared_ptr<DomainTimes> results_ = std::make_shared<DomainTimes>();
    bool testDomainInUse_ = false;
    bool cacheTried_ = false;
    bool sheetLoaded_ = false;
};
