/*
 * Builds the whole object graph in one constructor, bottom up: storages and tables first, then the
 * repositories that receive them, with each asynchronous setup step run through runTask before the
 * next part is made. The preference store, the HTTP client and the device identity storage are
 * shared by the parts instead of being made per repository. Order matters most around the device
 * service, which is initialised before the repositories that take it are built.
 */
#pragma once
// The repositories the app-wide state holders work on, built from real parts: the REST clients
// on the given client (pointed at a fake backend by the caller), the tables in the program
// folder and the storages on the given preference store. The device identity is read from a
// fixed machine id, so the device id is known to a test (deviceId()).

#include "core/utils/constant/api_constant.h"
#include "core/utils/icons/icon_loader_service.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/device/device_info_reader.h"
#include "data/device/device_info_service.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_client.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"

struct HolderRepositories {
    // Both answers are constants, so the identity is not taken from the computer the tests run on,
    // and two instances give the device service the same input.
    struct Reader : DeviceInfoReader {
        QString machineId() override { return QStringLiteral("holder-test-machine"); }
        QString computerName() override { return QStringLiteral("Test PC"); }
    };

    // The parameter named store hides the member of that name, so the initialisers and the body
    // all use the parameter. It is copied each time and never moved from, which keeps it valid
    // down to the last line.
    HolderRepositories(LogHub& log, const QString& program, std::shared_ptr<PreferenceStore> store,
                       std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : store(store), deviceInfo(std::make_shared<DeviceInfoStorage>(log, store))
    {
        // Each table is created before its database reaches a repository, so no query meets a
        // missing table. This database is also kept as a member for tests to reach directly; the
        // other two are locals, and after the constructor only the repositories given them can
        // keep them alive.
        serversDb = std::make_shared<SubscriptionServersDatabase>(log, program);
        runTask(serversDb->createServersTable());
        auto configDb = std::make_shared<ServersConfigDatabase>(log, program);
        runTask(configDb->createServerConfigTable());
        auto subscriptionDb = std::make_shared<SubscriptionInfoDatabase>(log, program);
        runTask(subscriptionDb->createSubscriptionInfoTable());
        // One instance serves both the server and the subscription repository.
        auto subscriptionApi = std::make_shared<SubscriptionApi>(client, dio);

        servers = std::make_shared<ServerRepository>(
            log, std::make_shared<ServerApi>(client, dio), deviceInfo, serversDb, std::make_shared<SelectedServerStorage>(log, store),
            std::make_shared<IconLoaderService>(log), subscriptionApi, configDb, std::make_shared<SpeedtestStorage>(store));
        subscriptions = std::make_shared<SubscriptionRepository>(log, subscriptionApi, deviceInfo, subscriptionDb,
                                                                 std::make_shared<SubscriptionStorage>(store));
        language = std::make_shared<LanguageStorage>(store);
        deviceRepository = std::make_shared<DeviceInfoRepository>(log, std::make_shared<IpApi>(client, dio), deviceInfo,
                                                                       std::make_shared<AppVersionStorage>(Clock::current(), store));
        // The secret key is read during construction, so ApiConstant has to be set up before this
        // struct is built. The service becomes the reader's only owner.
        deviceService = std::make_shared<DeviceInfoService>(log, deviceRepository, deviceInfo, std::make_unique<Reader>(), ApiConstant::secretKey());
        // Has to finish before the sign-in and subaccount repositories below are given the
        // service.
        runTask(deviceService->init());
        auth = std::make_shared<AuthRepository>(std::make_shared<AuthApi>(client, dio), deviceInfo, deviceService);
        subaccounts = std::make_shared<SubaccountRepository>(log, std::make_shared<SubaccountApi>(client, dio), deviceService, deviceInfo);
        // Run here so that a test gets a subaccount repository whose device id step is already
        // done.
        runTask(subaccounts->initializeDeviceId());
        payments = std::make_shared<PaymentRepository>(std::make_shared<PaymentApi>(log, client, dio), deviceInfo);
        popups = std::make_shared<PopupRepository>(log, std::make_shared<PopupStorage>(store));
    }

    // Reads the storage on each call, not a remembered copy. A missing id comes back as an empty
    // string, so a test should check that it is not empty before comparing with it.
    QString deviceId() const { return runTask(deviceInfo->getDeviceId()).value_or(QString()); }
    // Keeps what stands before the first underscore: "ab12_cd34" gives "ab12". An id without an
    // underscore is returned whole, and an empty one stays empty.
    QString shortDeviceId() const { return deviceId().section(QLatin1Char('_'), 0, 0); }

    std::shared_ptr<PreferenceStore> store;
    std::shared_ptr<DeviceInfoStorage> deviceInfo;
    std::shared_ptr<SubscriptionServersDatabase> serversDb;
    std::shared_ptr<ServerRepository> servers;
    std::shared_ptr<SubscriptionRepository> subscriptions;
    std::shared_ptr<LanguageStorage> language;
    std::shared_ptr<DeviceInfoRepository> deviceRepository;
    std::shared_ptr<DeviceInfoService> deviceService;
    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<SubaccountRepository> subaccounts;
    std::shared_ptr<PaymentRepository> payments;
    std::shared_ptr<PopupRepository> popups;
};
