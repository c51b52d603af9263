// The portable side: /proc tells a process's image and start time, a signal ends it,
// PR_SET_PDEATHSIG ties each started core to this program the way the job object does on
// Windows, and the plugin library's symbols are found in the process's global scope.

#include "core_process_control.h"
#include "plugin_tunnel_adapters.h"

#include "foundation/core/app_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The start of process pid on the wall clock: its start in clock ticks after boot (field 22 of
// /proc/<pid>/stat, counted after the command name, which may hold blanks and parentheses) plus
// the boot time of /proc/stat.
std::optional<QDateTime> processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName)
        return std::nullopt;
    bool ticksOk = false;
    const qulonglong ticks = fields[kStartTimeAfterName].toULongLong(&ticksOk);
    std::optional<qlonglong> bootTime;
    for (const QByteArray& line : system.readAll().split('\n')) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qlonglong seconds = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                bootTime = seconds;
        }
    }
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (!ticksOk || !bootTime || hz <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*bootTime * 1000 + qint64(ticks * 1000 / qulonglong(hz)), Qt::UTC);
}

class ProcCoreProcessControl : public CoreProcessControl {
public:
    explicit ProcCoreProcessControl(QString corePath) : corePath_(std::move(corePath)) {}

    QCoro::Task<bool> isTunnelCore(qint64 pid, QDateTime startedNoLaterThan) override
    {
        co_return matches(pid, startedNoLaterThan);
    }

    QCoro::Task<> kill(qint64 pid, QDateTime startedNoLaterThan) override
    {
        if (!matches(pid, startedNoLaterThan))
            throw Exception(QStringLiteral("process %1 is not the tunnel core").arg(pid));
        if (::kill(pid_t(pid), SIGKILL) != 0)
            throw Exception(QStringLiteral("kill %1: %2").arg(pid).arg(QString::fromLocal8Bit(std::strerror(errno))));
        co_return;
    }

    void prepareLaunch(QProcess& process) override
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

private:
    bool matches(qint64 pid, const QDateTime& startedNoLaterThan) const
    {
        if (pid <= 0 || pid == qint64(::getpid()) || !startedNoLaterThan.isValid())
            return false;
        const QString image = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        const QString core = QFileInfo(corePath_).canonicalFilePath();
        if (image.isEmpty() || core.isEmpty() || image != core)
            return false;
        const std::optional<QDateTime> started = processStartTime(pid);
        return started && *started <= startedNoLaterThan;
    }

    QString corePath_;
};

} // namespace

std::shared_ptr<CoreProcessControl> defaultCoreProcessControl(const SystemTools&, const QString& corePath)
{
    return std::make_shared<ProcCoreProcessControl>(corePath);
}

QString coreExecutableName() { return QStringLiteral("xray"); }

tunnel_adapters::Symbols processAdapterSymbols()
{
    tunnel_adapters::Symbols symbols;
    symbols.getAdapters = reinterpret_cast<GetAdaptersFn>(::dlsym(RTLD_DEFAULT, tunnel_adapters::kGetAdapters));
    symbols.freeAdapters = reinterpret_cast<FreeAdaptersFn>(::dlsym(RTLD_DEFAULT, tunnel_adapters::kFreeAdapters));
    symbols.removeInterface = reinterpret_cast<RemoveInterfaceFn>(::dlsym(RTLD_DEFAULT, tunnel_adapters::kRemoveInterface));
    return symbols;
}
