#pragma once
// JobObjectManagerService: ties every tunnel core this run starts to the life of the program.
//
// On Windows the constructor creates one unnamed kill-on-close job object (kept open until the
// process ends) and addProcessToJob assigns a started core to it; failures are only logged.
// Elsewhere the core is tied at its start instead (PR_SET_PDEATHSIG, see CoreProcessControl::
// prepareLaunch), and both are no-ops.

#include <QtGlobal>

class LogHub;

class JobObjectManagerService {
public:
    explicit JobObjectManagerService(LogHub& log);

    void addProcessToJob(quint32 pid);

private:
    [[maybe_unused]] LogHub& log_;
    [[maybe_unused]] void* jobHandle_ = nullptr; // Windows: the job, never closed
};
