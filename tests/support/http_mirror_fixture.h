#pragma once
// Eleven loopback mirrors, a spreadsheet host, a preference store and the API-domain selector
// wired like the locator wires them: the shared client with its logging and domain-switch
// interceptors, and DioService for the request pattern. Timings are set for the tests; each
// fixture restores them.

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/domain_switch_interceptor.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/local/prefs/api_domain_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/prefs/preference_store.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

inline const char* const kMirrorKeys[] = {"API_GRUMEL_URL", "API_DORVASK_URL", "API_PALUDIN_URL", "API_VIRASKOT_URL",
                                          "API_BELTRUNE_URL", "API_CANDREL_URL", "API_TAMBRIX_URL", "API_LOXTEDA_URL",
                                          "API_QUESSOR_URL", "API_QUORVAN_URL", "API_TESSMIR_URL"};

struct MirrorFixture : ::testing::Test {
    TempFolders temp;
    LogCapture capture;
    std::vector<std::unique_ptr<FakeBackend>> mirrors;
    FakeBackend dev;
    FakeBackend sheetHost;
    std::shared_ptr<PreferenceStore> store;
    std::shared_ptr<TestDomainStorage> testDomains;
    std::shared_ptr<ApiDomainStorage> domainStorage; // the selector's, made anew with it
    bool online = true;
    ManualClock clock; // the domain-switch lock's
    std::shared_ptr<ApiDomainService> service;
    std::shared_ptr<DioService> dio;
    std::unique_ptr<HttpClient> client;
    std::shared_ptr<DomainSwitchInterceptor> switcher;

    static inline const QString kSheetId = QStringLiteral("0000000000000000000000000000000000000example");

    // What a test waits for the chain at most, and the generous limits it runs with: a race ends
    // at its first answer, so a limit is reached only where a test makes something stay silent,
    // and a loaded machine has all the time it needs otherwise.
    static constexpr int kCapMs = 60'000;
    static constexpr std::chrono::milliseconds kGenerous = 30s;

    void SetUp() override
    {
        timings().domainRaceTimeout = kGenerous;
        timings().domainSwitchRaceTimeout = kGenerous;
        timings().healthCheckProbeTimeout = kGenerous;
        timings().httpConnectTimeout = kGenerous;
        timings().httpSendTimeout = kGenerous;
        timings().httpReceiveTimeout = kGenerous;
        timings().sheetDownloadTimeout = kGenerous;

        QJsonObject config = QJsonDocument::fromJson(testBuildConfig()).object();
        for (const char* key : kMirrorKeys) {
            mirrors.push_back(std::make_unique<FakeBackend>());
            mirrors.back()->on("GET", "/healthcheck", FakeAnswer::json(R"({"status":"ok"})"));
            config.insert(QString::fromLatin1(key), mirrors.back()->origin());
        }
        config.insert("API_DEV_URL", dev.origin());
        config.insert("API_BLOCKED_URL", "https://blocked.example");
        config.insert("DOMAIN_GOOGLE_SHEET_ID", kSheetId);
        ApiConstant::resetForTests();
        ApiConstant::initSecrets(QJsonDocument(config).toJson());

        store = PreferenceStore::open(temp.prefs() + "/preferences.json");
        testDomains = std::make_shared<TestDomainStorage>(store);
        makeService();
    }

    void TearDown() override
    {
        switcher.reset();
        client.reset();
        service.reset();
        domainStorage.reset();
        ApiConstant::resetForTests();
        Timings::reset();
    }

    // A fresh selector, shared client and switch interceptor (a new run of the program).
    void makeService()
    {
        switcher.reset();
        client.reset();
        ApiDomainService::Options options;
        options.sheetHost = sheetHost.origin();
        domainStorage = std::make_shared<ApiDomainStorage>(privateFolderOf(temp.program()), store, &capture.log);
        service = std::make_shared<ApiDomainService>(capture.log, Clock::current(), testDomains, domainStorage, [this]() -> QCoro::Task<bool> { co_return online; },
                                                     httpClientFactory(HttpClientRole::domainRace), httpClientFactory(HttpClientRole::domainSheet), options);
        auto language = std::make_shared<LanguageRepository>(std::make_shared<LanguageStorage>(store));
        dio = std::make_shared<DioService>([language] { return language->languageCode(); }, capture.log);
        HttpClientOptions clientOptions;
        clientOptions.timeouts = [] { return HttpTimeouts{timings().httpConnectTimeout, timings().httpSendTimeout, timings().httpReceiveTimeout}; };
        client = std::make_unique<HttpClient>(clientOptions);
        client->addInterceptor(std::make_shared<LoggingInterceptor>(capture.log, Clock::current()));
        switcher = std::make_shared<DomainSwitchInterceptor>(capture.log, clock, *client, *service);
        client->addInterceptor(switcher);
    }

    FakeBackend& mirror(int i) { return *mirrors[size_t(i)]; }
    void refuseAllMirrors()
    {
        for (auto& m : mirrors)
            m->refuse();
    }
    // What this process saw: tests running beside it may still reach a mirror's port (a request
    // in flight when their own server closed is sent once more), so nothing here counts the
    // requests that arrive.
    int mirrorsAsked() const
    {
        int n = 0;
        for (const auto& m : mirrors)
            n += m->requestsTo("/healthcheck").isEmpty() ? 0 : 1;
        return n;
    }
    // Races run so far (their "проверка заняла" lines).
    int races() const { return int(capture.messages().filter("api_domain_service проверка заняла").size()); }
    std::optional<QString> lastWorking() const { return store->getString(ApiDomainStorage::kLastWorkingDomain); }
    // The cached spreadsheet list as the program's owner-only file holds it.
    std::optional<QStringList> cachedList() const
    {
        return PreferenceStore::open(domainStorage->cacheFilePath())->getStringList(ApiDomainStorage::kCachedSheetDomains);
    }
    void serveSheet(const QByteArray& csv) { serveSheet(FakeAnswer::text(csv)); }
    void serveSheet(const FakeAnswer& answer)
    {
        sheetHost.on("GET", "/spreadsheets/d/" + kSheetId + "/export", [answer](const FakeRequest& r) {
            return r.query.queryItemValue("format") == "csv" ? answer : FakeAnswer::text("wrong query", 400);
        });
    }
    int sheetDownloads() const { return int(sheetHost.requestsTo("/spreadsheets/d/" + kSheetId + "/export").size()); }
};
