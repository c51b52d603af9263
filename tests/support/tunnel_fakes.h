#pragma once
// Fakes for the engine's ports and an event log of its callbacks, shared by the tunnel and
// connection tests.

#include "v2ray_desktop/tunnel_ports.h"

#include "foundation/core/app_error.h"

#include <QStringList>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The command lines of the kill switch's netsh runs, as TunnelFolders::commandLines() shows them:
// arming, and lifting with its check that no rule is left.
inline const QStringList kNetshArm{
    QStringLiteral("netsh advfirewall firewall add rule name=KillSwitch_out dir=out action=block profile=any enable=yes"),
    QStringLiteral("netsh advfirewall firewall add rule name=KillSwitch_in dir=in action=block profile=any enable=yes"),
    QStringLiteral("netsh interface ipv6 set state disabled"),
    QStringLiteral("netsh advfirewall firewall add rule name=KillSwitch_dns dir=out action=block protocol=UDP remoteport=53 profile=any enable=yes"),
};
inline const QStringList kNetshLift{
    QStringLiteral("netsh advfirewall firewall delete rule name=KillSwitch_out"),
    QStringLiteral("netsh advfirewall firewall delete rule name=KillSwitch_in"),
    QStringLiteral("netsh interface ipv6 set state enabled"),
    QStringLiteral("netsh advfirewall firewall delete rule name=KillSwitch_dns"),
    QStringLiteral("netsh advfirewall firewall show rule name=KillSwitch_out"),
    QStringLiteral("netsh advfirewall firewall show rule name=KillSwitch_in"),
    QStringLiteral("netsh advfirewall firewall show rule name=KillSwitch_dns"),
};

// Records block/unblock; when told to fail, its commands run, but the outgoing rule is not added
// (block) or a rule stays in place (unblock).
class RecordingKillSwitch : public KillSwitchPort {
public:
    [[nodiscard]] QCoro::Task<KillSwitchResult> block(QString prefix) override
    {
        calls << QStringLiteral("block ") + prefix;
        if (fail)
            co_return KillSwitchResult{.failures = {QStringLiteral("netsh failed")}, .started = true};
        co_return KillSwitchResult{.started = true, .outgoingBlocked = true};
    }
    [[nodiscard]] QCoro::Task<KillSwitchResult> unblock(QString prefix) override
    {
        calls << QStringLiteral("unblock ") + prefix;
        if (fail)
            co_return KillSwitchResult{.failures = {QStringLiteral("netsh failed")}, .started = true, .rulesPresent = true};
        co_return KillSwitchResult{.started = true};
    }
    [[nodiscard]] QCoro::Task<bool> isBlocked(QString prefix) override
    {
        calls << QStringLiteral("isBlocked ") + prefix;
        co_return false;
    }
    QStringList calls;
    bool fail = false;
};

// Lists its adapters and records removals; a removal whose id ends with failing answers false.
class RecordingAdapters : public TunnelAdapterPort {
public:
    [[nodiscard]] QCoro::Task<QList<TunnelAdapter>> list() override { co_return QList<TunnelAdapter>(adapters); }
    [[nodiscard]] QCoro::Task<bool> remove(QString id) override
    {
        removed << id;
        co_return !id.endsWith(failing);
    }
    QList<TunnelAdapter> adapters;
    QStringList removed;
    QString failing = QStringLiteral("<none>");
};

// "status:<pid>" / "status:none" / "log:<text>" / "error:<text>" / "killSwitch:<bool>".
struct EngineEvents {
    QStringList events;

    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
    int indexOf(const QString& prefix) const
    {
        for (int i = 0; i < events.size(); ++i)
            if (events[i].startsWith(prefix))
                return i;
        return -1;
    }
    bool has(const QString& prefix) const { return indexOf(prefix) >= 0; }
    // The events that are not core output lines.
    QStringList withoutOutput() const
    {
        QStringList out;
        for (const QString& e : events)
            if (!e.startsWith(QStringLiteral("log:[sing-box] ")) || e.contains(QStringLiteral("Процесс завершён")))
                out << e;
        return out;
    }
};
