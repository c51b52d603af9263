/*
 * Wraps the Windows job object calls in two functions that are used in order. The first creates a
 * job and sets its kill-on-close limit, the second puts a process into that job by its id. Neither
 * throws or logs: failures come back in the result structs, and the job handle is left to the
 * caller.
 */
#include "platform/win32/job_object_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace win32 {

// 144 bytes is the 64-bit layout of this structure, so a 32-bit build stops here.
static_assert(sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION) == 144);
static_assert(JobObjectExtendedLimitInformation == 9 && JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE == 0x2000);

KillOnCloseJob createKillOnCloseJob()
{
    KillOnCloseJob job;
    // Null attributes also make the handle non-inheritable. A copy inherited by a child process
    // would keep the job open after this process ends.
    job.handle = CreateJobObjectW(nullptr, nullptr);
    if (!job.handle)
        return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // When this fails the handle is still returned: processes can be assigned to the job, but
    // closing it would not end them. Callers need to look at limitSet as well as handle.
    job.limitSet = SetInformationJobObject(job.handle, JobObjectExtendedLimitInformation, &info, sizeof(info)) != 0;
    return job;
}

JobAssignmentResult addProcessToJob(void* job, unsigned long pid)
{
    JobAssignmentResult result;
    const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, pid);
    if (!process) {
        result.outcome = JobAssignment::openFailed;
        result.lastError = GetLastError();
        return result;
    }
    if (!AssignProcessToJobObject(job, process)) {
        result.outcome = JobAssignment::assignFailed;
        // Read before CloseHandle below, which may overwrite the thread's last error.
        result.lastError = GetLastError();
    }
    CloseHandle(process);
    return result;
}

} // namespace win32
