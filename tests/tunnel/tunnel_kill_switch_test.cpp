// The kill switch through the recording netsh stand-in, which keeps a small firewall of its own.

#include "v2ray_desktop/v2ray_desktop.h"

#include "foundation/core/timings.h"
#include "foundation/process/system_tools.h"

#include "async_test.h"
#include "tunnel_fakes.h"
#include "tunnel_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QStringList& kArm = kNetshArm;
const QStringList& kLift = kNetshLift;

class KillSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { makeEngine(); }
    void TearDown() override
    {
        Timings::reset();
        engine.reset();
        EXPECT_TRUE(waitForNoChildProcesses()) << "a core outlived its test";
    }

    void makeEngine()
    {
        V2rayDesktop::Callbacks callbacks{
            [this](std::optional<qint64> pid) { ev.events << (pid ? QStringLiteral("status:%1").arg(*pid) : QStringLiteral("status:none")); },
            [this](const QString& t) {
                if (!t.startsWith(QStringLiteral("[sing-box] ")))
                    ev.events << QStringLiteral("log:") + t;
            },
            [this](const QString& t) { ev.events << QStringLiteral("error:") + t; },
            [this](bool b) { ev.events << QStringLiteral("killSwitch:") + (b ? QStringLiteral("true") : QStringLiteral("false")); },
        };
        engine = std::make_unique<V2rayDesktop>(callbacks, f.program(),
            V2rayDesktop::Ports{defaultCoreProcessControl(tools, f.corePath()), netshKillSwitch(tools), nullptr});
    }

    // Starts a core with the setting and ends it the way named; waits for the end's report.
    void startAndEnd(const char* end, bool killSwitchOn)
    {
        const bool fatal = QByteArray(end) == "fatal line";
        f.setCoreScript(fatal ? "wait-file go\nerr FATAL[0000] start service: bad config\nhang\n" : "hang\n");
        runTask(engine->startV2Ray(QStringLiteral("{}"), killSwitchOn));
        const qint64 pid = engine->corePid().value_or(-1);
        ASSERT_GT(pid, 0);
        if (QByteArray(end) == "user stop")
            runTask(engine->stopV2Ray());
        else if (QByteArray(end) == "core crash")
            ::kill(pid_t(pid), SIGKILL);
        else
            f.touch(QStringLiteral("go"));
        ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
        ASSERT_TRUE(waitUntil([&] { return !engine->holdsCore() && childProcesses().isEmpty(); }));
        ASSERT_TRUE(runQueuedWork());
        QFile::remove(f.programFile(QStringLiteral("go")));
    }

    void armByACrash()
    {
        startAndEnd("core crash", true);
        ev.events.clear();
    }

    QStringList rules() const { return QString::fromUtf8(readTool("netsh.rules")).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QByteArray readTool(const char* name) const
    {
        QFile file(QDir(f.tools()).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeTool(const char* name, const QByteArray& text) const
    {
        QFile file(QDir(f.tools()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void clearCommands() const { QFile::remove(QDir(f.tools()).filePath(QStringLiteral("commands.jsonl"))); }

    TunnelFolders f;
    SystemTools tools{f.tools()};
    EngineEvents ev;
    std::unique_ptr<V2rayDesktop> engine;
};

TEST_F(KillSwitchTest, ArmingAndLiftingRunTheirCommandsInOrderWithEachNameOneArgument)
{
    armByACrash();
    EXPECT_EQ(f.commandLines(), kArm);
    EXPECT_EQ(f.commands()[0].value(QStringLiteral("args")).toArray()[4].toString(), QStringLiteral("name=KillSwitch_out"));
    EXPECT_EQ(rules(), (QStringList{QStringLiteral("KillSwitch_out"), QStringLiteral("KillSwitch_in"), QStringLiteral("KillSwitch_dns")}));
    EXPECT_EQ(readTool("netsh.ipv6"), "disabled\n");

    clearCommands();
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(f.commandLines(), kLift);
    EXPECT_EQ(ev.events, (QStringList{QStringLiteral("log:[killswitch] Неактивен"), QStringLiteral("killSwitch:false")}));
    EXPECT_TRUE(rules().isEmpty());
    EXPECT_EQ(readTool("netsh.ipv6"), "enabled\n");
}

TEST_F(KillSwitchTest, OnlyAnEndTheUserDidNotAskForArmsAndOnlyWhenTheSettingIsOn)
{
    for (const char* end : {"user stop", "core crash", "fatal line"}) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(end) + (on ? ", on" : ", off"));
            clearCommands();
            ev.events.clear();
            QFile::remove(QDir(f.tools()).filePath(QStringLiteral("netsh.rules")));
            startAndEnd(end, on);
            const bool arms = on && QByteArray(end) != "user stop";
            EXPECT_EQ(f.commandLines(), arms ? kArm : QStringList());
            EXPECT_EQ(ev.count(QStringLiteral("killSwitch:true")), arms ? 1 : 0);
            EXPECT_EQ(ev.events.last(), QStringLiteral("status:none"));
        }
    }
}

TEST_F(KillSwitchTest, AKilledClientRunsNoCommandAndItsCoreEndsWithIt)
{
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        clearCommands();
        QProcess client;
        client.start(QStringLiteral(ZANTO_ENGINE_CLIENT_BINARY), {f.program(), f.tools(), QString::fromLatin1(setting)});
        ASSERT_TRUE(waitUntil([&] { return client.canReadLine() || client.state() == QProcess::NotRunning; }));
        const QByteArray line = client.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("core ")) << line.constData();
        const qint64 core = line.mid(5).toLongLong();
        ::kill(pid_t(client.processId()), SIGKILL);
        ASSERT_TRUE(client.waitForFinished(10000));
        ASSERT_TRUE(waitUntil([&] { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(core)).isEmpty(); }))
            << "the core outlived its client";
        EXPECT_TRUE(f.commandLines().isEmpty());
    }
}

