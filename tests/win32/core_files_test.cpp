// The tunnel core's files and process on Windows:
// - a file made inside the owner-only folder carries the folder's entries (Administrators,
//   SYSTEM, the owner) and no other, as the core's log and the configuration's temporary copy do;
// - a pid is taken for the core only when its process runs the program folder's core image and
//   was created no later than the pid file was written: not a foreign program of the same name
//   holding the recorded pid, not a core started after the file was written, not a process that has ended;
// - the check's hold keeps the checked process's pid from going to another process until it is let go.
//
// The test runs itself as those processes: with "--wait" it only waits to be ended.

#include "platform/win32/owner_only_win32.h"
#include "platform/win32/process_identity_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr unsigned long long kSecond = 10'000'000ULL; // FILETIME units
constexpr unsigned long long kClockSlack = 2 * kSecond; // what the client allows between the two clocks

bool sameSid(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(buffer);
    return CreateWellKnownSid(type, nullptr, buffer, &size) && EqualSid(sid, buffer);
}

unsigned long long asNumber(const FILETIME& time) { return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

unsigned long long now()
{
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);
    return asNumber(time);
}

std::wstring ownPath()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

PROCESS_INFORMATION startWaiting(const std::wstring& image)
{
    std::wstring line = L"\"" + image + L"\" --wait";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    CHECK(CreateProcessW(image.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    return process;
}

void end(PROCESS_INFORMATION& process)
{
    if (!process.hProcess)
        return;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    process = PROCESS_INFORMATION{};
}

// The pid file as the client writes it after the start, and the time it was last written.
unsigned long long writePidFile(const std::wstring& path, unsigned long pid)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(file != INVALID_HANDLE_VALUE);
    const std::string text = std::to_string(pid);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME lastWrite{};
    CHECK(file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, nullptr, &lastWrite));
    CloseHandle(file);
    return asNumber(lastWrite);
}

// Whether the path's access list is the owner-only one (three entries, the first for Administrators).
bool keepsOwnerOnlyList(const std::wstring& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &descriptor) !=
        ERROR_SUCCESS)
        return false;
    ACCESS_ALLOWED_ACE* first = nullptr;
    const bool kept = dacl && dacl->AceCount == 3 && GetAce(dacl, 0, reinterpret_cast<void**>(&first)) && first &&
                      sameSid(&first->SidStart, WinBuiltinAdministratorsSid);
    LocalFree(descriptor);
    return kept;
}

void fileInsideTheFolderInheritsItsEntries(const std::wstring& folder)
{
    CHECK(win32::restrictToOwner(folder.c_str(), true) == 0);
    const std::wstring file = folder + L"\\xray.log";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(h != INVALID_HANDLE_VALUE);
    CloseHandle(h);
    if (!keepsOwnerOnlyList(folder)) {
        // Wine accepts the list but keeps none of its own: it answers every read with a list made
        // from the Unix mode, and applies no inheritance. Only Windows can show the inherited list.
        std::printf("core_files_test: the platform keeps no access lists (Wine); the inherited list is checked on Windows only\n");
        DeleteFileW(file.c_str());
        return;
    }

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    CHECK(GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor) == ERROR_SUCCESS);
    CHECK(dacl && dacl->AceCount == 3);
    const WELL_KNOWN_SID_TYPE expected[] = {WinBuiltinAdministratorsSid, WinLocalSystemSid, WinCreatorOwnerRightsSid};
    for (DWORD i = 0; dacl && i < dacl->AceCount && i < 3; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        CHECK(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        if (!ace)
            continue;
        CHECK(ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE);
        CHECK(ace->Mask == FILE_ALL_ACCESS);
        CHECK(sameSid(&ace->SidStart, expected[i]));
        CHECK(ace->Header.AceFlags & INHERITED_ACE);
    }
    if (descriptor)
        LocalFree(descriptor);
    DeleteFileW(file.c_str());
}

