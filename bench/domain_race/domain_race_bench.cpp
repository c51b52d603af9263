// Measures the API-domain race on loopback against eleven fake mirrors.
//
// For each scenario and run: the fastest mirror's answer time (one GET /healthcheck on a fresh
// client, so it includes the connection, as a probe's does), the time the race takes from its
// start until it has chosen a domain (its "лучший домен" log line) and until it has stored it,
// and the probe time of the fastest mirror alone. Goal, in every scenario: the race chooses
// within 10 % plus 5 ms of the fastest answer, however many mirrors are slower, refuse or stay
// silent until the deadline.
//
//   domain_race_bench [--runs N] [--json FILE]
//
// With --json, each scenario's row is also written to FILE as JSON, with each run's fastest
// answer and choice time and how many runs chose within the goal.

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/local/prefs/api_domain_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "fake_backend.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/logging/log_hub.h"
#include "foundation/prefs/preference_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const kMirrorKeys[] = {"API_GRUMEL_URL", "API_DORVASK_URL", "API_PALUDIN_URL", "API_VIRASKOT_URL",
                                   "API_BELTRUNE_URL", "API_CANDREL_URL", "API_TAMBRIX_URL", "API_LOXTEDA_URL",
                                   "API_QUESSOR_URL", "API_QUORVAN_URL", "API_TESSMIR_URL"};

template <typename T>
T wait(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>& r, bool& d) -> QCoro::Task<> {
        try {
            r.emplace(co_await std::move(t));
        } catch (...) {
        }
        d = true;
    }(std::move(task), result, done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return std::move(*result);
}

void wait(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> t, bool& d) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
        }
        d = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One mirror's behaviour: answer after delayMs, refuse, or never answer.
struct Mirror {
    enum Kind { answers, refuses, hangs } kind = answers;
    int delayMs = 0;
};

struct Scenario {
    const char* name;
    std::vector<Mirror> mirrors; // eleven
};

std::vector<Mirror> oneLive(int delay, Mirror::Kind others)
{
    std::vector<Mirror> m(11, Mirror{others, 0});
    m[4] = Mirror{Mirror::answers, delay};
    return m;
}

