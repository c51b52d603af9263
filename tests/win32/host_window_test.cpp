// The host's window on Windows: a window found by the program's title is ours only when its
// process runs this same executable, and the title bar follows "AppsUseLightTheme"
// (0: dark, 1: light, missing: nothing set).

#include "host/win32/single_instance_win32.h"
#include "host/win32/title_bar_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <optional>
#include <string>

namespace {

// Child windows and searches share this title, so two windows can carry it at once and only the
// owning process tells them apart.
const wchar_t* kTitle = L"Zanto VPN owner check";

std::wstring ownPath()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Starts `program --window`: it shows a top-level window titled kTitle until it is ended.
PROCESS_INFORMATION startWindowProgram(const std::wstring& program)
{
    // The quotes keep a path with blanks as one argument. The string is a local because
    // CreateProcessW may write into the command line buffer.
    std::wstring commandLine = L"\"" + program + L"\" --window";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    CHECK(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    return child;
}

// Looks for the window by process id, since the title alone matches both children's windows. A
// child needs time to create its window, so the search repeats every 100 ms and gives nullptr
// after 600 tries.
HWND waitForWindowOf(DWORD pid)
{
    for (int i = 0; i < 600; ++i) { // a minute at most
        HWND found = nullptr;
        // Passing the last match back in continues the search behind it; starting from nullptr
        // each time would return the same first window forever.
        while ((found = FindWindowExW(nullptr, found, nullptr, kTitle))) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == pid)
                return found;
        }
        Sleep(100);
    }
    return nullptr;
}

// Waits for the process to be gone, because the checks that follow count on its window having
// vanished and a running program's file cannot be deleted.
void end(PROCESS_INFORMATION& child)
{
    TerminateProcess(child.hProcess, 0);
    WaitForSingleObject(child.hProcess, 60000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

int showWindowUntilEnded()
{
    // STATIC is a system class, so no class has to be registered. The style lacks WS_VISIBLE, but
    // a search by title finds hidden windows too.
    HWND window = CreateWindowExW(0, L"STATIC", kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 1;
    MSG message;
    // GetMessageW gives -1 on an error, which a plain truth test would take for a message.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

void windowOwners()
{
    // The same program under another file name is another executable.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring other = std::wstring(folder) + L"zanto_other_program.exe";
    CHECK(CopyFileW(ownPath().c_str(), other.c_str(), FALSE));

    PROCESS_INFORMATION stranger = startWindowProgram(other);
    PROCESS_INFORMATION twin = startWindowProgram(ownPath());
    HWND strangerWindow = waitForWindowOf(stranger.dwProcessId);
    HWND twinWindow = waitForWindowOf(twin.dwProcessId);
    CHECK(strangerWindow != nullptr);
    CHECK(twinWindow != nullptr);

    CHECK(!win32::windowBelongsToThisExecutable(strangerWindow));
    CHECK(win32::windowBelongsToThisExecutable(twinWindow));
    CHECK(win32::findOwnWindow(kTitle) == twinWindow);

    // The twin ends first, so that the stranger's window is the only one left with the title.
    end(twin);
    CHECK(win32::findOwnWindow(kTitle) == nullptr); // the stranger's window alone is not taken
    CHECK(!win32::bringRunningWindowForward(kTitle));
    end(stranger);
    DeleteFileW(other.c_str());
}

void titleBarSetting()
{
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    HKEY personalize = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &personalize,
                          nullptr) == ERROR_SUCCESS);
    struct Row {
        std::optional<DWORD> value;
        std::optional<bool> dark;
    };
    // The last row deletes the value, and an empty optional then has to equal an empty optional.
    for (const Row& row : {Row{0, true}, Row{1, false}, Row{std::nullopt, std::nullopt}}) {
        if (row.value)
            RegSetValueExW(personalize, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*row.value),
                           sizeof(DWORD));
        else
            RegDeleteValueW(personalize, L"AppsUseLightTheme");
        CHECK(win32::darkTitleBarSetting() == row.dark);
    }
    // A string value is not the setting.
    RegSetValueExW(personalize, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 2 * sizeof(wchar_t));
    // L"0" with its terminator takes 2 * 2 = 4 bytes, the size of a DWORD, so only the registry
    // type can tell this value from a real setting.
    CHECK(!win32::darkTitleBarSetting().has_value());
    RegDeleteValueW(personalize, L"AppsUseLightTheme");
    RegCloseKey(personalize);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Must come before the tests: a child that ran them would start children of its own.
    if (argc > 1 && std::wstring(argv[1]) == L"--window")
        return showWindowUntilEnded();
    windowOwners();
    titleBarSetting();
    return finish("host_window_test");
}
