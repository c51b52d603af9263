#include "foundation/core/clock.h"

namespace {
Clock systemClock;
Clock* installed = nullptr;
}

qint64 Clock::monotonicMs() const
{
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.elapsed() + 1'000'000;
}

Clock& Clock::current() { return installed ? *installed : systemClock; }
void Clock::set(Clock* clock) { installed = clock; }
