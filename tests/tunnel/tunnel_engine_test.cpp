/*
 * Drives a V2rayDesktop engine through starts, stops, crashes and restarts, with a scripted fake
 * core running as a real child process and recording fakes for the kill switch and the adapters.
 * The engine's callbacks append prefixed lines to one event list, and the tests compare that list
 * with the files in the private folder and the processes still alive. The core's script has to be
 * in place before the start. What follows from a core's exit arrives later, so a test waits for an
 * event before it checks the rest, and clears the list when it reuses it for another case.
 */
#include "v2ray_desktop/v2ray_desktop.h"

#include "foundation/process/system_tools.h"

#include "async_test.h"
#include "tunnel_fakes.h"
#include "temp_folders.h"
#include "tunnel_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <csignal>

namespace {

// The exit code follows this prefix, so a full entry is the prefix plus a number, such as 7, while
// counting by the prefix finds an exit with any code.
const QString kExitLine = QStringLiteral("log:[sing-box] Процесс завершён с кодом: ");

// Arms only once the test opens the gate, so that the test can act while an arming is under way.
class GatedKillSwitch : public RecordingKillSwitch {
public:
    // A promise has to be started before it can be finished. Once open() has finished it, the
    // future stays finished, so a later block() passes the gate without waiting.
    GatedKillSwitch() { gate.start(); }
    [[nodiscard]] QCoro::Task<KillSwitchResult> block(QString prefix) override
    {
        // Noted before the wait, so a test can tell from calls that an arming has begun while it
        // is still held at the gate.
        calls << QStringLiteral("block ") + prefix;
        co_await gate.future();
        co_return KillSwitchResult{.started = true, .outgoingBlocked = true};
    }
    void open() { gate.finish(); }
    QPromise<void> gate;
};

class TunnelEngineTest : public ::testing::Test {
protected:
    void SetUp() override { makeEngine(); }

    // The order matters. The engine goes first, then the processes the test launched itself are
    // killed and waited for, and only after that can the check demand that no child process is
    // left.
    void TearDown() override
    {
        engine.reset();
        for (QProcess* p : strangers) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
        EXPECT_TRUE(waitForNoChildProcesses()) << "a core outlived its test";
    }

    // Puts a new engine over the same folder, as a restart of the program would, so it meets the
    // pid file and configuration the last one left. It takes the kill switch and adapters the
    // fixture holds at this moment; a test that swaps one of them has to call this again. The new
    // engine is built before the assignment destroys the old one.
    void makeEngine()
    {
        V2rayDesktop::Callbacks callbacks{
            [this](std::optional<qint64> pid) { ev.events << (pid ? QStringLiteral("status:%1").arg(*pid) : QStringLiteral("status:none")); },
            [this](const QString& t) { ev.events << QStringLiteral("log:") + t; },
            [this](const QString& t) { ev.events << QStringLiteral("error:") + t; },
            [this](bool b) { ev.events << QStringLiteral("killSwitch:") + (b ? QStringLiteral("true") : QStringLiteral("false")); },
        };
        engine = std::make_unique<V2rayDesktop>(callbacks, f.program(),
            V2rayDesktop::Ports{defaultCoreProcessControl(tools, f.corePath()), killSwitch, adapters});
    }

    // Runs the start to its end and returns the pid of the core held afterwards, or -1 when none
    // is held. If a core is already held, the engine ignores the start and the pid returned is the
    // old core's.
    qint64 start(const QByteArray& script, bool killSwitchOn = false, const QString& config = QStringLiteral("{\"log\":{}}"))
    {
        f.setCoreScript(script);
        runTask(engine->startV2Ray(config, killSwitchOn));
        return engine->corePid().value_or(-1);
    }

    // Counts the exit lines since the event list was last cleared, so waiting for a second core's
    // exit in the same list needs 2.
    bool waitForExitSeen(int exits = 1) { return waitUntil([&] { return ev.count(kExitLine) >= exits; }); }

