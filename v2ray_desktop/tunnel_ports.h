#pragma once
// Ports through which the engine reaches the firewall kill switch and the tunnel adapters. The
// engine owns the sequence around them (its log lines and callbacks); a port carries out the
// system steps.
//
// KillSwitchPort::block(prefix)     adds the firewall rules named after prefix and turns IPv6 off
// KillSwitchPort::unblock(prefix)   deletes those rules and turns IPv6 on
// KillSwitchPort::isBlocked(prefix) whether any rule of the block exists (one an earlier run may
//                                   have left behind)
// block and unblock never throw: a command that runs and fails does not stop the sequence, and one
// that cannot be started or outlives its time limit ends it (the rest is skipped); either is
// named in the result's failures. A command that could not be started changed nothing; one that
// outlived its limit may have done its work. isBlocked throws when a command cannot be started.
//
// TunnelAdapterPort::list()           the machine's network adapters as the plugin library gives them
// TunnelAdapterPort::remove(instanceId) removes one device (on a worker thread); true on success
// Both throw when the plugin library or one of its symbols is missing, or its answer cannot be read.

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>

struct KillSwitchResult {
    QStringList failures;         // the steps that failed, in order, each "<step>: <why>"
    bool started = false;         // some command was started, so the firewall or IPv6 may have changed
    bool outgoingBlocked = false; // after a block: the outgoing rule's add succeeded
    bool rulesPresent = false;    // after a lift: a rule of the block is, or may still be, there
    // After a block: the step that turns IPv6 off was started. After a lift: IPv6 is, or may
    // still be, off (the step that turns it on did not run or did not end with 0).
    bool ipv6Off = false;
};

class KillSwitchPort {
public:
    virtual ~KillSwitchPort() = default;
    [[nodiscard]] virtual QCoro::Task<KillSwitchResult> block(QString rulePrefix) = 0;
    [[nodiscard]] virtual QCoro::Task<KillSwitchResult> unblock(QString rulePrefix) = 0;
    [[nodiscard]] virtual QCoro::Task<bool> isBlocked(QString rulePrefix) = 0;
};

struct TunnelAdapter {
    QString guid;
    QString name;
    quint32 status = 0;
    bool operator==(const TunnelAdapter&) const = default;
};

class TunnelAdapterPort {
public:
    virtual ~TunnelAdapterPort() = default;
    [[nodiscard]] virtual QCoro::Task<QList<TunnelAdapter>> list() = 0;
    [[nodiscard]] virtual QCoro::Task<bool> remove(QString instanceId) = 0;
};

class SystemTools;

// The kill switch through `netsh` of the system tools (an absolute path, each argument separate).
std::shared_ptr<KillSwitchPort> netshKillSwitch(const SystemTools& tools);
