// The preference storages and the database tables.

#include "di/locator_areas.h"

#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/base_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/notifications_storage.h"
#include "data/datasource/local/prefs/plan_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/premium_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"

namespace {

// Builds a table object for the database in the program folder and starts its creation without
// waiting for it; the connection's job order makes the creation run before any later operation.
template <typename Table, typename Create>
std::shared_ptr<Table> makeTable(Create create, const char* where)
{
    // Needs the LogHub and AppPaths entries, so both have to be registered before the first table
    // is requested, though not before registerStorages runs.
    auto table = std::make_shared<Table>(*sl.get<LogHub>(), locator::programFolder());
    // Calls the creation method through its member pointer: for AppExceptionsDatabase this is
    // table->createAppExceptionsTable(). The inner parentheses are required, because a call binds
    // tighter than the member-pointer operator. runDetached gets the task but no share of the
    // table, so the table must live until the creation ends; the locator's hold on the singleton
    // sees to that.
    runDetached(((*table).*create)(), QString::fromLatin1(where));
    // The caller may get the table before it exists in the database, and nothing here reports
    // whether the creation succeeded.
    return table;
}

} // namespace

// Each storage fetches the process-wide preference store at its first operation; each table lies
// in the one database file in the program folder and starts creating itself, unawaited, when it
// is built.
void locator::registerStorages(std::shared_ptr<TestDomainStorage> testDomainStorage)
{
    sl.registerLazySingleton<AppExceptionsDatabase>([] {
        // The member pointer chooses the method to run, and the text repeats its name as a label
        // for the detached run. The compiler checks only the pointer, so renaming the method means
        // changing the text by hand.
        return makeTable<AppExceptionsDatabase>(&AppExceptionsDatabase::createAppExceptionsTable,
                                                "app_exceptions_database createAppExceptionsTable");
    });
    sl.registerLazySingleton<AppVersionStorage>([] { return std::make_shared<AppVersionStorage>(appClock()); });
    sl.registerLazySingleton<BaseStorage>([] { return std::make_shared<BaseStorage>(); });
    sl.registerLazySingleton<CanUsePromocodeStorage>([] { return std::make_shared<CanUsePromocodeStorage>(); });
    sl.registerLazySingleton<ChatStorage>([] { return std::make_shared<ChatStorage>(nullptr, &logger()); });
    // Built directly rather than through makeTable, so requesting this entry starts no table
    // creation. It is given the same folder as the tables.
    sl.registerLazySingleton<DatabaseApp>([] { return std::make_shared<DatabaseApp>(logger(), programFolder()); });
    // Returns the caller's object instead of making one. registerApiDomain takes a storage of the
    // same type, so the caller can give both the same instance. The lambda's copy of the pointer
    // keeps it alive even before the first request.
    sl.registerLazySingleton<TestDomainStorage>([testDomainStorage] { return testDomainStorage; });
    // Shared by most repositories and by the Logger's identity callbacks, so whichever asks first
    // builds it for the rest.
    sl.registerLazySingleton<DeviceInfoStorage>([] { return std::make_shared<DeviceInfoStorage>(logger()); });
    sl.registerLazySingleton<DnsStorage>([] { return std::make_shared<DnsStorage>(); });
    sl.registerLazySingleton<DnsCustomServersDatabase>([] {
        // First reached through DnsRepository, whose factory asks for this table.
        return makeTable<DnsCustomServersDatabase>(&DnsCustomServersDatabase::createDnsServersTable,
                                                   "dns_custom_servers_database createDnsServersTable");
    });
    sl.registerLazySingleton<IsFirstRunStorage>([] { return std::make_shared<IsFirstRunStorage>(); });
    sl.registerLazySingleton<IsLoggingScreenStorage>([] { return std::make_shared<IsLoggingScreenStorage>(); });
    sl.registerLazySingleton<KillSwitchStorage>([] { return std::make_shared<KillSwitchStorage>(); });
    // Has to be registered before registerDioService, which builds LanguageRepository, and with it
    // this storage, straight away.
    sl.registerLazySingleton<LanguageStorage>([] { return std::make_shared<LanguageStorage>(); });
    sl.registerLazySingleton<NotificationsStorage>([] { return std::make_shared<NotificationsStorage>(); });
    sl.registerLazySingleton<PopupStorage>([] { return std::make_shared<PopupStorage>(); });
    sl.registerLazySingleton<PlanStorage>([] { return std::make_shared<PlanStorage>(); });
    sl.registerLazySingleton<PremiumStorage>([] { return std::make_shared<PremiumStorage>(); });
    sl.registerLazySingleton<SelectedServerStorage>([] { return std::make_shared<SelectedServerStorage>(logger()); });
    sl.registerLazySingleton<ServersConfigDatabase>([] {
        // ServerRepository asks for this table and for SubscriptionServersDatabase together, so
        // the first server request can start both creations, in either order.
        return makeTable<ServersConfigDatabase>(&ServersConfigDatabase::createServerConfigTable,
                                                "servers_config_database createServerConfigTable");
    });
    // ServerRepository and SpeedtestRepository receive this same instance, so a change to how it
    // stores results affects both.
    sl.registerLazySingleton<SpeedtestStorage>([] { return std::make_shared<SpeedtestStorage>(); });
    sl.registerLazySingleton<SubscriptionInfoDatabase>([] {
        // The table that the Logger's e-mail callback takes care not to start:
        // SubscriptionRepository's factory requests it, so creating that repository is enough to
        // set it going.
        return makeTable<SubscriptionInfoDatabase>(&SubscriptionInfoDatabase::createSubscriptionInfoTable,
                                                   "subscription_info_database createSubscriptionInfoTable");
    });
    // Kept in the preferences, apart from the subscription info table; SubscriptionRepository
    // takes both.
    sl.registerLazySingleton<SubscriptionStorage>([] { return std::make_shared<SubscriptionStorage>(); });
    sl.registerLazySingleton<SubscriptionServersDatabase>([] {
        return makeTable<SubscriptionServersDatabase>(&SubscriptionServersDatabase::createServersTable,
                                                      "subscription_servers_database createServersTable");
    });
    sl.registerLazySingleton<ThemeStorage>([] { return std::make_shared<ThemeStorage>(); });
    // The clock and the log are fetched when the storage is first requested, not during
    // registration.
    sl.registerLazySingleton<VpnStorage>([] { return std::make_shared<VpnStorage>(appClock(), nullptr, &logger()); });
}