    // A process the engine did not start: the fake core from the program folder (a core of an
    // "earlier run") or from elsewhere (a stranger).
    qint64 launch(const QString& program)
    {
        // Waits for the start because processId() is 0 before it. The list owns the process until
        // TearDown, and its order is the launch order: strangers[0] is the first one launched in
        // the test.
        auto* p = new QProcess;
        p->start(program, {});
        p->waitForStarted();
        strangers << p;
        return p->processId();
    }

    // The order of the members is also the order they are built in: tools needs f, and the engine
    // comes after the event list and the fakes that it uses.
    TunnelFolders f;
    SystemTools tools{f.tools()};
    std::shared_ptr<RecordingKillSwitch> killSwitch = std::make_shared<RecordingKillSwitch>();
    std::shared_ptr<RecordingAdapters> adapters = std::make_shared<RecordingAdapters>();
    EngineEvents ev;
    std::unique_ptr<V2rayDesktop> engine;
    // Owning raw pointers, killed and deleted in TearDown.
    QList<QProcess*> strangers;
};

TEST_F(TunnelEngineTest, StartWritesTheConfigurationAndPidAndRunsTheCoreWithItsFourArguments)
{
    // The non-ASCII name shows that the text reaches the file and the core as UTF-8, and the log
    // path tells the core where to write its own log.
    const QString config =
        QStringLiteral("{\"log\":{\"output\":\"%1\"},\"name\":\"Zürich\"}").arg(f.programFile(privateName(QStringLiteral("xray.log"))));
    const qint64 pid = start("log core up\nhang\n", false, config);

    ASSERT_GT(pid, 0);
    // The pid is known as soon as the process exists, which can be before the core has recorded
    // its run.
    ASSERT_TRUE(waitUntil([&] { return f.coreRuns().size() == 1; }));
    const QJsonObject run = f.coreRuns()[0];
    const QString configPath = f.programFile(privateName(QStringLiteral("config.json")));
    EXPECT_EQ(engine->configPath(), configPath);
    EXPECT_EQ(engine->pidFilePath(), f.programFile(privateName(QStringLiteral("xray.pid"))));
    EXPECT_EQ(run.value(QStringLiteral("argv")).toArray(),
              QJsonArray({QStringLiteral("run"), QStringLiteral("-c"), configPath, QStringLiteral("--disable-color")}));
    // Never the folder the program was started from.
    EXPECT_EQ(run.value(QStringLiteral("cwd")).toString(), f.programFile(kPrivateFolderName));
    // This is the core's own record of the configuration, so it shows that the file was complete
    // by the time the core read it.
    EXPECT_EQ(run.value(QStringLiteral("config")).toString(), config);
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("config.json"))), config.toUtf8());
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("xray.pid"))), QByteArray::number(pid));
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("status:%1").arg(pid)});
    EXPECT_TRUE(waitUntil([&] { return f.readProgramFile(privateName(QStringLiteral("xray.log"))) == "core up\n"; }));

    // A second start while a core is held writes nothing, starts nothing, reports nothing.
    runTask(engine->startV2Ray(QStringLiteral("{\"other\":1}"), true));
    // Lets queued callbacks run first; otherwise a late report from the second start would slip
    // past the counts below.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(childProcesses().size(), 1);
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("config.json"))), config.toUtf8());
    EXPECT_EQ(f.coreRuns().size(), 1);
    EXPECT_EQ(ev.events.size(), 1);

    runTask(engine->stopV2Ray());
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
}

