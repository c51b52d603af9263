/*
 * Drives the engine from two sides. Some tests build an Engine or a BinaryMessenger in this
 * process and turn the Qt event loop until the expected effect shows. The others start small
 * helper programs from the fixtures folder and judge them by their console output, their exit
 * status and what they send or store, because a failing slot or a stop signal has to hit a whole
 * program. Helper output is gathered through signals into byte arrays, so those tests wait for
 * certain lines before they take the next step.
 */
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "async_test.h"
#include "fake_backend.h"
#include "sentry_envelope.h"
#include "temp_folders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

namespace {
// Both folders come from the build as compile definitions. The first holds the helper programs and
// the argv_recorder application, the second the engine's own shared library.
const QString kFixtures = QStringLiteral(ZANTO_TEST_BIN_DIR "/fixtures");
const QString kProgramDir = QStringLiteral(ZANTO_TEST_PROGRAM_DIR);
} // namespace

TEST(Engine, HandsOutOneRegistrarPerPluginNameInTheOrderAsked)
{
    Engine engine(EngineProject{}, nullptr);
    PluginRegistrar* window = engine.registrarForPlugin(QStringLiteral("WindowManagerPlugin"));
    PluginRegistrar* tray = engine.registrarForPlugin(QStringLiteral("TrayManagerPlugin"));
    EXPECT_NE(window, tray);
    // Asking again under a known name returns the same registrar and adds nothing: after three
    // calls registeredPlugins() below still lists two names.
    EXPECT_EQ(engine.registrarForPlugin(QStringLiteral("WindowManagerPlugin")), window);
    EXPECT_EQ(window->pluginName(), QStringLiteral("WindowManagerPlugin"));
    EXPECT_EQ(&window->messenger(), &engine.messenger());
    EXPECT_EQ(engine.registeredPlugins(), (QStringList{QStringLiteral("WindowManagerPlugin"), QStringLiteral("TrayManagerPlugin")}));
}

TEST(MethodChannel, CallsEndWithTheResultOrTheMatchingError)
{
    BinaryMessenger messenger;
    MethodChannel inspector(messenger, QStringLiteral("windows_app_inspector"));
    // The handler is a coroutine, so a throw in it is kept in the task and comes out where the
    // task is awaited. It has no captures and takes its arguments by value, so nothing it uses can
    // go away while it runs.
    inspector.setMethodCallHandler([](QString method, QVariant args) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("getPickedFileData"))
            co_return QVariantMap{{QStringLiteral("exe"), args.toString()}};
        // A plain exception carries no code of its own. The caller gets it as a PlatformError with
        // the code "error" and the what() text as its message, while the PlatformError thrown for
        // "refuse" arrives with its code and message unchanged.
        if (method == QLatin1String("getRunningProcesses"))
            throw std::runtime_error("access denied");
        if (method == QLatin1String("refuse"))
            throw PlatformError(QStringLiteral("E_REFUSED"), QStringLiteral("refused"));
        throw MethodNotImplementedError(method);
    });

    const QVariant result = runTask(inspector.invokeMethod(QStringLiteral("getPickedFileData"), QStringLiteral("C:/app.exe")));
    EXPECT_EQ(result.toMap().value(QStringLiteral("exe")).toString(), QStringLiteral("C:/app.exe"));

    struct Row {
        const char* name;
        QString channel;
        QString method;
        QString code;
        QString message;
    };
    // The first row fails for its channel, on which no handler was set, and the other three reach
    // the handler above.
    const Row rows[] = {
        {"no handler", QStringLiteral("window_manager"), QStringLiteral("show"), QStringLiteral("missing_plugin"),
         QStringLiteral("No implementation found for method show on channel window_manager")},
        {"unknown method", QStringLiteral("windows_app_inspector"), QStringLiteral("format"), QStringLiteral("not_implemented"),
         QStringLiteral("Method format is not implemented")},
        {"handler failure", QStringLiteral("windows_app_inspector"), QStringLiteral("getRunningProcesses"), QStringLiteral("error"),
         QStringLiteral("access denied")},
        {"platform error kept", QStringLiteral("windows_app_inspector"), QStringLiteral("refuse"), QStringLiteral("E_REFUSED"),
         QStringLiteral("refused")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // This is a new channel object, not inspector, so the handler is found through the
            // messenger by the channel's name. The temporary lives until the end of the statement,
            // which is after runTask has finished the call.
            runTask(MethodChannel(messenger, row.channel).invokeMethod(row.method));
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code, row.code);
            EXPECT_EQ(e.message, row.message);
            // Catching by reference keeps the thrown type, so the casts can tell the two special
            // errors apart. Each is checked both ways: the type must be there for its own code and
            // absent for every other one.
            EXPECT_EQ(dynamic_cast<const MissingPluginError*>(&e) != nullptr, row.code == QLatin1String("missing_plugin"));
            EXPECT_EQ(dynamic_cast<const MethodNotImplementedError*>(&e) != nullptr, row.code == QLatin1String("not_implemented"));
        }
    }

    // An empty handler takes the old one away: the method that gave a result at the start of the
    // test now ends as if no plugin were there.
    inspector.setMethodCallHandler({});
    EXPECT_THROW(runTask(inspector.invokeMethod(QStringLiteral("getPickedFileData"))), MissingPluginError);
}

