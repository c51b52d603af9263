/*
 * Creates the job in the constructor and assigns each given process to it through the stored
 * handle.
 */
#include "job_object_manager_service.h"

#include "foundation/logging/log_hub.h"
#include "platform/win32/job_object_win32.h"

JobObjectManagerService::JobObjectManagerService(LogHub& log) : log_(log)
{
    const win32::KillOnCloseJob job = win32::createKillOnCloseJob();
    jobHandle_ = job.handle;
    // Without a handle the limit is not looked at, so one failure gives one message. A job whose
    // limit could not be set keeps its handle and still receives processes.
    if (!jobHandle_)
        log_.error(QStringLiteral("Не удалось создать Job Object"));
    else if (!job.limitSet)
        log_.error(QStringLiteral("Не удалось установить информацию Job Object"));
}

void JobObjectManagerService::addProcessToJob(quint32 pid)
{
    const win32::JobAssignmentResult r = win32::addProcessToJob(jobHandle_, pid);
    if (r.outcome == win32::JobAssignment::openFailed)
        log_.error(QStringLiteral("OpenProcess failed: %1").arg(r.lastError));
    else if (r.outcome == win32::JobAssignment::assignFailed)
        log_.error(QStringLiteral("AssignProcessToJobObject failed: %1").arg(r.lastError));
}
