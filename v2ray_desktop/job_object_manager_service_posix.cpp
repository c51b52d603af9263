#include "job_object_manager_service.h"

JobObjectManagerService::JobObjectManagerService(LogHub& log) : log_(log) {}

// The core was tied to this process when it started (PR_SET_PDEATHSIG): nothing to add.
void JobObjectManagerService::addProcessToJob(quint32) {}
