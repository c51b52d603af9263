#include "engine/termination_signals.h"

// Console control events (Ctrl+C, closing the console) keep their default handling.
void endEventLoopOnTerminationSignals(QObject*) {}
