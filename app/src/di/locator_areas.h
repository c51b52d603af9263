#pragma once
// The locator's areas. Each function registers one area's entries in `sl`; Locator::_di calls
// them in the order that makes the eager entries in their fixed order.

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class AppPaths;
class Clock;
class LogHub;
class TestDomainStorage;

namespace locator {

// The log the locator was filled with (the first entry).
LogHub& logger();
// The same, or null when the locator holds none (parts built without the locator).
LogHub* runLog();
// The program folder (the locator's AppPaths).
QString programFolder();
// True unless the platform reports no connection at all; asks the locator's checker at each call.
QCoro::Task<bool> hasNetworkConnection();
// The clock the holders wait on: the process's clock, which outlives every entry.
Clock& appClock();

// The preference storages and the tables of the program folder's database.
void registerStorages(std::shared_ptr<TestDomainStorage> testDomainStorage);

// The HTTP wiring: the API-domain selector (made now, keeping its fallback list in the program
// folder's owner-only folder), the backend's REST clients and the help-desk client, DioService
// (made now; needs the language repository and storage), and the shared client of the
// backend's REST clients (registered once the registrations are done).
void registerApiDomain(LogHub& log, std::shared_ptr<TestDomainStorage> testDomainStorage, const QString& programFolder);
void registerRemoteApis();
void registerDioService(LogHub& log);
void registerBackendClient(LogHub& log);

// The repositories, and the data services beside them: device details, server icons, log export.
void registerRepositories();
void registerDataServices();

// The tunnel side: the job object (made now) and the connection holder.
void registerTunnel(LogHub& log);

// The app-wide state holders: the shared ones, and the factories of the screens' holders.
void registerSharedHolders();
void registerAccountHolders();
void registerSupportHolders();
void registerSettingsHolders();
void registerScreenHolders();

// The platform's ports: the program folder's paths, network check, crash reports, links,
// permissions, pictures, web view, system tools.
void registerPlatformServices(const AppPaths& paths);
// The app shell: window, tray, notifications, popups, sharing, side panes and the way out.
void registerAppShell();

} // namespace locator