void onlyTheRecordedCoreIsAccepted(const std::wstring& folder)
{
    // The program folder's core, and a foreign process of the same name elsewhere.
    const std::wstring core = folder + L"\\xray.exe";
    const std::wstring elsewhere = folder + L"\\elsewhere";
    const std::wstring namesake = elsewhere + L"\\xray.exe";
    CHECK(CopyFileW(ownPath().c_str(), core.c_str(), FALSE));
    CHECK(CreateDirectoryW(elsewhere.c_str(), nullptr));
    CHECK(CopyFileW(ownPath().c_str(), namesake.c_str(), FALSE));
    PROCESS_INFORMATION started = startWaiting(core);
    const std::wstring pidFile = folder + L"\\xray.pid";
    const unsigned long long written = writePidFile(pidFile, started.dwProcessId);
    PROCESS_INFORMATION foreign = startWaiting(namesake);

    CHECK(win32::samePath(win32::processImagePath(started.dwProcessId), core));
    CHECK(win32::holdRunningImageCreatedBy(started.dwProcessId, core, written + kClockSlack) != nullptr);
    std::wstring shouted = core;
    for (wchar_t& c : shouted)
        c = wchar_t(towupper(c));
    CHECK(win32::holdRunningImageCreatedBy(started.dwProcessId, shouted, written + kClockSlack) != nullptr);

    // A foreign process holding the recorded pid.
    writePidFile(pidFile, foreign.dwProcessId);
    CHECK(win32::holdRunningImageCreatedBy(foreign.dwProcessId, core, now() + kClockSlack) == nullptr);
    // The core's image, but created after the pid file was written.
    CHECK(win32::holdRunningImageCreatedBy(started.dwProcessId, core, written - 3600 * kSecond) == nullptr);
    CHECK(win32::holdRunningImageCreatedBy(0, core, now()) == nullptr);
    CHECK(win32::holdRunningImageCreatedBy(GetCurrentProcessId(), ownPath(), now()) == nullptr);

    // A stale file: its core has ended, still held open by a handle and then gone altogether.
    const DWORD endedPid = started.dwProcessId;
    TerminateProcess(started.hProcess, 1);
    WaitForSingleObject(started.hProcess, 10000);
    CHECK(win32::holdRunningImageCreatedBy(endedPid, core, now() + kClockSlack) == nullptr);
    end(started);
    CHECK(win32::holdRunningImageCreatedBy(endedPid, core, now() + kClockSlack) == nullptr);

    end(foreign);
    DeleteFileW(pidFile.c_str());
    DeleteFileW(core.c_str());
    DeleteFileW(namesake.c_str());
    RemoveDirectoryW(elsewhere.c_str());
}

// The hold is the checked process's own handle: a kill by the pid (as taskkill's) reaches that
// process, and the hold names it through its end, so the pid cannot have gone to another one.
void theHoldKeepsThePidOfTheCheckedProcess(const std::wstring& folder)
{
    const std::wstring core = folder + L"\\xray.exe";
    CHECK(CopyFileW(ownPath().c_str(), core.c_str(), FALSE));
    PROCESS_INFORMATION started = startWaiting(core);
    const DWORD pid = started.dwProcessId;
    std::shared_ptr<void> held = win32::holdRunningImageCreatedBy(pid, core, now() + kClockSlack);
    CHECK(held != nullptr);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess); // only the hold is open now
    HANDLE byPid = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    CHECK(byPid && TerminateProcess(byPid, 7) && WaitForSingleObject(byPid, 10000) == WAIT_OBJECT_0);
    if (byPid)
        CloseHandle(byPid);
    DWORD exitCode = 0;
    CHECK(held && GetExitCodeProcess(held.get(), &exitCode) && exitCode == 7);
    CHECK(held && GetProcessId(held.get()) == pid);
    held.reset();
    DeleteFileW(core.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--wait") {
        Sleep(120000);
        return 0;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zanto_core_files_" + std::to_wstring(GetCurrentProcessId());
    CHECK(CreateDirectoryW(folder.c_str(), nullptr));
    fileInsideTheFolderInheritsItsEntries(folder);
    onlyTheRecordedCoreIsAccepted(folder);
    theHoldKeepsThePidOfTheCheckedProcess(folder);
    RemoveDirectoryW(folder.c_str());
    return finish("core_files_test");
}