TEST_F(TunnelEngineTest, TheCoreFilesAreBornInAFolderOnlyTheirOwnerCanReach)
{
    // Also when an earlier version left the folder and the configuration open to everyone. The
    // log is the one the core creates itself, with its own umask: the folder keeps it closed.
    const QString folder = f.programFile(kPrivateFolderName);
    const QString config = f.programFile(privateName(QStringLiteral("config.json")));
    const QString log = f.programFile(privateName(QStringLiteral("xray.log")));
    const QString configText = QStringLiteral("{\"log\":{\"output\":\"%1\"}}").arg(log);
    // The first pass starts without the folder. The second finds it at 0755 with a configuration
    // at 0644, and the start has to tighten both to the same 0700 and 0600 as in the first pass.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existed" : "new");
        QDir(folder).removeRecursively();
        if (existed) {
            f.writeProgramFile(privateName(QStringLiteral("config.json")), "{}");
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0644), 0);
        }
        const qint64 pid = start("log core up\nhang\n", false, configText);
        ASSERT_GT(pid, 0);
        // The core creates the log by itself some time after its start, so the file may not be
        // there yet when start() returns.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(log); }));
        EXPECT_EQ(posixMode(folder), 0700);
        EXPECT_EQ(posixMode(config), 0600);
        EXPECT_EQ(posixMode(engine->pidFilePath()), 0600);
        for (const QString& file : {config, log, engine->pidFilePath()})
            EXPECT_EQ(QFileInfo(file).absolutePath(), folder) << file.toStdString();
        EXPECT_EQ(QDir(f.program()).entryList({QStringLiteral("config.json"), QStringLiteral("xray.log"), QStringLiteral("xray.pid")}),
                  QStringList()) << "nothing of the core's lies in the open program folder";
        runTask(engine->stopV2Ray());
        // The next pass deletes the folder, so the core must be gone and released by the engine
        // before that.
        ASSERT_TRUE(waitUntil([&] { return !engine->holdsCore() && childProcesses().isEmpty(); }));
    }
}

TEST_F(TunnelEngineTest, AFolderThatCannotBeMadeOwnerOnlyFailsTheStartBeforeAnythingIsWritten)
{
    // An append-only folder refuses a change of its mode even to its owner, which makes the step
    // to owner-only access fail. Setting that attribute needs rights and a file system that not
    // each machine has, hence the skip.
    AppendOnlyFolder locked(f.programFile(kPrivateFolderName));
    if (!locked.ok())
        GTEST_SKIP() << "no append-only folders here";
    f.setCoreScript("hang\n");
    try {
        runTask(engine->startV2Ray(QStringLiteral("{}"), false));
        ADD_FAILURE() << "the start went on";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("cannot be made owner-only"))) << e.text().toStdString();
    }
    // The failed start must leave no trace: no held core, no run, no configuration on disk and no
    // event. The caller learns of it from the exception alone.
    EXPECT_FALSE(engine->holdsCore());
    EXPECT_TRUE(f.coreRuns().isEmpty());
    EXPECT_FALSE(QFile::exists(engine->configPath()));
    EXPECT_TRUE(ev.events.isEmpty());
}

TEST_F(TunnelEngineTest, FatalLinesStopTheCoreOnlyOnStandardError)
{
    struct Row {
        const char* line;
        bool stops;
    };
    // For ERROR the rows pin down the marker: upper case, at most one blank or tab before the
    // bracket, and not necessarily at the start of the line. Thus a line with ERROR[ in its middle
    // stops the core, while ERROR with two blanks before the bracket does not.
    const std::vector<Row> rows{
        {"FATAL[0000] start service: bad config", true},
        {"ERROR [1234 0ms] connection: refused", true},
        {"time ERROR[ trailing", true},
        {"ERROR\\t[tab]", true},
        {"ERROR  [two blanks]", false},
        {"error [lower case]", false},
        {"ERROR without bracket", false},
        {"WARN [0000] slow", false},
    };
    for (const bool onStderr : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(onStderr ? "stderr: " : "stdout: ") + row.line);
            ev.events.clear();
            killSwitch->calls.clear();
            const QByteArray line = QByteArray(onStderr ? "err " : "out ") + row.line;
            // A sure fatal line follows, so every run ends; what matters is which line ended it.
            // The core writes it once the engine has read the first line, so the engine has
            // handled the first line before it can see the second.
            start(line + (onStderr ? "\nwait-read err" : "\nwait-read out") + "\nerr FATAL[9999] the end\nhang\n", true);
            ASSERT_TRUE(waitForExitSeen());

            // The first line ended the run if the stop was reported before the closing FATAL line
            // appeared, or if that line did not appear at all, which gives -1. With status:none at
            // 2 and no closing line the first line did it; with the closing line at 2 and
            // status:none at 5 it did not.
            const int stopAt = ev.indexOf(QStringLiteral("status:none"));
            const int endLine = ev.indexOf(QStringLiteral("log:[sing-box] FATAL[9999]"));
            const bool stoppedByFirst = stopAt >= 0 && (endLine < 0 || stopAt < endLine);
            EXPECT_EQ(stoppedByFirst, row.stops && onStderr) << ev.events.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ev.count(QStringLiteral("status:none")), 1); // one end, one report
            // Exactly one arming for each run, whichever of the two lines ended it.
            EXPECT_EQ(killSwitch->calls, QStringList{QStringLiteral("block KillSwitch")});
            EXPECT_FALSE(engine->holdsCore());
        }
    }
}

