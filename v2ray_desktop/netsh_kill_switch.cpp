// The firewall kill switch through netsh. The commands and their order are fixed; the rule names
// are the prefix and a constant suffix, each "name=..." one argument.
//
// Exit codes: a failed add or IPv6 step is named in the result. `delete rule` also fails for a
// rule that is not there, which is the goal of a lift, so its exit code says nothing; whether the
// lift worked is asked afterwards with `show rule`, which exits 0 only when a rule of that name
// exists.

#include "tunnel_ports.h"

#include "foundation/process/system_tools.h"

namespace {

const QString kNetsh = QStringLiteral("netsh");
const QStringList kRuleSuffixes{QStringLiteral("_out"), QStringLiteral("_in"), QStringLiteral("_dns")};

QStringList addRule(const QString& name, const QStringList& match)
{
    return QStringList{QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("add"), QStringLiteral("rule"),
                       QStringLiteral("name=") + name}
           + match + QStringList{QStringLiteral("profile=any"), QStringLiteral("enable=yes")};
}

QStringList ruleCommand(const char* verb, const QString& name)
{
    return {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QString::fromLatin1(verb), QStringLiteral("rule"),
            QStringLiteral("name=") + name};
}

QStringList ipv6State(const char* state)
{
    return {QStringLiteral("interface"), QStringLiteral("ipv6"), QStringLiteral("set"), QStringLiteral("state"),
            QString::fromLatin1(state)};
}

class NetshKillSwitch : public KillSwitchPort {
public:
    explicit NetshKillSwitch(const SystemTools& tools) : tools_(tools) {}

    QCoro::Task<KillSwitchResult> block(QString prefix) override
    {
        const QList<QStringList> steps{
            addRule(prefix + QStringLiteral("_out"), {QStringLiteral("dir=out"), QStringLiteral("action=block")}),
            addRule(prefix + QStringLiteral("_in"), {QStringLiteral("dir=in"), QStringLiteral("action=block")}),
            ipv6State("disabled"),
            addRule(prefix + QStringLiteral("_dns"), {QStringLiteral("dir=out"), QStringLiteral("action=block"),
                                                      QStringLiteral("protocol=UDP"), QStringLiteral("remoteport=53")}),
        };
        KillSwitchResult result;
        for (const QStringList& step : steps)
            co_await runStep(step, result);
        result.rulesPresent = true;
        co_return result;
    }

    QCoro::Task<KillSwitchResult> unblock(QString prefix) override
    {
        KillSwitchResult result;
        co_await tools_.run(kNetsh, ruleCommand("delete", prefix + QStringLiteral("_out")));
        co_await tools_.run(kNetsh, ruleCommand("delete", prefix + QStringLiteral("_in")));
        co_await runStep(ipv6State("enabled"), result);
        co_await tools_.run(kNetsh, ruleCommand("delete", prefix + QStringLiteral("_dns")));
        for (const QString& suffix : kRuleSuffixes) {
            if (co_await ruleExists(prefix + suffix)) {
                result.failures << QStringLiteral("rule %1 is still present").arg(prefix + suffix);
                result.rulesPresent = true;
            }
        }
        co_return result;
    }

    QCoro::Task<bool> isBlocked(QString prefix) override
    {
        for (const QString& suffix : kRuleSuffixes)
            if (co_await ruleExists(prefix + suffix))
                co_return true;
        co_return false;
    }

private:
    QCoro::Task<> runStep(QStringList step, KillSwitchResult& result)
    {
        const ToolResult r = co_await tools_.run(kNetsh, step);
        if (r.exitCode != 0)
            result.failures << QStringLiteral("netsh %1: exit code %2").arg(step.join(QLatin1Char(' '))).arg(r.exitCode);
    }

    QCoro::Task<bool> ruleExists(QString name)
    {
        const ToolResult r = co_await tools_.run(kNetsh, ruleCommand("show", name));
        co_return r.exitCode == 0;
    }

    const SystemTools& tools_;
};

} // namespace

std::shared_ptr<KillSwitchPort> netshKillSwitch(const SystemTools& tools) { return std::make_shared<NetshKillSwitch>(tools); }
