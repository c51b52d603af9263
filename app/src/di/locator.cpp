#include "di/locator.h"

#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/device/device_info_service.h"
#include "data/repositories/subaccount_repository.h"
#include "di/locator_areas.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

#include <QCoreApplication>

LogHub& locator::logger() { return *sl.get<LogHub>(); }
LogHub* locator::runLog() { return sl.find<LogHub>().get(); }
Clock& locator::appClock() { return Clock::current(); }

QCoro::Task<> Locator::init(LogHub& log, AppPaths paths)
{
    static const bool closesAtTheEnd = [] {
        // Transfers end while the window and its holders still stand, so every resumed caller
        // finds its owner; the locator's objects go once the window is gone.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { HttpClient::endAllTransfers(); });
        qAddPostRoutine(&Locator::close);
        return true;
    }();
    Q_UNUSED(closesAtTheEnd);
    for (const QString& name : paths.removeOpenLeftovers())
        log.error(QStringLiteral("locator: the earlier version's %1 in the program folder could not be deleted").arg(name));
    _di(log, paths);
    co_await _initDomain(log);
    co_await sl.get<DeviceInfoService>()->init();
    co_await sl.get<SubaccountRepository>()->initializeDeviceId(); // the device id, made once
    // Probes SQLite before any table is used; a library that cannot be used ends the start-up.
    DatabaseApp::initialize();
    // Creates the connection holder with the shared catalogue, subscription and network-error
    // holders: stale adapters go, and a core left running is re-attached after the first frame.
    co_await sl.get<VpnCubit>()->initialize();
}

void Locator::close() { sl.reset(); }

// Three entries are made here, in this order: the API-domain selector, the job object, and
// DioService with the language repository and storage it reads. Lazy singletons are made at
// their first request and then shared; factories make a new instance at every request. What
// the locator holds is released in the reverse order of creation.
void Locator::_di(LogHub& log, const AppPaths& paths)
{
    // The API-domain selector reads the developer's pinned domain at start, before the storages
    // are registered; the storage entry hands out this same instance.
    const auto testDomainStorage = std::make_shared<TestDomainStorage>();

    // Not owned: the log outlives the locator.
    sl.registerLazySingleton<LogHub>([&log] { return std::shared_ptr<LogHub>(&log, [](LogHub*) {}); });
    locator::registerApiDomain(log, testDomainStorage, paths.appDirectory());
    locator::registerTunnel(log);
    locator::registerSharedHolders();
    locator::registerAccountHolders();
    locator::registerSupportHolders();
    locator::registerSettingsHolders();
    locator::registerScreenHolders();
    locator::registerRepositories();
    locator::registerDataServices();
    locator::registerRemoteApis();
    locator::registerStorages(testDomainStorage);
    // Made now, after the repositories and storages are registered.
    locator::registerDioService(log);
    locator::registerPlatformServices(paths);
    locator::registerAppShell();
}

QCoro::Task<> Locator::_initDomain(LogHub& log)
{
    locator::registerBackendClient(log);
    // The stored test domain or the fallback domain, without a request; the race runs later,
    // from the splash screen.
    co_await sl.get<ApiDomainService>()->setInitDomain();
}
