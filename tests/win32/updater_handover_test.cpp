// The update hand-over under Wine's cmd: the written updater script is started the way the
// client starts it (cmd with updaterHandOverArguments, each argument written by quoteArgument)
// from folders whose names hold blanks, non-ASCII letters and each character cmd treats specially.
// Both command processors, the one started and the one start runs the script in, are recording
// stand-ins for the system folder's cmd ("System32" inside the folder) that hand on to Wine's:
// each must be that one and get /d before its /c, so that it runs no AutoRun command of the
// user's (Wine's cmd has none, so the command line is the witness).
// chcp, PowerShell and the host program are recording stand-ins: the first two where the script
// names them, in the system folder it is handed (a "System32" inside the folder), the host beside
// the script (the installer itself is PowerShell's to start). The script runs in that folder,
// which also holds decoy chcp and PowerShell programs, as a working folder a user chose would.
// Each folder must give exactly: chcp and PowerShell from the system folder, PowerShell without
// profile scripts, with the script's own command text and the paths as environment values, then
// the host program from that very folder; no decoy runs and no part of a path is run as a command.
// The user's environment names a decoy command processor (ComSpec, which cmd starts a batch file
// with) and a module folder of the user's own (PSModulePath): the client's variables put the
// system folder's in their place for every process of the hand-over.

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
        while (GetQueuedCompletionStatus(port, &message, &key, &overlapped, 120000))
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
    const std::vector<std::wstring> names{L"Zanto VPN",  L"Zantö_Прокси", L"a&b",  L"a^b", L"a(b)c",
                                          L"a)b",        L"a;b,c=d",     L"a!b",  L"O'Brien & Co (x86)",
                                          L"a&calc",     L"x^&y"};
    for (const std::wstring& name : names) {
        const std::wstring folder = root + L"\\" + name;
        std::printf("folder %s\n", utf8(name).c_str());
        CreateDirectoryW(folder.c_str(), nullptr); // a run before may have left it
        const std::wstring systemFolder = folder + L"\\System32";
        const std::wstring powershellFolder = systemFolder + L"\\WindowsPowerShell\\v1.0";
        for (const std::wstring& made : {systemFolder, systemFolder + L"\\WindowsPowerShell", powershellFolder})
            CreateDirectoryW(made.c_str(), nullptr);
        const std::wstring record = folder + L"\\record.txt";
        DeleteFileW(record.c_str());
        const std::wstring script = folder + L"\\app_updater.bat";
        CHECK(writeFile(script, kUpdaterScript));
        const std::wstring recorder = besideMe(L"handover_recorder.exe");
        const std::wstring chcp = systemFolder + L"\\chcp.com";
        const std::wstring powershell = powershellFolder + L"\\powershell.exe";
        const std::vector<std::wstring> copies{chcp, powershell, folder + L"\\zanto_vpn_desktop.exe", folder + L"\\powershell.exe",
                                               folder + L"\\chcp.com", folder + L"\\chcp.exe", folder + L"\\cmd.exe"};
        for (const std::wstring& copy : copies)
            CHECK(CopyFileW(recorder.c_str(), copy.c_str(), FALSE));
        const std::wstring systemCmd = systemFolder + L"\\cmd.exe";
        CHECK(CopyFileW(recorder.c_str(), systemCmd.c_str(), FALSE));
        const std::wstring installer = folder + L"\\zantovpn_update_installer.exe";
        const std::wstring host = folder + L"\\zanto_vpn_desktop.exe";
        SetEnvironmentVariableW(L"ZANTO_UPDATE_INSTALLER", installer.c_str());
        SetEnvironmentVariableW(L"ZANTO_UPDATE_DIR", folder.c_str());
        SetEnvironmentVariableW(L"ZANTO_UPDATE_HOST", host.c_str());
        SetEnvironmentVariableW(L"ZANTO_UPDATE_SYSTEM", systemFolder.c_str());
        SetEnvironmentVariableW(L"ZANTO_HANDOVER_RECORD", record.c_str());
        // The user's own, then what the client sets for cmd in their place.
        SetEnvironmentVariableW(L"ComSpec", (folder + L"\\cmd.exe").c_str());
        SetEnvironmentVariableW(L"PSModulePath", (folder + L"\\Modules").c_str());
        for (const UpdaterSystemVariable& variable : kUpdaterSystemVariables) {
            const std::string name = variable.name, path = variable.inSystemFolder;
            const std::wstring value = systemFolder + std::wstring(path.begin(), path.end());
            SetEnvironmentVariableW(std::wstring(name.begin(), name.end()).c_str(), value.c_str());
        }
        const std::string systemVariables =
            "|" + utf8(systemCmd) + "|" + utf8(systemFolder + L"\\WindowsPowerShell\\v1.0\\Modules");

        // What the client's system tools write for the system folder's cmd.
        std::wstring line = win32::quoteArgument(systemCmd);
        for (const std::wstring& argument : updaterHandOverArguments(folder, systemFolder, L"app_updater.bat"))
            line += L" " + win32::quoteArgument(argument);
        const std::string command = "-Command \"Start-Process -FilePath $env:ZANTO_UPDATE_INSTALLER -ArgumentList "
                                    "'/VERYSILENT',('/DIR=\\\"' + $env:ZANTO_UPDATE_DIR + '\\\"') -Wait -PassThru -Verb RunAs | "
                                    "ForEach-Object { exit $_.ExitCode }\"|";
        const std::string values = utf8(installer + L"|" + folder) + systemVariables;

        // The installer ends with 0: the host program starts again. With 1: the message box's
        // PowerShell, from the system folder too, and nothing after it.
        for (const wchar_t* installerExit : {L"0", L"1"}) {
            std::printf(" installer exit %ls\n", installerExit);
            SetEnvironmentVariableW(L"ZANTO_HANDOVER_EXIT", installerExit);
            DeleteFileW(record.c_str());
            CHECK(runToTheEnd(line, folder));
            // Wine may report the job empty while cmd hands over to the script's own console.
            std::vector<std::string> ran = lines(record);
            for (int wait = 0; ran.size() < 5 && wait < 2400; ++wait) {
                Sleep(50);
                ran = lines(record);
            }
            for (const std::string& entry : ran)
                std::printf("  ran %s\n", entry.c_str());
            CHECK(ran.size() == 5);
            if (ran.size() != 5)
                continue;
            for (const std::string& entry : ran)
                CHECK(entry.size() > systemVariables.size() &&
                      entry.compare(entry.size() - systemVariables.size(), std::string::npos, systemVariables) == 0);
            // The command processors: the one started, with the client's command line, then the
            // one start runs the script in; each is the system folder's and begins with /d.
            CHECK(ran[0].rfind(utf8(systemCmd) + "|" + utf8(line) + "|", 0) == 0);
            for (int i = 0; i < 2; ++i) {
                CHECK(ran[i].rfind(utf8(systemCmd) + "|", 0) == 0);
                const std::string commandLine = ran[i].substr(utf8(systemCmd).size() + 1);
                const std::size_t program = commandLine[0] == '"' ? commandLine.find('"', 1) + 1 : commandLine.find(' ');
                CHECK(program != std::string::npos && commandLine.compare(program, 4, " /d ") == 0);
            }
            CHECK(ran[1].find(" /c .\\app_updater.bat|") != std::string::npos);
            ran.erase(ran.begin(), ran.begin() + 2);
            CHECK(ran[0].rfind(utf8(chcp) + "|", 0) == 0);
            CHECK(ran[0].find("\\chcp.com\" 65001") != std::string::npos);
            CHECK(ran[1].rfind(utf8(powershell) + "|", 0) == 0);
            CHECK(ran[1].find(" -NoProfile ") != std::string::npos);
            CHECK(ran[1].find(command) != std::string::npos);
            CHECK(ran[1].size() > values.size() && ran[1].compare(ran[1].size() - values.size(), std::string::npos, values) == 0);
            if (installerExit[0] == L'0') {
                CHECK(ran[2].rfind(utf8(host) + "|", 0) == 0);
            } else {
                CHECK(ran[2].rfind(utf8(powershell) + "|", 0) == 0);
                CHECK(ran[2].find(" -NoProfile -Command \"Add-Type -AssemblyName PresentationFramework;") != std::string::npos);
                CHECK(ran[2].find("Error code: 1'") != std::string::npos);
            }
        }
        for (const std::wstring& copy : copies)
            DeleteFileW(copy.c_str());
        for (const std::wstring& file : {record, script, systemCmd})
            DeleteFileW(file.c_str());
        for (const std::wstring& made : {powershellFolder, systemFolder + L"\\WindowsPowerShell", systemFolder, folder})
            RemoveDirectoryW(made.c_str());
    }
    RemoveDirectoryW(root.c_str());
    return finish("updater_handover_test");
}
