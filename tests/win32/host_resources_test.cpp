// The host program's resources, read from the library the check builds of them: the icon under
// both names, the manifest (administrator rights, per-monitor DPI, Windows 10 and 11) and the
// version strings.

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Cuts the running program's path just after its last backslash and appends the name, so the
// library is looked for next to the test whatever the current folder is.
std::wstring besideMe(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Resource type 24 is RT_MANIFEST. The resource is not null-terminated text, so its length comes
// from SizeofResource, and the copy stays valid after FreeLibrary. A missing manifest gives an
// empty string, on which the searches in wmain fail.
std::string manifestOf(HMODULE module)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
}

// Empty when the file has no version resource or it can't be read; both callers test for that
// before they query the block.
std::vector<unsigned char> versionInfo(const std::wstring& file)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<unsigned char> data(size);
    if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    return data;
}

std::wstring versionString(const std::wstring& file, const wchar_t* name)
{
    std::vector<unsigned char> data = versionInfo(file);
    if (data.empty())
        return {};
    // VerQueryValueW points value at a place inside data, so the return has to copy the text into
    // a wstring before data is destroyed.
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !length)
        return {};
    return value;
}

// The binary file and product versions as "a.b.c.d".
std::pair<std::wstring, std::wstring> versionNumbers(const std::wstring& file)
{
    std::vector<unsigned char> data = versionInfo(file);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (data.empty() || !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return {};
    // Each DWORD packs two 16-bit fields, high word first: 0x0001000E and 0x0001003F come out as
    // 1.14.1.63.
    const auto text = [](DWORD high, DWORD low) {
        return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." + std::to_wstring(HIWORD(low)) + L"." +
               std::to_wstring(LOWORD(low));
    };
    return {text(info->dwFileVersionMS, info->dwFileVersionLS), text(info->dwProductVersionMS, info->dwProductVersionLS)};
}

} // namespace

int wmain()
{
    const std::wstring file = besideMe(L"host_resources.dll");
    // Mapped as data for its resources, so its entry point doesn't run. The version functions
    // further down open the file by path and don't use this handle.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);
    if (!module)
        return finish("host_resources_test");

    CHECK(FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)) != nullptr); // RT_GROUP_ICON
    CHECK(FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14)) != nullptr);

    const std::string manifest = manifestOf(module);
    for (const char* part : {"level=\"requireAdministrator\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        CHECK(manifest.find(part) != std::string::npos);

    // The strings carry 63 after a plus sign; the binary form holds four plain numbers, so there
    // it is the fourth field.
    CHECK(versionString(file, L"FileVersion") == L"1.14.1+63");
    CHECK(versionString(file, L"ProductVersion") == L"1.14.1+63");
    CHECK(versionNumbers(file) == std::make_pair(std::wstring(L"1.14.1.63"), std::wstring(L"1.14.1.63")));
    CHECK(versionString(file, L"ProductName") == L"Zanto VPN");
    CHECK(versionString(file, L"FileDescription") == L"Zanto VPN");
    CHECK(versionString(file, L"OriginalFilename") == L"zanto_vpn_desktop.exe");
    FreeLibrary(module);
    return finish("host_resources_test");
}
