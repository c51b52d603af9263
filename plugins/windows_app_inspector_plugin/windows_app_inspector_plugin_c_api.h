#pragma once
// Registration entry of the application-inspector plugin, called by the host with the
// registrar named "WindowsAppInspectorPluginCApi". Registering answers the method channel
// "windows_app_inspector" for the life of the engine.

#include "engine/engine_export.h"

class PluginRegistrar;

#if defined(WINDOWS_APP_INSPECTOR_PLUGIN_BUILD)
#  define WINDOWS_APP_INSPECTOR_PLUGIN_API ZANTO_C_EXPORT
#else
#  define WINDOWS_APP_INSPECTOR_PLUGIN_API ZANTO_C_IMPORT
#endif

WINDOWS_APP_INSPECTOR_PLUGIN_API void WindowsAppInspectorPluginCApiRegisterWithRegistrar(PluginRegistrar* registrar);