TEST_F(TunnelEngineTest, AUserStopNeverArmsTheKillSwitchAndEveryOtherEndDoesWhenItIsOn)
{
    enum class End { userStop, externalKill, imitated, exitsByItself };
    struct Row {
        const char* name;
        End end;
        bool killSwitchOn;
        bool armed;
    };
    // The kill switch needs both conditions: it was on for this start, and the end was not the
    // user's own stop. The three other ways to end differ in who ends the core, not in the
    // outcome.
    const std::vector<Row> rows{
        {"user stop, on", End::userStop, true, false},
        {"user stop, off", End::userStop, false, false},
        {"external kill, on", End::externalKill, true, true},
        {"external kill, off", End::externalKill, false, false},
        {"imitated error, on", End::imitated, true, true},
        {"imitated error, off", End::imitated, false, false},
        {"core exits, on", End::exitsByItself, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ev.events.clear();
        killSwitch->calls.clear();
        // The core that exits by itself first waits for the file go, so it cannot end before its
        // pid is read and the switch below releases it.
        const qint64 pid = start(row.end == End::exitsByItself ? "wait-file go\nexit 7\n" : "hang\n", row.killSwitchOn);
        switch (row.end) {
        case End::userStop: runTask(engine->stopV2Ray()); break;
        case End::externalKill: ::kill(pid_t(pid), SIGKILL); break;
        case End::imitated: engine->imitateConnectionError(); break;
        case End::exitsByItself: f.touch(QStringLiteral("go")); break;
        }
        ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
        // A file left behind would release a later waiting core at once.
        QFile::remove(f.programFile(QStringLiteral("go")));

        // The exact order is part of the check. The code is 7 when the core exits by itself and 9
        // when it is killed, the number of SIGKILL.
        QStringList expected{QStringLiteral("status:%1").arg(pid),
                             kExitLine + (row.end == End::exitsByItself ? QStringLiteral("7") : QStringLiteral("9"))};
        if (row.armed)
            expected << QStringLiteral("log:[killswitch] Активен") << QStringLiteral("killSwitch:true");
        // The end is reported last: by the time a listener sees status:none, the block is already
        // up and announced.
        expected << QStringLiteral("status:none");
        EXPECT_EQ(ev.withoutOutput(), expected);
        EXPECT_EQ(killSwitch->calls.size(), row.armed ? 1 : 0);
    }
}

TEST_F(TunnelEngineTest, AKillSwitchThatCannotBeArmedIsReportedAsAnError)
{
    killSwitch->fail = true;
    start("hang\n", true);
    engine->imitateConnectionError();
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    EXPECT_TRUE(ev.has(QStringLiteral("error:[killswitch] Ошибка активации: netsh failed")));
    EXPECT_FALSE(ev.has(QStringLiteral("killSwitch:true")));
    // A failed arming still counts as armed, although killSwitch:true was not reported. The reset
    // below works from that state and ends it.
    EXPECT_TRUE(engine->isKillSwitchArmed());

    ev.events.clear();
    killSwitch->fail = false;
    runTask(engine->resetKillSwitch());
    EXPECT_EQ(ev.events, (QStringList{QStringLiteral("log:[killswitch] Неактивен"), QStringLiteral("killSwitch:false")}));
    EXPECT_FALSE(engine->isKillSwitchArmed());
}

TEST_F(TunnelEngineTest, ACharacterOrAMarkerSplitBetweenReadsIsNeitherLostNorMissed)
{
    // "ERR" | "OR [1] \xc3" | "\xa9t\xc3\xa9\n": the marker and the "é" are each split in two.
    start("err-hex 455252\nwait-read err\nerr-hex 4f52205b315d20c3\nwait-read err\nerr-hex a974c3a90a\nhang\n", true);
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    // contains() compares the whole entry, so a lost or replaced byte in either é fails here, not
    // just a missed marker.
    EXPECT_TRUE(ev.events.contains(QStringLiteral("log:[sing-box] ERROR [1] été")));
    EXPECT_EQ(killSwitch->calls.size(), 1);
}

TEST_F(TunnelEngineTest, TheExitOfAReplacedCoreNeitherStopsNorReportsOnTheNewOne)
{
    const qint64 first = start("hang\n");
    // Stop and start back to back: the old core's exit is seen only after the new core exists.
    runTask([&]() -> QCoro::Task<> {
        // Both steps run in one coroutine, so the test does nothing between them. The lambda is a
        // temporary and the coroutine reaches its captures through it, so runTask must bring the
        // task to its end within this statement.
        co_await engine->stopV2Ray();
        co_await engine->startV2Ray(QStringLiteral("{}"), true);
    }());
    const qint64 second = engine->corePid().value_or(-1);
    ASSERT_TRUE(waitForExitSeen());
    ASSERT_TRUE(runQueuedWork());

    EXPECT_NE(first, second);
    EXPECT_TRUE(engine->holdsCore());
    // The old core's exit line may come before or after the new core's status, so the events are
    // sorted before the comparison. What counts is that there are exactly three and that
    // status:none is not among them.
    QStringList seen = ev.withoutOutput();
    seen.sort();
    EXPECT_EQ(seen, (QStringList{kExitLine.mid(0) + QStringLiteral("9"), QStringLiteral("status:%1").arg(first),
                                 QStringLiteral("status:%1").arg(second)}));
    // The old core's exit must not delete the pid file, which by now names the new core.
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("xray.pid"))), QByteArray::number(second));

    // The new core's own unexpected end still arms the kill switch: the user's stop was the old one.
    engine->imitateConnectionError();
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    EXPECT_EQ(killSwitch->calls.size(), 1);
}

