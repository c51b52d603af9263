/*
 * Ends a tunnel core by pid with taskkill, after an identity check supplied by the caller. Both
 * the query and the kill go through hold, which gives the checked process as a shared pointer or
 * null; the query only tests it, while the kill keeps it across the awaited command.
 */
#include "core_process_control.h"

#include "foundation/core/app_error.h"

namespace {

class TaskkillCoreProcessControl : public CoreProcessControl {
public:
    TaskkillCoreProcessControl(const SystemTools& tools, CoreIdentityCheck isCore) : tools_(tools), isCore_(std::move(isCore)) {}

    QCoro::Task<bool> isTunnelCore(qint64 pid, QDateTime startedNoLaterThan) override
    {
        co_return hold(pid, startedNoLaterThan) != nullptr;
    }

    QCoro::Task<> kill(qint64 pid, QDateTime startedNoLaterThan) override
    {
        // Kept until taskkill has ended, so the pid it is handed is still the checked process's.
        const std::shared_ptr<void> checked = hold(pid, startedNoLaterThan);
        if (!checked)
            throw Exception(QStringLiteral("process %1 is not the tunnel core").arg(pid));
        const QStringList args{QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/F")};
        const ToolResult r = co_await tools_.run(QStringLiteral("taskkill"), args);
        if (r.exitCode != 0)
            throw Exception(QStringLiteral("taskkill exit code %1: %2").arg(r.exitCode).arg(QString::fromLocal8Bit(r.standardError).trimmed()));
    }

    void prepareLaunch(QProcess&) override {}

private:
    // Null for a pid of 0 or below and when no check was supplied, so without a check no process
    // is confirmed or killed.
    std::shared_ptr<void> hold(qint64 pid, const QDateTime& startedNoLaterThan) const
    {
        return pid > 0 && isCore_ ? isCore_(pid, startedNoLaterThan) : nullptr;
    }

    // Held by reference: the tools must outlive this object and a kill still awaiting them.
    const SystemTools& tools_;
    CoreIdentityCheck isCore_;
};

} // namespace

std::shared_ptr<CoreProcessControl> makeTaskkillCoreProcessControl(const SystemTools& tools, CoreIdentityCheck isCore)
{
    return std::make_shared<TaskkillCoreProcessControl>(tools, std::move(isCore));
}
