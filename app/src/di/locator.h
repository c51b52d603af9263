#pragma once
// The composition root: fills the service locator `sl` once at start-up.

#include <qcoro/qcorotask.h>

class LogHub;

class Locator {
public:
    // Fills `sl` with everything the client shares for the life of the process; completes once
    // the connection engine is initialised.
    [[nodiscard]] static QCoro::Task<> init(LogHub& log);

private:
    static void _di(LogHub& log);
    // Builds and registers the shared HTTP client and chooses the API domain for the start.
    [[nodiscard]] static QCoro::Task<> _initDomain(LogHub& log);
};