TEST_F(TunnelEngineTest, APidFileThatCannotBeWrittenLeavesTheCoreHeldAndControlled)
{
    QDir().mkpath(engine->pidFilePath()); // a folder where the file should go
    const qint64 pid = start("hang\n");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ev.has(QStringLiteral("log:Ошибка записи pid файла: ")));
    // The core runs and is reported like any other; the failed write costs a log line, not the
    // connection.
    EXPECT_TRUE(ev.events.contains(QStringLiteral("status:%1").arg(pid)));

    runTask(engine->stopV2Ray());
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    // The exe link under /proc no longer resolves once the process has ended, so this checks the
    // process itself and not what the engine believes.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid)));
}

TEST_F(TunnelEngineTest, ACoreThatCannotStartFailsTheStartAndHoldsNothing)
{
    // With no program at the core's path, the launch itself fails after the engine has accepted
    // the start.
    QFile::remove(f.corePath());
    EXPECT_THROW(runTask(engine->startV2Ray(QStringLiteral("{}"), false)), Exception);
    EXPECT_FALSE(engine->holdsCore());
    EXPECT_TRUE(ev.events.isEmpty());

    // The same engine must be able to start once the program is back, so the failed attempt may
    // leave nothing behind that blocks the next one.
    ASSERT_TRUE(QFile::copy(TunnelFolders::fakeCoreBinary(), f.corePath()));
    QFile(f.corePath()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_GT(start("hang\n"), 0);
    runTask(engine->stopV2Ray());
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
}

TEST_F(TunnelEngineTest, ReattachesOnlyToALiveCoreNamedByAStrictPid)
{
    // Both processes run the same program; they differ only in the path they were launched from,
    // and that path decides whether a pid belongs to a core of ours.
    const qint64 earlierCore = launch(f.corePath());
    const qint64 stranger = launch(TunnelFolders::fakeCoreBinary()); // same program, another image path
    struct Row {
        const char* name;
        std::optional<QByteArray> pidFile;
        bool attached;
        bool fileStays;      // a file that names no running core is stale and goes
        qint64 writtenAgoS = 0; // the pid file's age
    };
    // Text that is not a plain positive number, such as a sign, a zero or a trailing line break,
    // names no process, so the file is ignored and stays. A proper number whose process is gone or
    // is not our core makes the file stale, and it is deleted. 2147483646 fits a pid_t but lies
    // above the highest pid Linux hands out.
    const std::vector<Row> rows{
        {"no pid file", std::nullopt, false, false},
        {"not a number", QByteArray("abc"), false, true},
        {"line break", QByteArray::number(earlierCore) + "\n", false, true},
        {"sign", "+" + QByteArray::number(earlierCore), false, true},
        {"zero", QByteArray("0"), false, true},
        {"no such process", QByteArray("2147483646"), false, false},
        {"a stranger's pid", QByteArray::number(stranger), false, false},
        {"this very process", QByteArray::number(QCoreApplication::applicationPid()), false, false},
        {"the core's image, started after the file was written", QByteArray::number(earlierCore), false, false, 3600},
        {"a live core", QByteArray::number(earlierCore), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(engine->pidFilePath());
        if (row.pidFile) {
            f.writeProgramFile(privateName(QStringLiteral("xray.pid")), *row.pidFile);
            // Setting the time needs an open file, and ReadWrite keeps the content. With 3600 the
            // file looks an hour old while the core has just started, so the number in it must
            // have meant an earlier process.
            QFile file(engine->pidFilePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-row.writtenAgoS), QFileDevice::FileModificationTime));
        }
        // A new engine for each row, so an attachment cannot carry over from the row before.
        makeEngine();
        EXPECT_EQ(runTask(engine->checkIsXRayConnected()), row.attached);
        EXPECT_EQ(engine->isRestored(), row.attached);
        EXPECT_EQ(QFile::exists(engine->pidFilePath()), row.fileStays);
    }

    // Stopping the re-attached core kills it, deletes the pid file and reports once.
    ev.events.clear();
    // Relies on the live core being the last row: the engine is still attached to strangers[0]
    // from there.
    runTask(engine->stopV2Ray());
    // QProcess may have noticed the exit already, and waitForFinished() returns false for a
    // process that is not running, so both outcomes have to be accepted.
    EXPECT_TRUE(strangers[0]->state() == QProcess::NotRunning || strangers[0]->waitForFinished(2000));
    EXPECT_FALSE(QFile::exists(engine->pidFilePath()));
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("status:none")});
    EXPECT_FALSE(engine->isRestored());
    EXPECT_EQ(strangers[1]->state(), QProcess::Running);

    // Later cores of this run: one stop, one report; an unexpected end still arms the kill switch.
    const qint64 next = start("hang\n", true);
    runTask(engine->stopV2Ray());
    ASSERT_TRUE(waitForExitSeen());
    start("hang\n", true);
    engine->imitateConnectionError();
    // Two exit lines but three reported ends: the re-attached core is not the engine's own child
    // and left no exit line, as the event list checked above shows.
    ASSERT_TRUE(waitForExitSeen(2));
    ASSERT_TRUE(waitUntil([&] { return ev.count(QStringLiteral("status:none")) == 3; }));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(ev.count(QStringLiteral("status:none")), 3);
    // One call for three ends: the two user stops armed nothing, and only the imitated error did.
    EXPECT_EQ(killSwitch->calls.size(), 1);
    EXPECT_GT(next, 0);
}

