// A recording stand-in for the programs the updater script starts (copied as chcp.com and
// powershell.exe where the script names them, as decoys of both in the working folder, and as
// zanto_vpn_desktop.exe beside the script): appends one line to the file ZANTO_HANDOVER_RECORD
// names (else record.txt in its own folder),
// "<own path>|<its whole command line>|<ZANTO_UPDATE_INSTALLER>|<ZANTO_UPDATE_DIR>|<ComSpec>|<PSModulePath>",
// as UTF-8,
// and exits with the number ZANTO_HANDOVER_EXIT holds (0 when unset), as an installer would.
// Copied as cmd.exe it stands in for a command processor: after its line it runs the system's
// own cmd with the same arguments, in the same folder, and exits with that one's code.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring variable(const wchar_t* name)
{
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length && length < 4096 ? std::wstring(value, length) : std::wstring();
}

// The command line without the program, as Windows splits off the first argument.
const wchar_t* withoutProgram(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        return *line ? line + 1 : line;
    }
    while (*line && *line != L' ' && *line != L'\t')
        ++line;
    return line;
}

int runSystemCmd(const wchar_t* arguments)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = L"\"" + program + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 9009;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

} // namespace

int wmain()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path(self, length);
    const std::wstring line = path + L"|" + GetCommandLineW() + L"|" + variable(L"ZANTO_UPDATE_INSTALLER") + L"|" +
                              variable(L"ZANTO_UPDATE_DIR") + L"|" + variable(L"ComSpec") + L"|" + variable(L"PSModulePath") + L"\n";
    std::wstring record = variable(L"ZANTO_HANDOVER_RECORD");
    if (record.empty())
        record = path.substr(0, path.find_last_of(L'\\')) + L"\\record.txt";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), utf8.data(), bytes, nullptr, nullptr);
    HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, utf8.data(), DWORD(utf8.size()), &written, nullptr);
    CloseHandle(file);
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    if (CompareStringOrdinal(name.c_str(), -1, L"cmd.exe", -1, TRUE) == CSTR_EQUAL)
        return runSystemCmd(withoutProgram(GetCommandLineW()));
    return _wtoi(variable(L"ZANTO_HANDOVER_EXIT").c_str());
}
