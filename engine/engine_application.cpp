/*
 * Routes exceptions that escape Qt event handlers to the engine's uncaught-exception hook, or to
 * stderr when none is set, so that the event loop carries on.
 */
#include "engine/engine_application.h"

#include "engine/engine.h"
#include "engine/termination_signals.h"

#include <cstdio>

EngineApplication::EngineApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    endEventLoopOnTerminationSignals(this);
}

bool EngineApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (const auto& hook = Engine::uncaughtExceptionHook()) {
            // The hook may throw too, and that must not unwind into Qt.
            try {
                hook(error);
            } catch (...) {
                std::fprintf(stderr, "the uncaught-exception hook failed\n");
            }
        } else {
            std::fprintf(stderr, "uncaught exception in an event handler\n");
        }
        // Reports the event as not handled.
        return false;
    }
}
