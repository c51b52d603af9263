// A stand-in v2ray_desktop_plugin.dll for the adapter binding test: a fixed array of three
// records (the second one unreadable when asked) and a record of what came back to it.

#include "platform/win32/tunnel_adapters.h"

#include <string>

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

namespace {
AdapterInfo good[] = {{"{11111111-0000-0000-0000-000000000001}", "tun0", 1},
                      {"{22222222-0000-0000-0000-000000000002}", "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C", 2},
                      {"{33333333-0000-0000-0000-000000000003}", "tun12", 0}};
AdapterInfo bad[] = {{"{1}", "tun0", 1}, {"{2}", nullptr, 0}, {"{3}", "tun1", 0}};
bool useBad = false;
AdapterInfo* freed = nullptr;
std::int32_t freedCount = -1;
int freeCalls = 0;
std::u16string removed;
} // namespace

PLUGIN_EXPORT AdapterInfo* getAdapters(std::int32_t* count)
{
    *count = 3;
    return useBad ? bad : good;
}

PLUGIN_EXPORT void freeAdapters(AdapterInfo* adapters, std::int32_t count)
{
    freed = adapters;
    freedCount = count;
    ++freeCalls;
}

PLUGIN_EXPORT bool removeInterface(const char16_t* instanceId)
{
    removed = instanceId;
    return removed == u"SWD\\WINTUN\\{33333333-0000-0000-0000-000000000003}";
}

// Test controls.
PLUGIN_EXPORT void testUseBadArray(bool value)
{
    useBad = value;
    freeCalls = 0;
}
PLUGIN_EXPORT bool testFreedOnceWith(AdapterInfo* adapters, std::int32_t count)
{
    return freeCalls == 1 && freed == adapters && freedCount == count;
}
PLUGIN_EXPORT const AdapterInfo* testArray() { return useBad ? bad : good; }
