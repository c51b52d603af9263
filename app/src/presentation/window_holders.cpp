#include "presentation/window_holders.h"

#include "foundation/core/stack_trace.h"
#include "foundation/logging/log_hub.h"

#include <QDebug>

namespace {
ServiceLocator* current = nullptr;
LogHub* currentLog = nullptr;
} // namespace

ServiceLocator* windowHolders() { return current; }

void setWindowHolders(ServiceLocator* holders, LogHub* log)
{
    current = holders;
    currentLog = holders ? log : nullptr;
}

void reportMissingHolder(std::type_index type)
{
    const QString message = QStringLiteral("window_holders findHolder error: the window provides no %1").arg(typeName(type));
    if (currentLog)
        currentLog->error(message);
    else
        qCritical().noquote() << message;
}
