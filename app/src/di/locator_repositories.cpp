// The repositories, and the data services beside them.

#include "di/locator_areas.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/icons/icon_loader_service.h"
#include "core/utils/logging/logger.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/device/device_info_reader.h"
#include "data/device/device_info_service.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "windows_app_inspector/windows_app_inspector.h"

// Wires the repositories to the REST clients, preference storages and tables they draw on, and
// adds the data services for device details, icons and identified logging. Requesting one entry
// builds its whole chain: the first AuthRepository brings in DeviceInfoService, which brings in
// DeviceInfoRepository and, through IpApi, the shared HTTP client. The chains must stay free of
// cycles, since a factory that led back to its own type would ask for an entry still being built.
// DeviceInfoStorage is one shared instance behind many of these entries, so they work on the same
// stored user data.
void locator::registerRepositories()
{
    sl.registerLazySingleton<AuthRepository>([] {
        return std::make_shared<AuthRepository>(sl.get<AuthApi>(), sl.get<DeviceInfoStorage>(), sl.get<DeviceInfoService>());
    });
    sl.registerLazySingleton<AppRepository>([] { return std::make_shared<AppRepository>(sl.get<AppApi>()); });
    sl.registerLazySingleton<AppVersionRepository>([] { return std::make_shared<AppVersionRepository>(logger(), sl.get<AppApi>(), sl.get<AppVersionStorage>()); });
    sl.registerLazySingleton<ChatRepository>([] {
        // logger() and sl.get<Logger>() are different objects: the second is the entry from
        // registerDataServices, so building this repository also builds that Logger and the
        // CrashReporter.
        return std::make_shared<ChatRepository>(logger(), sl.get<ChatApi>(), sl.get<ChatStorage>(), sl.get<DeviceInfoStorage>(),
                                                sl.get<Logger>());
    });
    sl.registerLazySingleton<DeviceInfoRepository>([] {
        // DeviceInfoService takes this repository in its own factory, so this one must not ask for
        // the service: the two would request each other without end.
        return std::make_shared<DeviceInfoRepository>(logger(), sl.get<IpApi>(), sl.get<DeviceInfoStorage>(), sl.get<AppVersionStorage>());
    });
    // Building this repository also builds its table object, and that starts the table's creation
    // in the background.
    sl.registerLazySingleton<DnsRepository>(
        [] { return std::make_shared<DnsRepository>(sl.get<AppApi>(), sl.get<DnsCustomServersDatabase>()); });
    sl.registerLazySingleton<ExceptionsRepository>([] {
        // The inspector is created here and is not a locator entry, so this repository holds its
        // own instance.
        return std::make_shared<ExceptionsRepository>(sl.get<AppApi>(), sl.get<DeviceInfoStorage>(), sl.get<AppExceptionsDatabase>(),
                                                      logger(), std::make_shared<WindowsAppInspector>());
    });
    // Takes the language storage directly, the same instance LanguageRepository wraps, so both
    // work from one stored language.
    sl.registerLazySingleton<FAQRepository>([] { return std::make_shared<FAQRepository>(sl.get<AppApi>(), sl.get<LanguageStorage>()); });
    sl.registerLazySingleton<FeedBackRepository>([] {
        // Two routes to the network meet here: AppApi is built on the shared backend client, while
        // FeedBackApi is built on the RelayClient.
        return std::make_shared<FeedBackRepository>(sl.get<Logger>(), sl.get<AppApi>(), sl.get<FeedBackApi>(), sl.get<DeviceInfoStorage>());
    });
    sl.registerLazySingleton<FirstRunRepository>([] { return std::make_shared<FirstRunRepository>(sl.get<IsFirstRunStorage>()); });
    sl.registerLazySingleton<NotificationsRepository>([] { return std::make_shared<NotificationsRepository>(logger(), sl.get<NotificationsApi>(), sl.get<DeviceInfoStorage>()); });
    // registerDioService fetches this entry at once, while it builds its language callback, so
    // this registration and that of LanguageStorage have to come before that call.
    sl.registerLazySingleton<LanguageRepository>([] { return std::make_shared<LanguageRepository>(sl.get<LanguageStorage>()); });
    sl.registerLazySingleton<PaymentRepository>(
        [] { return std::make_shared<PaymentRepository>(sl.get<PaymentApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerLazySingleton<PopupRepository>([] { return std::make_shared<PopupRepository>(logger(), sl.get<PopupStorage>()); });
    sl.registerLazySingleton<PromotionsRepository>([] { return std::make_shared<PromotionsRepository>(logger(), sl.get<PromocodeApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerLazySingleton<QuestsRepository>([] { return std::make_shared<QuestsRepository>(sl.get<QuestsApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerLazySingleton<ServerRepository>([] {
        // C++ leaves the order in which these arguments are evaluated open, so no dependency may
        // count on another being built first. Two of them are tables, and each starts its own
        // creation as it is built.
        return std::make_shared<ServerRepository>(logger(), sl.get<ServerApi>(), sl.get<DeviceInfoStorage>(),
                                                  sl.get<SubscriptionServersDatabase>(), sl.get<SelectedServerStorage>(),
                                                  sl.get<IconLoaderService>(), sl.get<SubscriptionApi>(),
                                                  sl.get<ServersConfigDatabase>(), sl.get<SpeedtestStorage>());
    });
    sl.registerLazySingleton<SpeedtestRepository>([] { return std::make_shared<SpeedtestRepository>(sl.get<SpeedtestStorage>()); });
    sl.registerLazySingleton<SubaccountRepository>([] {
        return std::make_shared<SubaccountRepository>(logger(), sl.get<SubaccountApi>(), sl.get<DeviceInfoService>(),
                                                      sl.get<DeviceInfoStorage>());
    });
    sl.registerLazySingleton<SubscriptionRepository>([] {
        // Building this starts the subscription info table, which is why the Logger's e-mail
        // callback below checks that the repository exists before it asks for it.
        return std::make_shared<SubscriptionRepository>(logger(), sl.get<SubscriptionApi>(), sl.get<DeviceInfoStorage>(),
                                                        sl.get<SubscriptionInfoDatabase>(), sl.get<SubscriptionStorage>());
    });
    sl.registerLazySingleton<VpnRepository>([] { return std::make_shared<VpnRepository>(sl.get<VpnStorage>()); });
}

void locator::registerDataServices()
{
    sl.registerLazySingleton<DeviceInfoService>([] {
        // The system reader and the key are obtained once, when the service is built, and stay
        // with that single instance.
        return std::make_shared<DeviceInfoService>(logger(), sl.get<DeviceInfoRepository>(), sl.get<DeviceInfoStorage>(),
                                                   DeviceInfoReader::system(), ApiConstant::secretKey());
    });
    sl.registerLazySingleton<IconLoaderService>([] { return std::make_shared<IconLoaderService>(logger()); });
    sl.registerLazySingleton<Logger>([] {
        // The identity holds functions, not values. Each one goes to the locator when called, so a
        // user who signs in after the Logger was built is still picked up, and building the Logger
        // does not by itself build DeviceInfoStorage.
        Logger::Identity identity;
        identity.userId = [] { return sl.get<DeviceInfoStorage>()->getUserId(); };
        identity.telegram = [] { return sl.get<DeviceInfoStorage>()->getUserTelegram(); };
        // The subscription's e-mail only once the repository holds one: asking for it here must
        // not start the subscription table.
        identity.subscriptionEmail = []() -> QCoro::Task<QString> {
            if (!sl.isCreated<SubscriptionRepository>())
                co_return QString();
            // The repository is known to exist here, so this lookup builds nothing. There is no
            // co_await between taking the reference and reading it, so the coroutine cannot be
            // suspended while it relies on the held value.
            const std::optional<SubscriptionInfoModel>& held = sl.get<SubscriptionRepository>()->heldSubscriptionInfo();
            // No repository and a repository without a subscription both give an empty string;
            // only a held subscription gives its e-mail.
            co_return held ? held->email : QString();
        };
        identity.storedEmail = [] { return sl.get<DeviceInfoStorage>()->getUserEmail(); };
        // The reporter goes in as a raw pointer, which does not keep it alive; the locator's own
        // share does, so that entry must outlast the Logger. The identity is moved from and must
        // not be used after this.
        return std::make_shared<Logger>(logger(), programFolder(), std::move(identity), sl.get<CrashReporter>().get());
    });
}
