#pragma once
// The tunnel-core plugin library's adapter interface: the record its getAdapters returns as a
// contiguous array, the three symbols the application looks up, and the reading of that array.
// Qt-free and portable C++: the Windows binding, the Linux stand-in library and the tests share it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {

// One adapter as the plugin library gives it. The array and its texts belong to the library and
// go back to it through freeAdapters with the count getAdapters reported.
struct AdapterInfo {
    const char* guid;     // NUL-terminated UTF-8: the adapter's GUID
    const char* name;     // NUL-terminated UTF-8: the adapter's name
    std::uint32_t status; // as the library gives it
};

using GetAdaptersFn = AdapterInfo* (*)(std::int32_t* count);
using FreeAdaptersFn = void (*)(AdapterInfo* adapters, std::int32_t count);
// Removes the device with that NUL-terminated UTF-16 instance id; true on success.
using RemoveInterfaceFn = bool (*)(const char16_t* instanceId);
}

static_assert(sizeof(void*) == 8, "the adapter record is laid out for 64-bit processes");
static_assert(offsetof(AdapterInfo, guid) == 0 && offsetof(AdapterInfo, name) == 8 && offsetof(AdapterInfo, status) == 16);
static_assert(sizeof(AdapterInfo) == 24 && sizeof(bool) == 1);

namespace tunnel_adapters {

inline constexpr const char* kGetAdapters = "getAdapters";
inline constexpr const char* kFreeAdapters = "freeAdapters";
inline constexpr const char* kRemoveInterface = "removeInterface";

// The three symbols; a missing one is null.
struct Symbols {
    GetAdaptersFn getAdapters = nullptr;
    FreeAdaptersFn freeAdapters = nullptr;
    RemoveInterfaceFn removeInterface = nullptr;
};

struct Adapter {
    std::string guid;
    std::string name;
    std::uint32_t status = 0;
};

// Calls getAdapters with a zeroed count, copies every record and then calls freeAdapters once
// with the same pointer and count, also when a record could not be read. A record is unreadable
// when a text pointer is null or a text is not strict UTF-8, and so is a negative count or a null
// array with a positive count; then the answer is false with error set and out left empty.
bool readAdapters(GetAdaptersFn getAdapters, FreeAdaptersFn freeAdapters, std::vector<Adapter>& out, std::string& error);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isStrictUtf8(const std::string& text);

} // namespace tunnel_adapters
