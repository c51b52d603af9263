#include "host/plugin_registration.h"

#include "engine/engine.h"
#include "plugins/windows_app_inspector_plugin/windows_app_inspector_plugin_c_api.h"
#if !defined(_WIN32)
#  include "plugins/v2ray_desktop_plugin/v2ray_desktop_plugin_c_api.h"
#endif

void registerPlugins(Engine& engine)
{
#if !defined(_WIN32)
    // The stand-in of the tunnel-core plugin; on Windows the outside library stands in its place.
    V2rayDesktopPluginCApiRegisterWithRegistrar(engine.registrarForPlugin(QStringLiteral("V2rayDesktopPluginCApi")));
#endif
    WindowsAppInspectorPluginCApiRegisterWithRegistrar(
        engine.registrarForPlugin(QStringLiteral("WindowsAppInspectorPluginCApi")));
}
