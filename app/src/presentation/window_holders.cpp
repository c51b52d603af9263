#include "presentation/window_holders.h"

#include "foundation/core/stack_trace.h"
#include "foundation/logging/log_hub.h"

#include <QDebug>

namespace {
ServiceLocator* current = nullptr;
}

ServiceLocator* windowHolders() { return current; }
void setWindowHolders(ServiceLocator* holders) { current = holders; }

void reportMissingHolder(std::type_index type)
{
    const QString message = QStringLiteral("window_holders findHolder error: the window provides no %1").arg(typeName(type));
    if (const auto log = sl.find<LogHub>())
        log->error(message);
    else
        qCritical().noquote() << message;
}
