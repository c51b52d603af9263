#pragma once
// The composition root: fills the service locator `sl` once at start-up.
//
// init() runs its steps in order, each awaited:
//   0. the earlier versions' secrets in the open program folder go (AppPaths::removeOpenLeftovers)
//   1. _di(log): every area's registrations (locator_areas.h), in the order locator.cpp gives
//   2. _initDomain(log): the shared HTTP client of the backend and the API domain for the start
//   3. the device details (DeviceInfoService::init)
//   4. the device id (SubaccountRepository::initializeDeviceId)
//   5. the SQLite library check (DatabaseApp::initialize)
//   6. the connection holder's start (VpnCubit::initialize), which creates it with the shared
//      catalogue, subscription and network-error holders
//
// Eager entries exist from step 1 on (the API-domain selector, the job object, DioService with
// the language repository and its storage); lazy singletons are made at their first request and
// shared from then on; factories make a new instance at every request.

#include "core/utils/platform/app_paths.h"

#include <qcoro/qcorotask.h>

class LogHub;

class Locator {
public:
    // Completes once the connection engine is initialised. The program folder's paths are those
    // of paths (the running program's, or a test's folder).
    [[nodiscard]] static QCoro::Task<> init(LogHub& log, AppPaths paths);

    // The program's end. When the event loop ends (init connects it), every request still on the
    // wire ends, its caller resumed while the window and its holders still stand, so it lets go
    // of its client; close(), once the windows are gone and before the application object goes
    // (init has it run from the application object's destructor), releases what the locator holds.
    static void close();

    // Steps 1 and 2 on their own (tests look at the locator between them).
    static void _di(LogHub& log, const AppPaths& paths);
    [[nodiscard]] static QCoro::Task<> _initDomain(LogHub& log);
};
