#pragma once
// Registration entry of the application-inspector plugin, called by the host with the
// registrar named "WindowsAppInspectorPluginCApi". Registering answers the method channel
// "windows_app_inspector" for the life of the engine.

#include "engine/engine_export.h"

class PluginRegistrar;

ZANTO_C_EXPORT void WindowsAppInspectorPluginCApiRegisterWithRegistrar(PluginRegistrar* registrar);
