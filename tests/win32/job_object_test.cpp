// The kill-on-close job: a child assigned to it ends when the job's last handle closes, and a
// process id that names no process is refused by OpenProcess (error 87) and changes nothing.

#include "platform/win32/job_object_win32.h"

#include "check.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

PROCESS_INFORMATION startSleepingChild()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    CHECK(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    return child;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--sleep") {
        Sleep(INFINITE);
        return 0;
    }

    const win32::KillOnCloseJob job = win32::createKillOnCloseJob();
    CHECK(job.handle != nullptr);
    CHECK(job.limitSet);

    PROCESS_INFORMATION child = startSleepingChild();
    const win32::JobAssignmentResult assigned = win32::addProcessToJob(job.handle, child.dwProcessId);
    CHECK(assigned.outcome == win32::JobAssignment::assigned);
    BOOL inJob = FALSE;
    CHECK(IsProcessInJob(child.hProcess, job.handle, &inJob) && inJob);
    CHECK(WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT);

    CloseHandle(job.handle);
    CHECK(WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    // No process has that id: the open fails with the system's error number.
    const win32::KillOnCloseJob other = win32::createKillOnCloseJob();
    const win32::JobAssignmentResult refused = win32::addProcessToJob(other.handle, 0x7FFFFFF0);
    CHECK(refused.outcome == win32::JobAssignment::openFailed);
    CHECK(refused.lastError == ERROR_INVALID_PARAMETER);
    return finish("job_object_test");
}