TEST_F(TunnelEngineTest, ThePidFileGoesWhenTheCoreItNamesEnds)
{
    // A core of this run, stopped by the user or ended on its own.
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser ? "stopped" : "ended");
        const qint64 pid = start("hang\n");
        // The strict reader must get the same number back, so the file holds the bare pid that a
        // later run can accept.
        ASSERT_EQ(readPidFile(engine->pidFilePath()), pid);
        if (byUser)
            runTask(engine->stopV2Ray());
        else
            ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
        EXPECT_FALSE(QFile::exists(engine->pidFilePath()));
        ev.events.clear();
    }

    // A re-attached core that ended while the program ran: the next check finds the file stale.
    const qint64 earlierCore = launch(f.corePath());
    f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(earlierCore));
    ASSERT_TRUE(runTask(engine->checkIsXRayConnected()));
    // The test ends the core itself, with no stop through the engine, so the pid file stays on
    // disk and names a dead process.
    strangers[0]->kill();
    strangers[0]->waitForFinished(2000);
    // The new engine knows nothing of the earlier attachment and has only the file to go by.
    makeEngine();
    EXPECT_FALSE(runTask(engine->checkIsXRayConnected()));
    EXPECT_FALSE(QFile::exists(engine->pidFilePath()));
}

TEST_F(TunnelEngineTest, AStrangerNamedByThePidFileIsNeverKilled)
{
    const qint64 earlierCore = launch(f.corePath());
    f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(earlierCore));
    ASSERT_TRUE(runTask(engine->checkIsXRayConnected()));

    // The core ends and its pid goes to another program before the user stops it.
    strangers[0]->kill();
    strangers[0]->waitForFinished(2000);
    const qint64 stranger = launch(TunnelFolders::fakeCoreBinary());
    // A test cannot make the system hand out a chosen pid, so the change of owner is played by
    // writing another process's pid into the file.
    f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(stranger));

    runTask(engine->stopV2Ray());
    EXPECT_EQ(strangers[1]->state(), QProcess::Running);
    // The stop still ends the attachment with one report. The exact list also shows that attaching
    // to the core had added no event of its own.
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("status:none")});
    EXPECT_TRUE(QFile::exists(engine->pidFilePath())); // not the pid we attached to: left alone
}