// Nine live mirrors answering after 40, 60, ... 200 ms (the fastest in the middle of the list),
// one refusing, one silent.
std::vector<Mirror> mixed()
{
    std::vector<Mirror> m;
    for (int i = 0; i < 9; ++i)
        m.push_back(Mirror{Mirror::answers, 40 + 20 * ((i + 4) % 9)});
    m.push_back(Mirror{Mirror::refuses, 0});
    m.push_back(Mirror{Mirror::hangs, 0});
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 10;
    QString jsonFile;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));
        else if (QByteArray(argv[i]) == "--json")
            jsonFile = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Within the goal: the choice at most 10 % plus 5 ms after the fastest answer.
    const auto withinGoal = [](double choice, double fastest) { return choice >= 0 && choice <= fastest * 1.10 + 5.0; };
    QJsonArray scenarioRows;

    QTemporaryDir temp;
    // The race logs its choice ("лучший домен = ..."); the moment of that line is the choice time.
    LogHub log(LogHub::Settings{.history = false, .maxHistory = 0, .console = true});
    QElapsedTimer raceClock;
    double choseAt = -1;
    log.setConsoleSink([&](const QString& line) {
        if (line.contains(QStringLiteral("лучший домен = ")))
            choseAt = double(raceClock.nsecsElapsed()) / 1e6;
    });
    const std::vector<Scenario> scenarios{
        {"one live mirror (0 ms), ten refused", oneLive(0, Mirror::refuses)},
        {"one live mirror (50 ms), ten refused", oneLive(50, Mirror::refuses)},
        {"one live mirror (200 ms), ten refused", oneLive(200, Mirror::refuses)},
        {"one live mirror (0 ms), ten silent", oneLive(0, Mirror::hangs)},
        {"one live mirror (50 ms), ten silent", oneLive(50, Mirror::hangs)},
        {"live 40..200 ms, one refused, one silent", mixed()},
    };

    std::printf("domain race on loopback, %d runs per scenario, race deadline %lld ms (medians)\n\n", runs,
                static_cast<long long>(timings().domainRaceTimeout.count()));
    std::printf("%-42s %10s %10s %10s %10s %9s %6s\n", "scenario", "fastest ms", "probe ms", "choice ms", "stored ms", "overhead", "goal");

    QFile f(QStringLiteral(ZANTO_BENCH_BUILD_CONFIG));
    f.open(QIODevice::ReadOnly);
    const QJsonObject baseConfig = QJsonDocument::fromJson(f.readAll()).object();

    bool allMet = true;
    for (const Scenario& s : scenarios) {
        std::vector<std::unique_ptr<FakeBackend>> mirrors;
        QJsonObject config = baseConfig;
        int fastest = -1;
        for (size_t i = 0; i < 11; ++i) {
            auto b = std::make_unique<FakeBackend>();
            const Mirror& m = s.mirrors[i];
            if (m.kind == Mirror::refuses)
                b->refuse();
            else if (m.kind == Mirror::hangs)
                b->on("GET", "/healthcheck", FakeAnswer::hanging());
            else
                b->on("GET", "/healthcheck", FakeAnswer::json(R"({"status":"ok"})").delayed(m.delayMs));
            if (m.kind == Mirror::answers && (fastest < 0 || m.delayMs < s.mirrors[size_t(fastest)].delayMs))
                fastest = int(i);
            config.insert(QString::fromLatin1(kMirrorKeys[i]), b->origin());
            mirrors.push_back(std::move(b));
        }
        ApiConstant::resetForTests();
        ApiConstant::initSecrets(QJsonDocument(config).toJson());

        std::vector<double> answer, choice, stored;
        for (int run = 0; run < runs; ++run) {
            // The fastest mirror answering one fresh client.
            {
                HttpClient client;
                QElapsedTimer t;
                t.start();
                wait(client.send(HttpRequest::get(QUrl(mirrors[size_t(fastest)]->origin() + "/healthcheck"))));
                answer.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            auto store = PreferenceStore::open(temp.filePath(QStringLiteral("prefs-%1.json").arg(run)));
            ApiDomainService::Options options;
            options.sheetHost = QStringLiteral("http://127.0.0.1:9");
            ApiDomainService service(log, Clock::current(), std::make_shared<TestDomainStorage>(store),
                                     std::make_shared<ApiDomainStorage>(temp.filePath(QStringLiteral("private-%1").arg(run)), store),
                                     []() -> QCoro::Task<bool> { co_return true; }, httpClientFactory(HttpClientRole::domainRace),
                                     httpClientFactory(HttpClientRole::domainSheet), options);
            choseAt = -1;
            raceClock.start();
            wait(service.checkAndSaveBestDomain());
            stored.push_back(double(raceClock.nsecsElapsed()) / 1e6);
            choice.push_back(choseAt);
            if (service.currentDomain() != mirrors[size_t(fastest)]->origin())
                std::printf("  run %d chose %s, not the fastest mirror\n", run, qPrintable(service.currentDomain()));
            settle(20);
        }
        // The fastest mirror timed the way a probe times it: a fresh client with the probe limits.
        std::vector<double> probe;
        for (int run = 0; run < runs; ++run) {
            HttpClientOptions o;
            o.timeouts = [] { return HttpTimeouts{timings().healthCheckProbeTimeout, std::nullopt, timings().healthCheckProbeTimeout}; };
            HttpClient client(o);
            QElapsedTimer t;
            t.start();
            wait(client.send(HttpRequest::get(QUrl(mirrors[size_t(fastest)]->origin() + "/healthcheck"))));
            probe.push_back(double(t.nsecsElapsed()) / 1e6);
        }

        const double a = median(answer), c = median(choice), p = median(probe), w = median(stored);
        const double overhead = c - a;
        const bool met = withinGoal(c, a);
        QJsonArray answers, choices;
        int runsWithin = 0;
        for (size_t run = 0; run < answer.size(); ++run) {
            answers.append(answer[run]);
            choices.append(choice[run]);
            runsWithin += withinGoal(choice[run], answer[run]) ? 1 : 0;
        }
        scenarioRows.append(QJsonObject{{"scenario", s.name},
                                        {"fastest_ms", a},
                                        {"choice_ms", c},
                                        {"met", met},
                                        {"runs", int(answer.size())},
                                        {"runs_within_goal", runsWithin},
                                        {"fastest_ms_per_run", answers},
                                        {"choice_ms_per_run", choices}});
        allMet = allMet && met;
        std::printf("%-42s %10.2f %10.2f %10.2f %10.2f %8.1f%% %6s\n", s.name, a, p, c, w, a > 0 ? 100.0 * overhead / a : 0.0,
                    met ? "met" : "MISSED");
        // Silent mirrors keep their probes open until the probe limit; let them go before the next
        // scenario's servers take other ports.
        mirrors.clear();
        settle(50);
    }
    std::printf("\ngoal (choice within 10 %% + 5 ms of the fastest answer, in every scenario): %s\n", allMet ? "met" : "MISSED");
    if (!jsonFile.isEmpty()) {
        QFile file(jsonFile);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(QJsonObject{{"table", "domain race"}, {"runs", runs}, {"scenarios", scenarioRows}}).toJson()) < 0) {
            std::printf("cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    return 0;
}
