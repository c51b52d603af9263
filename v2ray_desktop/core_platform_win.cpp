/*
 * Builds the tasklist process control from the core's executable name, ignoring its path.
 */
#include "core_process_control.h"

std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools& tools, const QString&)
{
    return makeTasklistCoreProcessControl(tools, coreExecutableName());
}

QString coreExecutableName() { return QStringLiteral("xray.exe"); }
