#include "host/plugin_registration.h"

#include "engine/engine.h"

void registerPlugins(Engine& engine)
{
    Q_UNUSED(engine);
}
