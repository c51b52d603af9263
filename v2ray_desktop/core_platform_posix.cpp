// The portable side: /proc tells a process's image, a signal ends it, PR_SET_PDEATHSIG ties
// each started core to this program the way the job object does on Windows, and the plugin
// library's symbols are found in the process's global scope.

#include "core_process_control.h"
#include "plugin_tunnel_adapters.h"

#include "foundation/core/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

class ProcCoreProcessControl : public CoreProcessControl {
public:
    explicit ProcCoreProcessControl(QString corePath) : corePath_(std::move(corePath)) {}

    QCoro::Task<bool> isTunnelCore(qint64 pid) override { co_return matches(pid); }

    QCoro::Task<> kill(qint64 pid) override
    {
        if (!matches(pid))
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
    bool matches(qint64 pid) const
    {
        if (pid <= 0 || pid == qint64(::getpid()))
            return false;
        const QString image = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        const QString core = QFileInfo(corePath_).canonicalFilePath();
        return !image.isEmpty() && !core.isEmpty() && image == core;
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
