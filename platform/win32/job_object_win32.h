#pragma once
// The kill-on-close job object: every process assigned to it ends when the job's last handle
// closes, which Windows does at the latest when this process ends.

namespace win32 {

struct KillOnCloseJob {
    void* handle = nullptr; // null when the job could not be created
    bool limitSet = false;  // JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE was set
};

// CreateJobObjectW(nullptr, nullptr), then SetInformationJobObject with the extended limit
// information whose only limit flag is JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE. The handle is the
// caller's; it stays open for the life of the process.
KillOnCloseJob createKillOnCloseJob();

enum class JobAssignment { assigned, openFailed, assignFailed };

struct JobAssignmentResult {
    JobAssignment outcome = JobAssignment::assigned;
    unsigned long lastError = 0; // GetLastError() of the failed call
};

// Opens the process with PROCESS_SET_QUOTA | PROCESS_TERMINATE (all that the assignment needs),
// assigns it to the job and closes the process handle, whether the assignment worked or not.
JobAssignmentResult addProcessToJob(void* job, unsigned long pid);

} // namespace win32
