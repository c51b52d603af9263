#pragma once
// The tunnel-core plugin's symbols in this process: the host program has loaded
// v2ray_desktop_plugin.dll, and its exports are found with GetProcAddress on that module.

#include "platform/win32/tunnel_adapters.h"

namespace win32 {

// The symbols of the loaded v2ray_desktop_plugin.dll; all null when the module is not loaded,
// one null when that export is missing.
tunnel_adapters::Symbols pluginAdapterSymbols();

} // namespace win32