TEST_F(KillSwitchTest, ExitCodeTable)
{
    const QString failedIn = QStringLiteral("error:[killswitch] Ошибка активации: ") + kArm[1] + QStringLiteral(": exit code 1");

    // No netsh at all: arming stops at the first command and reports no block; lifting likewise.
    // A command that could not be started added nothing, so no block counts as in place.
    QFile::remove(QDir(f.tools()).filePath(QStringLiteral("netsh")));
    startAndEnd("core crash", true);
    EXPECT_FALSE(ev.has(QStringLiteral("killSwitch:")));
    EXPECT_TRUE(ev.has(QStringLiteral("error:[killswitch] Ошибка активации: ") + kArm[0] + QStringLiteral(": Exception: ")));
    EXPECT_TRUE(ev.events.filter(QStringLiteral("error:")).first().contains(QStringLiteral("netsh not found")));
    EXPECT_FALSE(engine->isKillSwitchArmed());
    ev.events.clear();
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(ev.count(QStringLiteral("error:[killswitch] Ошибка сброса: ") + kLift[0] + QStringLiteral(": Exception: ")), 1);
    EXPECT_FALSE(ev.has(QStringLiteral("killSwitch:")));
    EXPECT_FALSE(engine->isKillSwitchArmed());
    EXPECT_FALSE(QFile::exists(engine->ipv6MarkerPath()));
    ASSERT_TRUE(QFile::link(TunnelFolders::recordingToolBinary(), QDir(f.tools()).filePath(QStringLiteral("netsh"))));

    // One add exits 1: the rest still runs, the block is reported, and the failed step with it.
    ev.events.clear();
    clearCommands();
    writeTool("netsh.fail", "1 name=KillSwitch_in dir=in\n");
    startAndEnd("core crash", true);
    EXPECT_EQ(f.commandLines(), kArm);
    EXPECT_EQ(ev.events.filter(QStringLiteral("killSwitch:")), QStringList{QStringLiteral("killSwitch:true")});
    EXPECT_EQ(ev.events.filter(QStringLiteral("error:")), QStringList{failedIn});
    EXPECT_FALSE(ev.has(QStringLiteral("log:[killswitch] Активен")));

    // Deleting the rule that was never added exits 1 and is no failure: nothing is left.
    ev.events.clear();
    writeTool("netsh.fail", "");
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(ev.events, (QStringList{QStringLiteral("log:[killswitch] Неактивен"), QStringLiteral("killSwitch:false")}));

    // A rule that outlives its delete: the lift is an error and the block stays reported.
    armByACrash();
    writeTool("netsh.fail", "1 delete rule name=KillSwitch_dns\n");
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("error:[killswitch] Ошибка сброса: rule KillSwitch_dns is still present")});
    EXPECT_EQ(rules(), QStringList{QStringLiteral("KillSwitch_dns")});

    // IPv6 that cannot be turned back on: the rules are gone, but the block still counts (and is
    // remembered beside the program) until IPv6 is on again. The next lift tries again, and so
    // does the next start, which finds no rule and lifts at once.
    writeTool("netsh.fail", "");
    armByACrash();
    EXPECT_EQ(readTool("netsh.ipv6"), "disabled\n");
    EXPECT_TRUE(QFile::exists(engine->ipv6MarkerPath()));
    writeTool("netsh.fail", "1 ipv6 set state enabled\n");
    for (const char* attempt : {"the lift", "the next lift"}) {
        SCOPED_TRACE(attempt);
        ev.events.clear();
        runTask(engine->resetKillSwitch());
        EXPECT_EQ(ev.events, QStringList{QStringLiteral("error:[killswitch] Ошибка сброса: ") + kLift[2] + QStringLiteral(": exit code 1")});
        EXPECT_TRUE(rules().isEmpty());
        EXPECT_EQ(readTool("netsh.ipv6"), "disabled\n");
        EXPECT_TRUE(engine->isKillSwitchArmed());
        EXPECT_TRUE(QFile::exists(engine->ipv6MarkerPath()));
    }
    writeTool("netsh.fail", "");
    ev.events.clear();
    clearCommands();
    makeEngine();
    runTask(engine->checkKillSwitchLeftover());
    EXPECT_EQ(f.commandLines(), kLift.mid(4) + kLift);
    EXPECT_EQ(ev.events, (QStringList{QStringLiteral("log:[killswitch] Неактивен"), QStringLiteral("killSwitch:false")}));
    EXPECT_EQ(readTool("netsh.ipv6"), "enabled\n");
    EXPECT_FALSE(engine->isKillSwitchArmed());
    EXPECT_FALSE(QFile::exists(engine->ipv6MarkerPath()));
}

