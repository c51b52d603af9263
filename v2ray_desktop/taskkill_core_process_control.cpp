#include "core_process_control.h"

#include "foundation/core/app_error.h"

namespace {

class TaskkillCoreProcessControl : public CoreProcessControl {
public:
    TaskkillCoreProcessControl(const SystemTools& tools, CoreIdentityCheck isCore) : tools_(tools), isCore_(std::move(isCore)) {}

    QCoro::Task<bool> isTunnelCore(qint64 pid, QDateTime startedNoLaterThan) override
    {
        co_return pid > 0 && isCore_ && isCore_(pid, startedNoLaterThan);
    }

    QCoro::Task<> kill(qint64 pid, QDateTime startedNoLaterThan) override
    {
        if (!co_await isTunnelCore(pid, startedNoLaterThan))
            throw Exception(QStringLiteral("process %1 is not the tunnel core").arg(pid));
        const QStringList args{QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/F")};
        const ToolResult r = co_await tools_.run(QStringLiteral("taskkill"), args);
        if (r.exitCode != 0)
            throw Exception(QStringLiteral("taskkill exit code %1: %2").arg(r.exitCode).arg(QString::fromLocal8Bit(r.standardError).trimmed()));
    }

    void prepareLaunch(QProcess&) override {}

private:
    const SystemTools& tools_;
    CoreIdentityCheck isCore_;
};

} // namespace

std::shared_ptr<CoreProcessControl> makeTaskkillCoreProcessControl(const SystemTools& tools, CoreIdentityCheck isCore)
{
    return std::make_shared<TaskkillCoreProcessControl>(tools, std::move(isCore));
}
