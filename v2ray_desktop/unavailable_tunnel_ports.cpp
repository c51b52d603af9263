/*
 * Kill switch and adapter ports that change nothing on the system: each operation logs that its
 * feature is not available, if a log was given, and fails with an exception. The methods share
 * notAvailable and pass it the feature's name.
 */
#include "tunnel_ports.h"

#include "foundation/core/app_error.h"

namespace {

// The log line carries a prefix that the exception text lacks; an empty log is skipped and the
// exception is thrown all the same.
[[noreturn]] void notAvailable(const PortLog& log, const QString& what)
{
    const QString text = QStringLiteral("%1 is not available in this build").arg(what);
    if (log)
        log(QStringLiteral("v2ray_desktop ") + text);
    throw Exception(text);
}

class UnavailableKillSwitch : public KillSwitchPort {
public:
    explicit UnavailableKillSwitch(PortLog log) : log_(std::move(log)) {}
    QCoro::Task<> block(QString) override
    {
        notAvailable(log_, QStringLiteral("the firewall kill switch"));
        // Not reached, but co_return makes the method a coroutine, so the exception is kept in the
        // task and surfaces at co_await rather than at the call.
        co_return;
    }
    QCoro::Task<> unblock(QString) override
    {
        notAvailable(log_, QStringLiteral("the firewall kill switch"));
        co_return;
    }

private:
    PortLog log_;
};

class UnavailableTunnelAdapters : public TunnelAdapterPort {
public:
    explicit UnavailableTunnelAdapters(PortLog log) : log_(std::move(log)) {}
    QCoro::Task<QStringList> tunInterfaceGuids() override
    {
        notAvailable(log_, QStringLiteral("tunnel adapter removal"));
        co_return {};
    }
    QCoro::Task<bool> removeInterface(QString) override
    {
        notAvailable(log_, QStringLiteral("tunnel adapter removal"));
        co_return false;
    }

private:
    PortLog log_;
};

} // namespace

std::shared_ptr<KillSwitchPort> unavailableKillSwitch(PortLog log) { return std::make_shared<UnavailableKillSwitch>(std::move(log)); }
std::shared_ptr<TunnelAdapterPort> unavailableTunnelAdapters(PortLog log) { return std::make_shared<UnavailableTunnelAdapters>(std::move(log)); }
