// The HTTP wiring: the API-domain selector, the backend's REST clients on the shared client, and
// the clients of the help desk, the feedback relay and the downloads (their options in
// http_clients.h).

#include "di/locator_areas.h"

#include "data/datasource/local/prefs/api_domain_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/remote/http/domain_switch_interceptor.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/owner_only.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"

void locator::registerApiDomain(LogHub& log, std::shared_ptr<TestDomainStorage> testDomainStorage, const QString& programFolder)
{
    // The cached fallback list lies in the program folder's owner-only folder, the rest in the
    // process-wide preference store.
    auto storage = std::make_shared<ApiDomainStorage>(privateFolderOf(programFolder), nullptr, &log);
    sl.registerSingleton<ApiDomainService>(std::make_shared<ApiDomainService>(
        log, appClock(), testDomainStorage, std::move(storage), hasNetworkConnection,
        httpClientFactory(HttpClientRole::domainRace), httpClientFactory(HttpClientRole::domainSheet)));
}

// Every backend REST client is on the shared HTTP client, registered by registerBackendClient.
// The third parties' clients are shared by their REST client and the requests still running.
void locator::registerRemoteApis()
{
    sl.registerLazySingleton<HelpDeskClient>([] { return std::make_shared<HelpDeskClient>(); });
    sl.registerLazySingleton<RelayClient>([] { return std::make_shared<RelayClient>(); });
    sl.registerLazySingleton<DownloadClient>([] { return std::make_shared<DownloadClient>(); });
    sl.registerLazySingleton<AppApi>([] {
        return std::make_shared<AppApi>(sl.get<HttpClient>(), sl.get<DioService>(), sl.get<DownloadClient>(),
                                        httpClientFactory(HttpClientRole::speedtest));
    });
    sl.registerLazySingleton<AuthApi>([] { return std::make_shared<AuthApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    // The help desk of the support chat, on a client of its own, not the backend's.
    sl.registerLazySingleton<ChatApi>([] { return std::make_shared<ChatApi>(logger(), appClock(), sl.get<HelpDeskClient>()); });
    sl.registerLazySingleton<FeedBackApi>([] { return std::make_shared<FeedBackApi>(logger(), sl.get<DioService>(), sl.get<RelayClient>()); });
    sl.registerLazySingleton<IpApi>([] { return std::make_shared<IpApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<NotificationsApi>([] { return std::make_shared<NotificationsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<PaymentApi>([] { return std::make_shared<PaymentApi>(logger(), sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<PromocodeApi>([] { return std::make_shared<PromocodeApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<QuestsApi>([] { return std::make_shared<QuestsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<ServerApi>([] { return std::make_shared<ServerApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<SubaccountApi>([] { return std::make_shared<SubaccountApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<SubscriptionApi>([] { return std::make_shared<SubscriptionApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
}

void locator::registerDioService(LogHub& log)
{
    sl.registerSingleton<DioService>(std::make_shared<DioService>(
        [language = sl.get<LanguageRepository>()] { return language->languageCode(); }, log));
}

void locator::registerBackendClient(LogHub& log)
{
    // The shared client of every backend REST client: 15 s per phase, read at each request.
    auto domains = sl.get<ApiDomainService>();
    auto client = std::make_shared<HttpClient>(httpClientOptions(HttpClientRole::backend));
    client->addInterceptor(std::make_shared<LoggingInterceptor>(log, appClock()));
    client->addInterceptor(std::make_shared<DomainSwitchInterceptor>(log, appClock(), *client, *domains));
    sl.registerLazySingleton<HttpClient>([client] { return client; });
}
