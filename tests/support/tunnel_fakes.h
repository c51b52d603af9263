#pragma once
// Fakes for the engine's ports and an event log of its callbacks, shared by the tunnel and
// connection tests.

#include "v2ray_desktop/tunnel_ports.h"

#include "foundation/core/app_error.h"

#include <QStringList>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Records block/unblock; fails when told to.
class RecordingKillSwitch : public KillSwitchPort {
public:
    [[nodiscard]] QCoro::Task<> block(QString prefix) override
    {
        calls << QStringLiteral("block ") + prefix;
        if (fail)
            throw Exception(QStringLiteral("netsh failed"));
        co_return;
    }
    [[nodiscard]] QCoro::Task<> unblock(QString prefix) override
    {
        calls << QStringLiteral("unblock ") + prefix;
        if (fail)
            throw Exception(QStringLiteral("netsh failed"));
        co_return;
    }
    QStringList calls;
    bool fail = false;
};

class RecordingAdapters : public TunnelAdapterPort {
public:
    [[nodiscard]] QCoro::Task<QStringList> tunInterfaceGuids() override { co_return QStringList(guids); }
    [[nodiscard]] QCoro::Task<bool> removeInterface(QString id) override
    {
        removed << id;
        if (id.endsWith(failing))
            throw Exception(QStringLiteral("device busy"));
        co_return true;
    }
    QStringList guids;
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
