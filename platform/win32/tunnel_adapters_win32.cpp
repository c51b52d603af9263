/*
 * Looks up three exports by name in a plugin module that is already loaded, and returns them as
 * typed function pointers. Nothing is loaded here.
 */
#include "platform/win32/tunnel_adapters_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace win32 {

namespace {
template <typename Fn>
Fn exportOf(HMODULE module, const char* name)
{
    // The cast checks nothing, so Fn has to match the export's real signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
} // namespace

tunnel_adapters::Symbols pluginAdapterSymbols()
{
    // GetModuleHandleW adds no reference to the module, so the pointers stay valid only while
    // something else keeps it loaded.
    const HMODULE module = GetModuleHandleW(L"v2ray_desktop_plugin.dll");
    if (!module)
        return {};
    tunnel_adapters::Symbols symbols;
    symbols.getAdapters = exportOf<GetAdaptersFn>(module, tunnel_adapters::kGetAdapters);
    symbols.freeAdapters = exportOf<FreeAdaptersFn>(module, tunnel_adapters::kFreeAdapters);
    symbols.removeInterface = exportOf<RemoveInterfaceFn>(module, tunnel_adapters::kRemoveInterface);
    return symbols;
}

} // namespace win32
