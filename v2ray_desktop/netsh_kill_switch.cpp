// The firewall kill switch through netsh. The commands and their order are fixed; the rule names
// are the prefix and a constant suffix, each "name=..." one argument.
//
// Exit codes: a failed add or IPv6 step is named in the result. `delete rule` also fails for a
// rule that is not there, which is the goal of a lift, so its exit code says nothing; whether the
// lift worked is asked afterwards with `show rule`, which exits 0 only when a rule of that name
// exists. A step that is killed at its time limit may still have done its work, so a lift that
// stops at one leaves the rules counted as present; a step that could not be started did nothing,
// but a lift that stops there has not removed the rules either. IPv6 counts as back on only once
// its step has ended with 0.

#include "tunnel_ports.h"

#include "foundation/core/app_error.h"
#include "foundation/process/system_tools.h"

#include <optional>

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
        constexpr qsizetype kOutgoing = 0, kIpv6 = 2;
        KillSwitchResult result;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Outcome outcome = co_await runStep(steps[i], result, true);
            result.started = result.started || outcome.started;
            if (i == kOutgoing)
                result.outgoingBlocked = outcome.exitCode == 0;
            if (i == kIpv6)
                result.ipv6Off = outcome.started;
            if (!outcome.exitCode)
                break;
        }
        co_return result;
    }

    QCoro::Task<KillSwitchResult> unblock(QString prefix) override
    {
        const QList<QPair<QStringList, bool>> steps{
            {ruleCommand("delete", prefix + QStringLiteral("_out")), false},
            {ruleCommand("delete", prefix + QStringLiteral("_in")), false},
            {ipv6State("enabled"), true},
            {ruleCommand("delete", prefix + QStringLiteral("_dns")), false},
        };
        constexpr qsizetype kIpv6 = 2;
        KillSwitchResult result;
        result.ipv6Off = true;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Outcome outcome = co_await runStep(steps[i].first, result, steps[i].second);
            result.started = result.started || outcome.started;
            if (i == kIpv6)
                result.ipv6Off = outcome.exitCode != 0;
            if (!outcome.exitCode) {
                result.rulesPresent = true;
                co_return result;
            }
        }
        for (const QString& suffix : kRuleSuffixes) {
            const QStringList show = ruleCommand("show", prefix + suffix);
            const std::optional<int> exitCode = (co_await runStep(show, result, false)).exitCode;
            if (exitCode == 0)
                result.failures << QStringLiteral("rule %1 is still present").arg(prefix + suffix);
            if (exitCode == 0 || !exitCode)
                result.rulesPresent = true;
        }
        co_return result;
    }

    QCoro::Task<bool> isBlocked(QString prefix) override
    {
        for (const QString& suffix : kRuleSuffixes)
            if ((co_await tools_.run(kNetsh, ruleCommand("show", prefix + suffix))).exitCode == 0)
                co_return true;
        co_return false;
    }

private:
    struct Outcome {
        bool started = true;          // false: the command could not be started, it did nothing
        std::optional<int> exitCode;  // none when it could not be started or did not end in time
    };

    // A non-zero exit counts as a failure only where `exitCodeCounts`.
    QCoro::Task<Outcome> runStep(QStringList step, KillSwitchResult& result, bool exitCodeCounts)
    {
        const QString name = QStringLiteral("netsh ") + step.join(QLatin1Char(' '));
        try {
            const ToolResult r = co_await tools_.run(kNetsh, step);
            if (exitCodeCounts && r.exitCode != 0)
                result.failures << QStringLiteral("%1: exit code %2").arg(name).arg(r.exitCode);
            co_return Outcome{.exitCode = r.exitCode};
        } catch (const ToolNotStarted& e) {
            result.failures << name + QStringLiteral(": ") + errorText(e);
            co_return Outcome{.started = false};
        } catch (const std::exception& e) {
            result.failures << name + QStringLiteral(": ") + errorText(e);
            co_return Outcome{};
        }
    }

    const SystemTools& tools_;
};

} // namespace

std::shared_ptr<KillSwitchPort> netshKillSwitch(const SystemTools& tools) { return std::make_shared<NetshKillSwitch>(tools); }
