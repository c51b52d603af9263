// The update hand-over under Wine's cmd: the written updater script is started the way the
// client starts it (cmd /c start "" <script>, each argument written by quoteArgument) from
// folders whose names hold blanks, non-ASCII letters and each character cmd treats specially.
// PowerShell and the host program are recording stand-ins beside the script (the installer
// itself is PowerShell's to start). Each folder must give exactly: PowerShell with the script's
// own command text and the paths as environment values, then the host program from that very
// folder; nothing else is started and no part of a path is run as a command.

#include "platform/win32/command_line_win32.h"
#include "platform/win32/updater_script.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring besideMe(const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

std::string utf8(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

std::vector<std::string> lines(const std::wstring& path)
{
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[4096];
    DWORD got = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        text.append(buffer, got);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool writeFile(const std::wstring& path, const char* text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return ok;
}

// Runs the command line and waits until it and every process it started have ended.
bool runToTheEnd(std::wstring commandLine, const std::wstring& folder)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof(association));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    bool ended = false;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                       folder.c_str(), &startup, &process)) {
        AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED overlapped = nullptr;
        while (GetQueuedCompletionStatus(port, &message, &key, &overlapped, 60000))
            if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
                ended = true;
                break;
            }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(port);
    CloseHandle(job);
    return ended;
}

} // namespace

int wmain()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"zanto_handover_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root.c_str(), nullptr);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";

    const std::vector<std::wstring> names{L"Zanto VPN",  L"Zantö_Прокси", L"a&b",  L"a^b", L"a(b)c",
                                          L"a)b",        L"a;b,c=d",     L"a!b",  L"O'Brien & Co (x86)",
                                          L"a&calc",     L"x^&y"};
    for (const std::wstring& name : names) {
        const std::wstring folder = root + L"\\" + name;
        std::printf("folder %s\n", utf8(name).c_str());
        CreateDirectoryW(folder.c_str(), nullptr); // a run before may have left it
        DeleteFileW((folder + L"\\record.txt").c_str());
        const std::wstring script = folder + L"\\app_updater.bat";
        CHECK(writeFile(script, kUpdaterScript));
        CHECK(CopyFileW(besideMe(L"handover_recorder.exe").c_str(), (folder + L"\\powershell.exe").c_str(), FALSE));
        CHECK(CopyFileW(besideMe(L"handover_recorder.exe").c_str(), (folder + L"\\zanto_vpn_desktop.exe").c_str(), FALSE));
        const std::wstring installer = folder + L"\\zantovpn_update_installer.exe";
        const std::wstring host = folder + L"\\zanto_vpn_desktop.exe";
        SetEnvironmentVariableW(L"ZANTO_UPDATE_INSTALLER", installer.c_str());
        SetEnvironmentVariableW(L"ZANTO_UPDATE_DIR", folder.c_str());
        SetEnvironmentVariableW(L"ZANTO_UPDATE_HOST", host.c_str());

        // What the client's system tools write for cmd with {"/c", "start", "", script}.
        std::wstring line = win32::quoteArgument(cmd);
        for (const std::wstring& argument : {std::wstring(L"/c"), std::wstring(L"start"), std::wstring(), script})
            line += L" " + win32::quoteArgument(argument);
        CHECK(runToTheEnd(line, folder));

        const std::vector<std::string> record = lines(folder + L"\\record.txt");
        for (const std::string& entry : record)
            std::printf("  ran %s\n", entry.c_str());
        CHECK(record.size() == 2);
        if (record.size() != 2)
            continue;
        const std::string powershell = utf8(folder + L"\\powershell.exe") + "|";
        CHECK(record[0].rfind(powershell, 0) == 0);
        const std::string command = "-Command \"Start-Process -FilePath $env:ZANTO_UPDATE_INSTALLER -ArgumentList "
                                    "'/VERYSILENT',('/DIR=\\\"' + $env:ZANTO_UPDATE_DIR + '\\\"') -Wait -PassThru -Verb RunAs | "
                                    "ForEach-Object { exit $_.ExitCode }\"|";
        CHECK(record[0].find(command) != std::string::npos);
        CHECK(record[0].size() > utf8(installer + L"|" + folder).size() &&
              record[0].compare(record[0].size() - utf8(installer + L"|" + folder).size(), std::string::npos,
                                utf8(installer + L"|" + folder)) == 0);
        CHECK(record[1].rfind(utf8(host) + "|", 0) == 0);
        for (const wchar_t* file : {L"\\record.txt", L"\\app_updater.bat", L"\\powershell.exe", L"\\zanto_vpn_desktop.exe"})
            DeleteFileW((folder + file).c_str());
        RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(root.c_str());
    return finish("updater_handover_test");
}
