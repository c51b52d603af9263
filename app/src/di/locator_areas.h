#pragma once
// The locator's areas. Each function registers one area's entries in `sl`; Locator::_di calls
// them in the order that makes the eager entries in their fixed order.

#include <memory>

class Clock;
class LogHub;
class TestDomainStorage;

namespace locator {

// The log the locator was filled with (the first entry).
LogHub& logger();
// The clock the holders wait on: the process's clock, which outlives every entry.
Clock& appClock();

// The preference storages and the tables of the program folder's database.
void registerStorages(std::shared_ptr<TestDomainStorage> testDomainStorage);

// The HTTP wiring: the API-domain selector (made now), the backend's REST clients and the
// help-desk client, DioService (made now; needs the language repository and storage), and the
// shared client of the backend's REST clients (registered once the registrations are done).
void registerApiDomain(LogHub& log, std::shared_ptr<TestDomainStorage> testDomainStorage);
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

// The platform's ports: network check, crash reports, links, permissions, pictures, web view,
// system tools.
void registerPlatformServices();
// The app shell: window, tray, notifications, popups, side panes and the way out.
void registerAppShell();

} // namespace locator
