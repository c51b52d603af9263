#pragma once
// The engine's view of tunnel-core processes it did not start itself (a core left running by an
// earlier run, known only by its pid file), and the one platform hook on the cores it does start.
//
// isTunnelCore(pid): true only when pid is a running process whose image is the tunnel core;
//   any failure to find out is false. The engine asks it before re-attaching and before killing,
//   because a pid in a file may by now belong to any other process.
// kill(pid): ends that process after checking again that it is the core; throws when the check or
//   the kill fails.
// prepareLaunch(process): called before each core start; where the platform can do it at start,
//   it makes the core end with this program (on Windows the job object does it after the start).
//
// The implementation is chosen once per platform by defaultCoreProcessControl().

#include "foundation/process/system_tools.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class QProcess;

class CoreProcessControl {
public:
    virtual ~CoreProcessControl() = default;
    [[nodiscard]] virtual QCoro::Task<bool> isTunnelCore(qint64 pid) = 0;
    [[nodiscard]] virtual QCoro::Task<> kill(qint64 pid) = 0;
    virtual void prepareLaunch(QProcess& process) = 0;
};

// Windows side, through the system tools: `tasklist /FI "PID eq <n>" /FO CSV /NH` must list the
// pid with the image name coreImageName (compared without regard to case); the kill is
// `taskkill /PID <n> /F`, whose exit code must be 0.
std::shared_ptr<CoreProcessControl> makeTasklistCoreProcessControl(const SystemTools& tools, QString coreImageName);

// Whether tasklist's CSV answer lists pid with that image name.
bool tasklistListsProcess(const QByteArray& csv, qint64 pid, const QString& imageName);

// The platform's own choice for the core at corePath.
std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools& tools, const QString& corePath);

// "xray.exe" on Windows, "xray" elsewhere.
QString coreExecutableName();
