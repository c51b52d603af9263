/*
 * Holds one shared Timings value, which reset() overwrites with the defaults.
 */
#include "foundation/core/timings.h"

namespace {
Timings current;
}

Timings& timings() { return current; }
void Timings::reset() { current = Timings{}; }
