// The small app-wide holders: the log-screen flag, first run and the website link on real
// storages and the fake backend; start at logon with the recording tool and an XDG folder.

#include "core/utils/platform/autostart_service.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/first_run_repository.h"
#include "foundation/process/system_tools.h"
#include "foundation/state/bloc_observer.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"

#include "repository_fixture.h"
#include "tunnel_fixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScopeGuard>
#include <QJsonArray>

namespace {

using SmallHolders = RepositoryFixture;

// Two holders share one storage object. The second was never told anything, so its true can only
// come from what the first one stored.
TEST_F(SmallHolders, LoggingScreenFlagIsReadAtCreationAndStoredBeforeItShows)
{
    auto storage = std::make_shared<IsLoggingScreenStorage>(store);
    auto fresh = makeCubit<LoggingScreenCubit>(logs.log, storage);
    EXPECT_FALSE(fresh->state().isLoggingScreen);
    runTask(fresh->setIsLogging(true));
    EXPECT_TRUE(fresh->state().isLoggingScreen);
    EXPECT_EQ(runTask(storage->getIsLogging()), true);

    auto next = makeCubit<LoggingScreenCubit>(logs.log, storage);
    // The stored value may arrive after the constructor has returned, so the test polls for it.
    // The wait also gives the next step meaning: without a confirmed true, the false expected
    // below would match a holder that had read nothing.
    ASSERT_TRUE(waitUntil([&] { return next->state().isLoggingScreen; })) << "read at creation";
    runTask(next->setIsLogging(false));
    EXPECT_FALSE(next->state().isLoggingScreen);
    EXPECT_EQ(runTask(storage->getIsLogging()), false);
}

// Nothing runs between the two loads, so it is the first load itself that uses up the flag. The
// second holder gets false from the shared repository, not from a state of its own.
TEST_F(SmallHolders, OnlyTheFirstLoadOfAnInstallationSeesTheFirstRun)
{
    auto repository = std::make_shared<FirstRunRepository>(std::make_shared<IsFirstRunStorage>(store));
    auto first = makeCubit<IsFirsRunCubit>(logs.log, repository);
    EXPECT_TRUE(runTask(first->loadIsFirstRun()));
    EXPECT_TRUE(first->state());
    auto second = makeCubit<IsFirsRunCubit>(logs.log, repository);
    EXPECT_FALSE(runTask(second->loadIsFirstRun()));
    EXPECT_FALSE(second->state());
}

TEST_F(SmallHolders, TheKeyboardInsetIsItsWholePhysicalPixelsUntilTheHolderCloses)
{
    // The observer is global, so the guard takes it out again at scope exit. The cubit handle is
    // declared after the guard and is therefore released first, while the observer is still
    // installed.
    BlocObserver::install(std::make_shared<LoggingBlocObserver>(logs.log));
    const auto restore = qScopeGuard([] { BlocObserver::install(nullptr); });
    auto keyboard = makeCubit<KeyboardCubit>(logs.log);
    struct Row {
        QRectF keyboard;
        qreal ratio;
        KeyboardState state;
    };
    // The inset is height times ratio with the fraction dropped, not rounded: 200.5 x 1.5 = 300.75
    // gives 300. The visible flag follows the whole number, so 0.5 x 1.0 gives 0 and counts as no
    // keyboard, the same as an empty rectangle.
    const Row rows[] = {
        {QRectF(0, 452, 800, 200), 1.0, {true, 200}},
        {QRectF(0, 452, 800, 200.5), 1.5, {true, 300}}, // 300.75
        {QRectF(0, 652, 800, 0.5), 1.0, {false, 0}},
        {QRectF(), 2.0, {false, 0}},
    };
    for (const Row& row : rows) {
        keyboard->onMetricsChanged(row.keyboard, row.ratio);
        EXPECT_EQ(keyboard->state(), row.state) << row.keyboard.height() << " x " << row.ratio;
    }

    // It follows the input method, which has no on-screen keyboard here, until it is closed.
    QInputMethod* input = QGuiApplication::inputMethod();
    // A non-zero inset is set first so that the drop to 0 after the signal is a visible change.
    // The state is checked right after the emit, so the holder has to handle the signal
    // synchronously.
    keyboard->onMetricsChanged(QRectF(0, 452, 800, 200), 1.0);
    Q_EMIT input->keyboardRectangleChanged();
    EXPECT_EQ(keyboard->state(), (KeyboardState{false, 0}));
    keyboard->close();
    // The signal is raised once more on the closed holder. If it still reached the holder and
    // tried to change the state, the observer installed above would put an "after calling close"
    // error into the history searched below.
    Q_EMIT input->keyboardRectangleChanged();
    for (const LogEntry& e : logs.log.history())
        EXPECT_FALSE(e.error.contains(QStringLiteral("after calling close"))) << e.formattedMessage().toStdString();
}

TEST_F(SmallHolders, TheWebsiteLinkIsTheFirstMirrorElseTheDownloadLink)
{
    // One cubit serves all the cases, so whatever a case depends on is set again inside the loop.
    auto cubit = makeCubit<AppCubit>(logs.log, std::make_shared<AppRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest))));
    struct Case {
        const char* name;
        FakeAnswer answer;
        QString webUrl;
        bool errorLine;
    };
    // Two mirrors give the first one. An empty list falls back to the download link as a normal
    // outcome, without an error line. Status 500 ends at the same link, but with an error line,
    // and that line is what tells the last two cases apart.
    const std::vector<Case> cases = {
        {"mirrors", FakeAnswer::json(R"({"link":["https://m1.example","https://m2.example"]})"), "https://m1.example", false},
        {"none", FakeAnswer::json(R"({"link":[]})"), "https://zanto.example/download", false},
        {"failure", FakeAnswer::json(R"({"detail":"down"})", 500), "https://zanto.example/download", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases expect the same link, so a value left from the case before could pass
        // for a fresh result. The stale address makes a call that writes nothing fail.
        ApiConstant::setWebUrl("https://stale.example");
        logs.log.clearHistory();
        backend.on("GET", "/app/get-website-mirrors", c.answer);
        runTask(cubit->getWebsiteMirror());
        EXPECT_EQ(ApiConstant::webUrl(), c.webUrl);
        EXPECT_EQ(errorLines().join('\n').startsWith("app_cubit getWebsiteMirror error: "), c.errorLine) << errorLines().join('\n').toStdString();
    }
}

// The member order matters: tools is built from folders, and cubit from logs, tools and exe, so
// each must be declared after what its initializer uses.
struct AutostartTest : ::testing::Test {
    LogCapture logs;
    TunnelFolders folders;
    std::shared_ptr<SystemTools> tools = std::make_shared<SystemTools>(folders.tools());
    const QString exe = QStringLiteral("C:/Program Files/Zanto VPN/zanto_vpn_desktop.exe");
    std::shared_ptr<AutostartCubit> cubit =
        makeCubit<AutostartCubit>(logs.log, std::make_shared<LogonTaskAutostart>(tools, kAutostartName, exe));

    // Each line "<exit code> <argument>" makes a run whose arguments contain it end with that code.
    void failRuns(const QByteArray& lines)
    {
        // Opening with WriteOnly truncates the file, so each call replaces the earlier rules
        // instead of adding to them, and an empty argument clears them.
        QFile f(QDir(folders.tools()).filePath("schtasks.fail"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }
    // Puts the tool name in front of its arguments, so a whole run can be compared as one flat
    // list.
    QList<QStringList> runs() const
    {
        QList<QStringList> out;
        for (const QJsonObject& c : folders.commands()) {
            QStringList args{c.value("tool").toString()};
            for (const auto& a : c.value("args").toArray())
                args << a.toString();
            out << args;
        }
        return out;
    }
};

TEST_F(AutostartTest, TheLogonTaskIsQueriedCreatedAndDeletedWithExactArguments)
{
    const QStringList query{"schtasks", "/Query", "/TN", "Zanto VPN"};
    runTask(cubit->checkIsAutostartEnabled());
    EXPECT_TRUE(cubit->state());
    runTask(cubit->enableAutostart());
    EXPECT_TRUE(cubit->state());
    failRuns("1 /Query\n"); // the task is gone after the delete
    // The rule matches only /Query, so the delete itself still succeeds. The query that follows it
    // ends with 1, and that is what turns the state to false.
    runTask(cubit->disableAutostart());
    EXPECT_FALSE(cubit->state());
    const QList<QStringList> expected{
        query,
        {"schtasks", "/Create", "/TN", "Zanto VPN", "/TR", "\"C:\\Program Files\\Zanto VPN\\zanto_vpn_desktop.exe\"", "/SC", "ONLOGON",
         "/RL", "HIGHEST", "/F"},
        query,
        {"schtasks", "/Delete", "/TN", "Zanto VPN", "/F"},
        query,
    };
    // Native separators are the platform's: the path keeps its forward slashes here.
    QList<QStringList> here = expected;
    // Run 1 is the create, and its element 5 is the value after /TR. The quotes belong to the
    // argument because the path contains spaces.
    here[1][5] = "\"" + exe + "\"";
    EXPECT_EQ(runs(), here);
    EXPECT_TRUE(logs.errorLines().isEmpty()) << logs.errorLines().join('\n').toStdString();
}

TEST_F(AutostartTest, TheStateFollowsWhatTheSystemReportsNeverAFailedWrite)
{
    enum class Op { check, enable, disable };
    struct Case {
        const char* name;
        bool before;
        QByteArray failures;
        Op op;
        bool after;
    };
    // After a write the state comes from the query that follows. With only /Create failing, the
    // query still ends with 0 and the state becomes true despite the refusal; with /Query failing
    // as well, it stays false.
    const Case cases[] = {
        {"no task: the query ends with 1", true, "1 /Query\n", Op::check, false},
        {"create refused, no task", false, "5 /Create\n1 /Query\n", Op::enable, false},
        {"create refused, a task from before", false, "5 /Create\n", Op::enable, true},
        {"delete refused, the task stays", true, "5 /Delete\n", Op::disable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = makeCubit<AutostartCubit>(logs.log, std::make_shared<LogonTaskAutostart>(tools, kAutostartName, exe));
        // Clears the rules of the previous case before the setup below runs. A new holder starts
        // at false, so only a true starting state needs an enable.
        failRuns("");
        if (c.before)
            runTask(holder->enableAutostart());
        ASSERT_EQ(holder->state(), c.before);
        failRuns(c.failures);
        runTask(c.op == Op::check ? holder->checkIsAutostartEnabled()
                                  : c.op == Op::enable ? holder->enableAutostart() : holder->disableAutostart());
        EXPECT_EQ(holder->state(), c.after);
    }
    EXPECT_TRUE(logs.errorLines().isEmpty()) << "a tool that runs and fails is no runner failure";
}

TEST_F(AutostartTest, ARunnerFailureLeavesTheStateAndLogsItsLine)
{
    runTask(cubit->enableAutostart());
    ASSERT_TRUE(cubit->state());
    // With the tool file gone the run cannot start at all, unlike a run that ends with a non-zero
    // code. Both calls below then log an error and leave the state at true.
    QFile::remove(QDir(folders.tools()).filePath("schtasks"));
    runTask(cubit->disableAutostart());
    runTask(cubit->checkIsAutostartEnabled());
    auto unset = makeCubit<AutostartCubit>(logs.log, std::make_shared<LogonTaskAutostart>(std::make_shared<SystemTools>(), kAutostartName, exe));
    runTask(unset->enableAutostart());
    EXPECT_TRUE(cubit->state());
    EXPECT_FALSE(unset->state());
    const QStringList lines = logs.errorLines();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("autostart_cubit disableAutostart error: "));
    // The line for the check names isAutostartEnabled, not the cubit's own
    // checkIsAutostartEnabled, so a search in the logs has to use the former.
    EXPECT_TRUE(lines[1].startsWith("autostart_cubit isAutostartEnabled error: "));
    EXPECT_TRUE(lines[2].startsWith("autostart_cubit enableAutostart error: "));
}

TEST(XdgAutostartTest, TheEntryIsWrittenQuotedAndRemoved)
{
    LogCapture logs;
    TempFolders temp;
    const QString folder = QDir(temp.root.path()).filePath("config/autostart");
    // The path holds a space, a dollar sign, double quotes and a percent sign, each of which needs
    // care in an Exec line.
    const QString exe = QStringLiteral("/opt/Zanto VPN/bin/zanto $HOME \"x\" 100%/zanto_vpn_desktop");
    auto port = std::make_shared<XdgAutostart>(folder, "zanto_vpn_desktop", kAutostartName, exe);
    auto cubit = makeCubit<AutostartCubit>(logs.log, port);
    runTask(cubit->checkIsAutostartEnabled());
    EXPECT_FALSE(cubit->state());
    runTask(cubit->enableAutostart());
    EXPECT_TRUE(cubit->state());
    QFile entry(QDir(folder).filePath("zanto_vpn_desktop.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\nName=Zanto VPN\n")) << text.toStdString();
    // The dollar sign and the quotes each get two backslashes, one from quoting the argument and
    // one from escaping the value as a string, and % becomes %%. The newline is a separate literal
    // because a raw string does not interpret it; it proves that the line ends after the closing
    // quote.
    EXPECT_TRUE(text.contains(R"(Exec="/opt/Zanto VPN/bin/zanto \\$HOME \\"x\\" 100%%/zanto_vpn_desktop")"
                              "\n"))
        << text.toStdString();
    runTask(cubit->disableAutostart());
    EXPECT_FALSE(cubit->state());
    EXPECT_FALSE(entry.exists());

    // A path that would break the entry's lines is refused, and the state stays.
    auto broken = makeCubit<AutostartCubit>(logs.log, std::make_shared<XdgAutostart>(folder, "x", kAutostartName, "/tmp/a\nExec=/bin/sh"));
    // Written as it is, the newline in this path would start a second Exec line that runs /bin/sh.
    // The refusal must come before anything is written, so no x.desktop may exist afterwards.
    runTask(broken->enableAutostart());
    EXPECT_FALSE(broken->state());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("x.desktop")));
}

} // namespace
