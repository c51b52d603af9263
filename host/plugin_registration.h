#pragma once

#include <QString>

class Engine;
class PluginRegistrar;

// Registers the native plugins with the engine, in their fixed order, each under its registrar
// name. A kind whose plugin this client does not have registers a channel of its registrar's
// name that answers every call with PlatformError "unavailable". The crash-reporting row only
// asks for its registrar.
void registerPlugins(Engine& engine);

// The registrar names, in the order registerPlugins asks for them.
QStringList pluginRegistrarNames();
