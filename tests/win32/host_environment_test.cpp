// The elevated host's environment under Wine: a child started with the variables a process of the
// same user could set (in any case) finds, after removeLoadControlVariables, none of them in the
// system's block (which its own children and Chromium read) or in the C runtime's (which Qt reads),
// and every other variable as it was.

#include "host/win32/environment_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Variable {
    const wchar_t* name;
    bool removed;
};

const std::vector<Variable> kVariables{
    {L"QT_PLUGIN_PATH", true},
    {L"qt_qpa_platform_plugin_path", true},
    {L"QT_QPA_PLATFORM", true},
    {L"QTWEBENGINEPROCESS_PATH", true},
    {L"QtWebEngine_Chromium_Flags", true},
    {L"QTWEBENGINE_DISABLE_SANDBOX", true},
    {L"QML2_IMPORT_PATH", true},
    {L"QT_OPENGL", true},
    {L"OPENSSL_CONF", true},
    {L"QT_LOGGING_RULES", false},
    {L"ZANTO_KEPT", false},
};

bool inSystemBlock(const wchar_t* name)
{
    wchar_t value[8];
    return GetEnvironmentVariableW(name, value, 8) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

int child()
{
    const std::vector<std::wstring> removed = win32::removeLoadControlVariables();
    int expected = 0;
    for (const Variable& v : kVariables) {
        std::printf("%ls\n", v.name);
        CHECK(inSystemBlock(v.name) == !v.removed);
        CHECK((_wgetenv(v.name) != nullptr) == !v.removed);
        CHECK((std::getenv(std::string(v.name, v.name + wcslen(v.name)).c_str()) != nullptr) == !v.removed);
        expected += v.removed ? 1 : 0;
    }
    CHECK(int(removed.size()) == expected);
    CHECK(inSystemBlock(L"PATH"));
    const std::wstring folder = win32::executableFolder();
    CHECK(!folder.empty() && folder.back() != L'\\');
    CHECK(GetFileAttributesW((folder + L"\\host_environment_test.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
    return finish("host_environment_test (child)");
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"child")
        return child();

    for (const Variable& v : kVariables)
        SetEnvironmentVariableW(v.name, L"C:\\Users\\someone\\AppData\\Local\\Temp\\planted");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" child";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    CHECK(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    DWORD code = 1;
    if (process.hProcess) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CHECK(code == 0);
    return finish("host_environment_test");
}