TEST_F(TunnelEngineTest, RemovesOnlyWholeTunNamesInOrderAndTriesEachAfterAFailure)
{
    struct Row {
        const char* name;
        bool removed;
    };
    // A name matches only as a whole: lower-case tun followed by one or more ASCII digits. The row
    // with a final line break catches a pattern whose end anchor also matches before such a break,
    // and the Arabic-Indic digit catches a digit class that takes in all of Unicode.
    const std::vector<Row> rows{
        {"tun0", true},   {"mytun12", false}, {"Tun0", false},  {"tunnel", false}, {"", false},
        {"tun12", true},  {"tun", false},     {"tun0 ", false}, {"tun0\n", false}, {"tun1a", false},
        {"tun\u0661", false}, // an Arabic-Indic digit one
    };
    // Built from the table so that the order is checked too: tun0 is row 0 and tun12 is row 5,
    // which gives the paths ending in {0} and {5}.
    QStringList expected;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString guid = QStringLiteral("{%1}").arg(i);
        adapters->adapters << TunnelAdapter{guid, QString::fromUtf8(rows[i].name), 1};
        if (rows[i].removed)
            expected << QStringLiteral("SWD\\WINTUN\\") + guid;
    }
    adapters->failing = QStringLiteral("{0}");

    runTask(engine->removeInterfaces());
    // The fake's list holds attempts, not successes: {0} is in it although its removal fails, and
    // {5} after it shows that the loop went on.
    EXPECT_EQ(adapters->removed, expected);
    EXPECT_EQ(ev.events, QStringList{QStringLiteral("error:Ошибка удаления интерфейса {0}: removeInterface answered false")});
}

