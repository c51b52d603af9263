#pragma once
// The engine's view of tunnel-core processes it did not start itself (a core left running by an
// earlier run, known only by its pid file), and the one platform hook on the cores it does start.
//
// isTunnelCore(pid, startedNoLaterThan): true only when pid is a running process whose image is
//   the program folder's tunnel core (its full path, not only its name) and that started no later
//   than the given time (the pid file's write time with kPidFileClockSlack): a process that
//   started after the file was written cannot be the core the file names, whatever its image.
//   Any failure to find out is false. The engine asks it before re-attaching and before killing,
//   because a pid in a file may by now belong to any other process.
// kill(pid, startedNoLaterThan): ends that process after checking again that it is the core;
//   throws when the check or the kill fails.
// prepareLaunch(process): called before each core start; where the platform can do it at start,
//   it makes the core end with this program (on Windows the job object does it after the start).
//
// The implementation is chosen once per platform by defaultCoreProcessControl().

#include "foundation/process/system_tools.h"

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class QProcess;

// What a process's start time and a file's write time may differ by when both come from the same
// moment (the clocks' granularity, the boot time's whole seconds on Linux).
inline constexpr std::chrono::milliseconds kPidFileClockSlack{2000};

class CoreProcessControl {
public:
    virtual ~CoreProcessControl() = default;
    [[nodiscard]] virtual QCoro::Task<bool> isTunnelCore(qint64 pid, QDateTime startedNoLaterThan) = 0;
    [[nodiscard]] virtual QCoro::Task<> kill(qint64 pid, QDateTime startedNoLaterThan) = 0;
    virtual void prepareLaunch(QProcess& process) = 0;
};

// Whether pid is the core and started no later than the time: a hold on the checked process
// when it is (on Windows its open handle, which keeps the pid from being given to another
// process), empty when not; must never throw.
using CoreIdentityCheck = std::function<std::shared_ptr<void>(qint64 pid, const QDateTime& startedNoLaterThan)>;

// Windows side: the identity is checked by isCore (on Windows the full image path and creation
// time read with the least rights); the kill is `taskkill /PID <n> /F` through the system tools,
// run only after the check has passed and while its hold is kept, until taskkill has ended; its
// exit code must be 0.
std::shared_ptr<CoreProcessControl> makeTaskkillCoreProcessControl(const SystemTools& tools, CoreIdentityCheck isCore);

// The platform's own choice for the core at corePath.
std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools& tools, const QString& corePath);

// "xray.exe" on Windows, "xray" elsewhere.
QString coreExecutableName();