TEST(Engine, RunLoadsTheApplicationLibraryAndPassesTheArgumentsAsUtf8)
{
    TempFolders temp;
    const QString record = temp.file(QStringLiteral("argv.txt"));
    // The loaded library runs in this process and learns from this variable where to write, so it
    // is set before run().
    qputenv("ZANTO_TEST_ARGV_FILE", record.toLocal8Bit());
    // The Cyrillic letters show a wrong encoding, the space shows an argument being split, and the
    // empty last one shows an argument being dropped.
    const QStringList args{QStringLiteral("zanto://app/promocode/ЗИМА2026"), QStringLiteral("two words"), QString()};
    Engine engine(EngineProject::forProgramFolder(kFixtures + QStringLiteral("/argv_recorder"), args), nullptr);
    ASSERT_TRUE(engine.run()) << engine.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(record)); // the entry runs on the next turn of the event loop
    EXPECT_FALSE(engine.run());           // once per engine

    ASSERT_TRUE(waitUntil([&] { return QFile::exists(record); }));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file should end in "two words", a blank line and "end". The blank line is the empty
    // argument; the closing "end" keeps it visible, since without that argument "end" would follow
    // "two words" directly.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), args.join(QLatin1Char('\n')) + QStringLiteral("\nend\n"));
    qunsetenv("ZANTO_TEST_ARGV_FILE");
}

