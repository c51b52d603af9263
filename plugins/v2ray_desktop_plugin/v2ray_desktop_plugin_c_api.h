#pragma once
// The tunnel-core plugin library v2ray_desktop_plugin. On Windows it is an outside library; this
// folder holds the stand-in for the other platforms, with the same entry points:
//   V2rayDesktopPluginCApiRegisterWithRegistrar  called by the host at start; it keeps the
//                                                library loaded for the life of the process
//   getAdapters / freeAdapters / removeInterface the adapter symbols the application looks up in
//                                                its process (platform/win32/tunnel_adapters.h)
//
// The stand-in lists the machine's TUN devices (/sys/class/net/<name>/tun_flags), with the device
// name as its GUID text and status 1 while the device is up, else 0; removeInterface takes
// "SWD\WINTUN\<name>" and removes that device by clearing its persist flag, and answers false
// when the id has another form, the device is not a TUN device, or it is still there afterwards
// (in use by a process, or no right to change it).

#include "engine/engine_export.h"
#include "platform/win32/tunnel_adapters.h"

class PluginRegistrar;

// Exported by the library itself, imported by the host (on Windows from the outside library).
#if defined(V2RAY_DESKTOP_PLUGIN_BUILD)
#  define V2RAY_DESKTOP_PLUGIN_API ZANTO_C_EXPORT
#else
#  define V2RAY_DESKTOP_PLUGIN_API ZANTO_C_IMPORT
#endif

V2RAY_DESKTOP_PLUGIN_API void V2rayDesktopPluginCApiRegisterWithRegistrar(PluginRegistrar* registrar);
V2RAY_DESKTOP_PLUGIN_API AdapterInfo* getAdapters(std::int32_t* count);
V2RAY_DESKTOP_PLUGIN_API void freeAdapters(AdapterInfo* adapters, std::int32_t count);
V2RAY_DESKTOP_PLUGIN_API bool removeInterface(const char16_t* instanceId);
