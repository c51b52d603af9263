#include "foundation/core/clock.h"

namespace {
Clock systemClock;
Clock* installed = nullptr;
}

qint64 Clock::monotonicNs() const
{
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.nsecsElapsed() + 1'000'000'000'000; // never near zero, so "long ago" is representable
}

Clock& Clock::current() { return installed ? *installed : systemClock; }
void Clock::set(Clock* clock) { installed = clock; }