TEST(Engine, RunFailsCleanlyWithoutAUsableApplicationLibrary)
{
    TempFolders temp;
    QDir(temp.program()).mkpath(QStringLiteral("data"));
    // The file exists where the project looks for its library but holds plain text, so this case
    // gets past the search and fails at loading.
    temp.write(temp.file(QStringLiteral("data/app.so")), "not a library");
    struct Row {
        const char* name;
        EngineProject project;
        QString expected;
    };
    // Each row fails one stage later than the row before: no file, a file that cannot be loaded,
    // and a library that loads but lacks the entry point. The last names its library directly and
    // uses the engine's own, which is a real one.
    const Row rows[] = {
        {"missing", EngineProject::forProgramFolder(temp.root.path() + QStringLiteral("/nowhere")), QStringLiteral("does not exist")},
        {"not a library", EngineProject::forProgramFolder(temp.program()), QStringLiteral("app.so")},
        {"no entry point", EngineProject{kProgramDir, kProgramDir + QStringLiteral("/libzanto_engine.so"), {}},
         QStringLiteral("has no entry point ZantoAppMain")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine engine(row.project, nullptr);
        EXPECT_FALSE(engine.run());
        EXPECT_TRUE(engine.errorString().contains(row.expected)) << engine.errorString().toStdString();
    }
}

TEST(Engine, NextFrameCallbacksFireOnceAfterTheShownViewIsPainted)
{
    // The window is declared before the engine and owns the view, so the engine is destroyed
    // first, while its view still exists.
    QWidget window;
    window.resize(320, 200);
    auto* view = new QWidget(&window);
    view->resize(320, 200);
    Engine engine(EngineProject{}, view);
    auto* root = new QWidget;
    root->setAutoFillBackground(true); // an opaque root covers the whole view
    engine.setRootWidget(root);

    QStringList frames;
    engine.addNextFrameCallback([&] { frames << QStringLiteral("first"); });
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(frames.isEmpty()); // hidden: no frame yet

    window.show();
    ASSERT_TRUE(waitUntil([&] { return !frames.isEmpty(); }));
    engine.addNextFrameCallback([&] { frames << QStringLiteral("second"); });
    // Nothing else asks for a repaint once the window is up, so without update() the second
    // callback might have no frame to wait for.
    root->update();
    ASSERT_TRUE(waitUntil([&] { return frames.size() == 2; }));
    ASSERT_TRUE(runQueuedWork()); // a frame already on its way calls nothing again
    // A callback that stayed registered would show here as a second "first".
    EXPECT_EQ(frames, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(EngineApplication, ASlotFailureIsReportedOnceAndTheProgramKeepsRunning)
{
    FakeBackend backend;
    // The path follows from the address given to the probe below: its last part, 9, is the project
    // number, and its user part, probekey, comes back in the x-sentry-auth header.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/9/envelope/"), FakeAnswer::json("{}"));
    QProcess probe;
    probe.start(kFixtures + QStringLiteral("/slot_failure_probe"),
                {QStringLiteral("http://probekey@127.0.0.1:%1/9").arg(backend.port())});
    ASSERT_TRUE(probe.waitForStarted());
    QByteArray out;
    QByteArray err;
    QObject::connect(&probe, &QProcess::readyReadStandardOutput, [&] { out += probe.readAllStandardOutput(); });
    QObject::connect(&probe, &QProcess::readyReadStandardError, [&] { err += probe.readAllStandardError(); });
    // Every report the probe started has been answered, and the loop ran a later event. Both
    // reports of a failure reported twice would start before that event.
    const auto sent = [&] { return err.count("] debug: sending event "); };
    // The counts are taken from the debug lines on the probe's error output: one line for each
    // event sent, and one for its answer, accepted or refused.
    const auto accepted = [&] { return err.count("] debug: event "); };
    const auto refused = [&] { return err.count(" not accepted: "); };
    // At the start all counts are 0 and 0 + 0 == 0 would already hold, hence sent() > 0. With one
    // accepted report the sum is 1 + 0 == 1. Counting refusals lets a refused report end the wait
    // and fail at the checks below, not at the timeout.
    const bool reported = waitUntil([&] { return out.contains("alive") && sent() > 0 && accepted() + refused() == sent(); }, 30000);
    // The state is read before kill(), which would make it NotRunning in any case.
    const bool stillRunning = probe.state() == QProcess::Running;
    // The probe is ended before the first assertion that can leave the test. The lambdas above
    // write to out and err, which are destroyed before probe is.
    probe.kill();
    probe.waitForFinished();
    ASSERT_TRUE(reported) << err.toStdString();
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(sent(), 1) << err.toStdString();
    EXPECT_EQ(accepted(), 1) << err.toStdString();
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(backend.requests().first().headers.value(QStringLiteral("x-sentry-auth")).contains("sentry_key=probekey,"));
    const QJsonObject event = Envelope::parse(backend.requests().first().body).item(QStringLiteral("event"))->json();
    EXPECT_EQ(event[QStringLiteral("exception")][QStringLiteral("values")][0][QStringLiteral("value")].toString(), QStringLiteral("slot failure"));
    EXPECT_EQ(event[QStringLiteral("exception")][QStringLiteral("values")][0][QStringLiteral("type")].toString(), QStringLiteral("std::runtime_error"));
    EXPECT_EQ(event[QStringLiteral("tags")][QStringLiteral("where")].toString(), QStringLiteral("event loop"));
}

namespace {
// Runs the termination probe and gathers its standard output. The lambda holds this, so the object
// must stay where it was made. The destructor ends a probe that is still running, for instance
// after a failed assertion, while out still exists.
struct ProbeRun {
    QProcess process;
    QByteArray out;
    ProbeRun(const QString& prefsFile, const QStringList& extra = {})
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { out += process.readAllStandardOutput(); });
        process.start(kFixtures + QStringLiteral("/termination_probe"), QStringList{prefsFile} + extra);
    }
    // The added newline means that the line has been printed to its end. Output is never cleared,
    // so a line that came before the call is found too.
    bool waitFor(const QByteArray& line) { return waitUntil([&] { return out.contains(line + '\n'); }, 30000); }
    bool waitForEnd() { return waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000); }
    ~ProbeRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
} // namespace

// A stop signal ends the event loop: the program runs its normal end (the preference store writes
// what was still pending, code after exec() runs) and exits with code 0.
TEST(EngineApplication, AStopSignalEndsTheProgramThroughItsNormalEnd)
{
    struct Row {
        const char* name;
        int signo;
    };
    for (const Row& row : {Row{"SIGTERM", SIGTERM}, Row{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(row.name);
        TempFolders temp;
        const QString prefs = temp.file(QStringLiteral("preferences.json"));
        ProbeRun probe(prefs);
        // A signal sent before the probe is ready could meet the default action and simply kill
        // it.
        ASSERT_TRUE(probe.waitFor("ready")) << probe.out.toStdString();
        ASSERT_EQ(::kill(pid_t(probe.process.processId()), row.signo), 0);
        ASSERT_TRUE(probe.waitForEnd()) << probe.out.toStdString();
        EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.process.exitCode(), 0);
        // The tail is compared as one piece, which checks the order as well: the end begins only
        // after "ready", and the code after the event loop sees the result 0.
        EXPECT_TRUE(probe.out.endsWith("ready\nending\nnormal end 0\n")) << probe.out.toStdString();

        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read after the process has gone, so whatever it holds was written by the end
        // of the program at the latest.
        const QJsonObject onDisk = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_TRUE(onDisk.value(QStringLiteral("blob")).toString().endsWith(QLatin1Char('3')));
        EXPECT_EQ(onDisk.value(QStringLiteral("last")).toBool(), true);
    }
}

// After the first stop signal the default action is back: a second one ends a normal end that
// hangs.
TEST(EngineApplication, ASecondStopSignalEndsAHangingEnd)
{
    TempFolders temp;
    ProbeRun probe(temp.file(QStringLiteral("preferences.json")), {QStringLiteral("--hang-at-end")});
    ASSERT_TRUE(probe.waitFor("ready")) << probe.out.toStdString();
    ASSERT_EQ(::kill(pid_t(probe.process.processId()), SIGTERM), 0);
    // The second signal must wait for "ending". Two SIGTERMs sent close together can merge into
    // one, as pending standard signals are not queued, and the hang would then never be broken.
    ASSERT_TRUE(probe.waitFor("ending")) << probe.out.toStdString();
    ASSERT_EQ(::kill(pid_t(probe.process.processId()), SIGTERM), 0);
    ASSERT_TRUE(probe.waitForEnd());
    // On Unix, QProcess reports death by a signal as CrashExit, which tells it from an ordinary
    // exit with some code.
    EXPECT_EQ(probe.process.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(probe.out.contains("normal end"));
}
