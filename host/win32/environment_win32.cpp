#include "host/win32/environment_win32.h"

#include "host/load_environment.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace win32 {

namespace {

// The names of the system's environment block; the entries of the form "=C:=C:\..." (the drives'
// current folders) have no name and are left out.
std::vector<std::wstring> environmentNames()
{
    std::vector<std::wstring> names;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block)
        return names;
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        const std::size_t equals = text.find(L'=', 1);
        if (text.front() != L'=' && equals != std::wstring::npos)
            names.push_back(text.substr(0, equals));
    }
    FreeEnvironmentStringsW(block);
    return names;
}

bool isLoadControlName(const std::wstring& name)
{
    std::string narrow;
    for (const wchar_t c : name) {
        if (c > 0x7f)
            return false; // every name on the list is ASCII
        narrow += char(c);
    }
    return host::isLoadControlVariable(narrow);
}

} // namespace

std::vector<std::wstring> removeLoadControlVariables()
{
    std::vector<std::wstring> removed;
    for (const std::wstring& name : environmentNames()) {
        if (!isLoadControlName(name))
            continue;
        // "NAME=" removes the variable from the C runtime's copies (and from the system's block).
        _wputenv((name + L"=").c_str());
        SetEnvironmentVariableW(name.c_str(), nullptr);
        removed.push_back(name);
    }
    return removed;
}

std::wstring executableFolder()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

} // namespace win32
