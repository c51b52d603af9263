/*
 * Wraps Qt's event dispatch in a catch-all: an event whose handler throws counts as not handled,
 * and without a hook stderr gets a line.
 */
#include "host/host_application.h"

#include "engine/engine.h"

#include <cstdio>

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (auto hook = Engine::uncaughtExceptionHook())
            hook(std::current_exception());
        else
            std::fprintf(stderr, "uncaught exception in an event handler\n");
        return false;
    }
}
