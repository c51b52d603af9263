#pragma once
// Ports through which the engine reaches the firewall kill switch and the tunnel adapters. The
// engine owns the sequence around them (its log lines and callbacks); a port only carries out
// the system steps and throws when it cannot.
//
// KillSwitchPort::block(prefix)   blocks all traffic with firewall rules named after prefix
// KillSwitchPort::unblock(prefix) lifts that block
// TunnelAdapterPort::tunInterfaceGuids()        GUIDs of the machine's tunN adapters
// TunnelAdapterPort::removeInterface(instanceId) removes one device; true on success
//
// Until the real adapters exist, the unavailable* stubs stand in: they log that the feature is
// not available and throw, so no caller ever takes a missing kill switch for an armed one.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class KillSwitchPort {
public:
    virtual ~KillSwitchPort() = default;
    [[nodiscard]] virtual QCoro::Task<> block(QString rulePrefix) = 0;
    [[nodiscard]] virtual QCoro::Task<> unblock(QString rulePrefix) = 0;
};

class TunnelAdapterPort {
public:
    virtual ~TunnelAdapterPort() = default;
    [[nodiscard]] virtual QCoro::Task<QStringList> tunInterfaceGuids() = 0;
    [[nodiscard]] virtual QCoro::Task<bool> removeInterface(QString instanceId) = 0;
};

using PortLog = std::function<void(const QString&)>;
std::shared_ptr<KillSwitchPort> unavailableKillSwitch(PortLog log);
std::shared_ptr<TunnelAdapterPort> unavailableTunnelAdapters(PortLog log);
