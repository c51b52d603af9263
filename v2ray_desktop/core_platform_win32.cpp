#include "core_process_control.h"
#include "plugin_tunnel_adapters.h"

#include "platform/win32/tunnel_adapters_win32.h"

std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools& tools, const QString&)
{
    return makeTasklistCoreProcessControl(tools, coreExecutableName());
}

QString coreExecutableName() { return QStringLiteral("xray.exe"); }

tunnel_adapters::Symbols processAdapterSymbols() { return win32::pluginAdapterSymbols(); }