TEST_F(TunnelEngineTest, NoAdapterIsRemovedWhileACoreOfOursRuns)
{
    adapters->adapters = {TunnelAdapter{QStringLiteral("{A}"), QStringLiteral("tun0"), 1}};
    const qint64 earlierCore = launch(f.corePath());
    const qint64 stranger = launch(TunnelFolders::fakeCoreBinary());
    struct Row {
        const char* name;
        std::optional<qint64> pidFile;
        bool holdCore;
        bool removed;
    };
    // An adapter may be in use by a core of this run or of an earlier one, and either must hold
    // the removal back. The pid of another program must not, or a stale file would block the
    // removal for good.
    const std::vector<Row> rows{
        {"no core", std::nullopt, false, true},
        {"a live core of an earlier run", earlierCore, false, false},
        {"the pid of another program", stranger, false, true},
        {"a core of this run", std::nullopt, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(engine->pidFilePath());
        if (row.pidFile)
            f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(*row.pidFile));
        // The new engine is not asked to re-attach, so removeInterfaces() has to recognise the
        // earlier run's core from the pid file by itself.
        makeEngine();
        if (row.holdCore)
            start("hang\n");
        adapters->removed.clear();
        runTask(engine->removeInterfaces());
        EXPECT_EQ(adapters->removed.size(), row.removed ? 1 : 0);
    }
    // The last row leaves its core running; it is stopped here so that no child process is left
    // for TearDown to find.
    runTask(engine->stopV2Ray());
    ASSERT_TRUE(waitForExitSeen());
}

TEST_F(TunnelEngineTest, AConnectRightAfterADisconnectKeepsItsNewCore)
{
    const qint64 first = start("hang\n");
    runTask(engine->stopV2Ray());
    // Unlike the back-to-back case above, the first end is fully reported before the second start
    // begins.
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    const qint64 second = start("hang\n");
    // Gives anything still queued from the first core its chance to harm the second before the
    // checks look.
    ASSERT_TRUE(runQueuedWork());

    EXPECT_NE(first, second);
    EXPECT_EQ(engine->corePid(), second);
    EXPECT_EQ(ev.count(kExitLine), 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1/exe").arg(second)));
    // A late status:none from the first core would stand after this entry and show the user as
    // disconnected.
    EXPECT_EQ(ev.events.last(), QStringLiteral("status:%1").arg(second));
}

TEST_F(TunnelEngineTest, ACoreStartedWhileAnOlderEndArmsTheKillSwitchStaysConnected)
{
    auto gated = std::make_shared<GatedKillSwitch>();
    // The engine received its kill switch when it was built, so it has to be built again to get
    // the gated one.
    killSwitch = gated;
    makeEngine();
    const qint64 first = start("hang\n", true);
    engine->imitateConnectionError(); // an unexpected end: the kill switch is armed
    // From here the first end is stopped in the middle of its arming, at the gate, and the second
    // start falls into that gap.
    ASSERT_TRUE(waitUntil([&] { return !gated->calls.isEmpty(); }));
    const qint64 second = start("hang\n", true); // the user connects again meanwhile
    gated->open();
    // The old end's block comes down again once its rules are in, and is never shown.
    ASSERT_TRUE(waitUntil([&] { return gated->calls.size() == 2; }));
    ASSERT_TRUE(runQueuedWork());

    EXPECT_NE(first, second);
    EXPECT_EQ(engine->corePid(), second);
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1/exe").arg(second)));
    // The first end has been overtaken by the second start, so it reports neither a disconnect nor
    // an armed block.
    EXPECT_FALSE(ev.has(QStringLiteral("status:none")));
    EXPECT_TRUE(gated->calls.last().startsWith(QStringLiteral("unblock ")));
    EXPECT_FALSE(ev.has(QStringLiteral("killSwitch:true")));
    EXPECT_FALSE(engine->isKillSwitchArmed());

    // The new core's own end is reported once and arms the kill switch again.
    engine->imitateConnectionError();
    ASSERT_TRUE(waitUntil([&] { return ev.has(QStringLiteral("status:none")); }));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(ev.count(QStringLiteral("status:none")), 1);
    // The third call is the block for this end, after the first end's block and unblock. The gate
    // is already open, so this arming does not wait.
    EXPECT_EQ(gated->calls.size(), 3);
    EXPECT_EQ(ev.events.last(), QStringLiteral("status:none"));
    EXPECT_TRUE(ev.has(QStringLiteral("killSwitch:true")));
    EXPECT_TRUE(engine->isKillSwitchArmed());
}

} // namespace
