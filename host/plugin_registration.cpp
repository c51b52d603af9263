#include "host/plugin_registration.h"

#include "engine/engine.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin_c_api.h"

void registerPlugins(Engine& engine)
{
    WindowsAppInspectorPluginCApiRegisterWithRegistrar(
        engine.registrarForPlugin(QStringLiteral("WindowsAppInspectorPluginCApi")));
}
