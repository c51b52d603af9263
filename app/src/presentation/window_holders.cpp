/*
 * Holds the window's registry and its log as two plain pointers, set and cleared together; neither
 * is owned here.
 */
#include "presentation/window_holders.h"

#include "foundation/core/app_error.h"
#include "foundation/core/stack_trace.h"
#include "foundation/logging/log_hub.h"

namespace {
ServiceLocator* current = nullptr;
LogHub* currentLog = nullptr;
} // namespace

ServiceLocator* windowHolders() { return current; }

void setWindowHolders(ServiceLocator* holders, LogHub* log)
{
    // Checked before either pointer changes, so a rejected call leaves the earlier window in
    // place.
    if (holders && !log)
        throw Exception(QStringLiteral("window_holders: the window's holders need the log that reports a missing one"));
    current = holders;
    currentLog = holders ? log : nullptr;
}

void reportMissingHolder(std::type_index type)
{
    if (currentLog)
        currentLog->error(QStringLiteral("window_holders findHolder error: the window provides no %1").arg(typeName(type)));
}