// Which step of the arming fails (exit 1) or hangs past its limit (after doing its work): the
// block counts as armed either way, so the lift runs; "blocked" is shown only when the outgoing
// rule's add succeeded. Then a lift whose step hangs keeps the block counted.
TEST_F(KillSwitchTest, AnArmingThatFailsOrHangsHalfWayIsStillLifted)
{
    // Long enough that a step which does not hang ends within it on a loaded machine under the
    // sanitizers (a stand-in start took more than 500 ms there), short enough for the hang rows.
    timings().systemToolTimeout = std::chrono::milliseconds(2000);
    struct Row {
        int step; // index in kArm
        bool hangs;
    };
    std::vector<Row> rows;
    for (int step = 0; step < kArm.size(); ++step)
        for (const bool hangs : {false, true})
            rows.push_back({step, hangs});
    for (const Row& row : rows) {
        SCOPED_TRACE((kArm[row.step] + (row.hangs ? " hangs" : " exits 1")).toStdString());
        QFile::remove(QDir(f.tools()).filePath(QStringLiteral("netsh.rules")));
        clearCommands();
        ev.events.clear();
        const QString match = kArm[row.step].mid(QStringLiteral("netsh ").size());
        writeTool("netsh.fail", (row.hangs ? "hang " : "1 ") + match.toUtf8() + "\n");
        makeEngine();
        startAndEnd("core crash", true);
        ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("error:[killswitch] Ошибка активации: ")); }, 30000));

        EXPECT_EQ(f.commandLines(), row.hangs ? kArm.mid(0, row.step + 1) : kArm);
        EXPECT_TRUE(engine->isKillSwitchArmed());
        EXPECT_EQ(ev.has(QStringLiteral("killSwitch:true")), row.step != 0);
        EXPECT_EQ(ev.count(QStringLiteral("error:[killswitch] Ошибка активации: ") + kArm[row.step]), 1);
        EXPECT_FALSE(ev.has(QStringLiteral("log:[killswitch] Активен")));

        writeTool("netsh.fail", "");
        clearCommands();
        runTask(engine->resetKillSwitch());
        EXPECT_EQ(f.commandLines(), kLift);
        EXPECT_TRUE(rules().isEmpty());
        EXPECT_FALSE(engine->isKillSwitchArmed());
    }

    startAndEnd("core crash", true);
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("log:[killswitch] Активен")); }, 30000));
    ev.events.clear();
    writeTool("netsh.fail", "hang delete rule name=KillSwitch_in\n");
    clearCommands();
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(f.commandLines(), kLift.mid(0, 2));
    EXPECT_EQ(ev.events.size(), 1);
    EXPECT_EQ(ev.count(QStringLiteral("error:[killswitch] Ошибка сброса: ") + kLift[1] + QStringLiteral(": Exception: ")), 1);
    EXPECT_TRUE(engine->isKillSwitchArmed());
}

TEST_F(KillSwitchTest, ANewStartSeesTheRulesAnEarlierRunLeft)
{
    struct Row {
        const char* name;
        QByteArray rules;
        int shows;
        bool blocked;
    };
    const std::vector<Row> rows{
        {"none", "", 3, false},
        {"all three", "KillSwitch_out\nKillSwitch_in\nKillSwitch_dns\n", 1, true},
        {"only the dns rule", "KillSwitch_dns\n", 3, true},
        {"another program's rule", "KillSwitch_other\n", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeTool("netsh.rules", row.rules);
        clearCommands();
        ev.events.clear();
        makeEngine();
        runTask(engine->checkKillSwitchLeftover());
        EXPECT_EQ(f.commandLines(), kLift.mid(4, row.shows));
        const QStringList blocked{QStringLiteral("log:[killswitch] Активен"), QStringLiteral("killSwitch:true")};
        EXPECT_EQ(ev.events, row.blocked ? blocked : QStringList());
    }

    // Without netsh nothing is known: logged, and no block is shown.
    QFile::remove(QDir(f.tools()).filePath(QStringLiteral("netsh")));
    ev.events.clear();
    runTask(engine->checkKillSwitchLeftover());
    EXPECT_EQ(ev.events.size(), 1);
    EXPECT_TRUE(ev.has(QStringLiteral("log:v2ray_desktop checkKillSwitchLeftover error: ")));
}

} // namespace
