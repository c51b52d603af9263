// The adapter binding: the plugin's symbols are found by module name once the library is loaded,
// a test array of records is read through them, and an unreadable record still hands the array
// back exactly once with the same pointer and count.

#include "platform/win32/tunnel_adapters_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int wmain()
{
    CHECK(win32::pluginAdapterSymbols().getAdapters == nullptr); // not loaded yet

    const HMODULE plugin = LoadLibraryW(L"v2ray_desktop_plugin.dll");
    CHECK(plugin != nullptr);
    if (!plugin)
        return finish("adapter_binding_test");
    using UseBad = void (*)(bool);
    using FreedOnce = bool (*)(AdapterInfo*, std::int32_t);
    using Array = const AdapterInfo* (*)();
    const auto useBad = reinterpret_cast<UseBad>(reinterpret_cast<void*>(GetProcAddress(plugin, "testUseBadArray")));
    const auto freedOnce = reinterpret_cast<FreedOnce>(reinterpret_cast<void*>(GetProcAddress(plugin, "testFreedOnceWith")));
    const auto array = reinterpret_cast<Array>(reinterpret_cast<void*>(GetProcAddress(plugin, "testArray")));

    const tunnel_adapters::Symbols symbols = win32::pluginAdapterSymbols();
    CHECK(symbols.getAdapters && symbols.freeAdapters && symbols.removeInterface);

    useBad(false);
    std::vector<tunnel_adapters::Adapter> adapters;
    std::string error;
    CHECK(tunnel_adapters::readAdapters(symbols.getAdapters, symbols.freeAdapters, adapters, error));
    CHECK(adapters.size() == 3);
    if (adapters.size() == 3) {
        CHECK(adapters[0].guid == "{11111111-0000-0000-0000-000000000001}" && adapters[0].name == "tun0" && adapters[0].status == 1);
        CHECK(adapters[1].name == "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C" && adapters[1].status == 2);
        CHECK(adapters[2].name == "tun12" && adapters[2].status == 0);
    }
    CHECK(freedOnce(const_cast<AdapterInfo*>(array()), 3));

    useBad(true);
    CHECK(!tunnel_adapters::readAdapters(symbols.getAdapters, symbols.freeAdapters, adapters, error));
    CHECK(adapters.empty());
    CHECK(error == "adapter 1: name is null");
    CHECK(freedOnce(const_cast<AdapterInfo*>(array()), 3));

    CHECK(symbols.removeInterface(u"SWD\\WINTUN\\{33333333-0000-0000-0000-000000000003}"));
    CHECK(!symbols.removeInterface(u"SWD\\WINTUN\\{11111111-0000-0000-0000-000000000001}"));
    return finish("adapter_binding_test");
}
