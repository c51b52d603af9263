// The real program, started from the program folder as a user would start it.

#include "running_program.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>

namespace {

struct ProgramRun {
    QProcess process;
    QByteArray out;
    QByteArray err;

    void start(const QString& program, const TempFolders& temp, const QStringList& arguments = {})
    {
        QProcessEnvironment env = programEnvironment(temp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(temp.work());
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { out += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { err += process.readAllStandardError(); });
        process.start(program, arguments);
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

TEST(ProgramStart, ShowsItsWindowAndLogsInTheLoggerFormat)
{
    TempFolders temp;
    ProgramRun run;
    run.start(kProgramDir + QStringLiteral("/zanto_vpn_desktop"), temp);
    ASSERT_TRUE(run.process.waitForStarted());
    const bool firstFrame = waitUntil([&] { return run.out.contains("  first frame\n") || run.process.state() == QProcess::NotRunning; }, 30000);
    ASSERT_TRUE(firstFrame && run.process.state() == QProcess::Running)
        << "stdout:\n" << run.out.toStdString() << "\nstderr:\n" << run.err.toStdString();

    // Started from another folder, it works in its own.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(run.process.processId())).canonicalFilePath(), QFileInfo(kProgramDir).canonicalFilePath());

    static const QRegularExpression line(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d  \S.*$)"));
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& l : lines)
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();

    run.process.kill();
    EXPECT_TRUE(run.process.waitForFinished());
}

TEST(ProgramStart, WithoutALoadableApplicationLibraryItExitsWithCode1AndSaysWhy)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> appLibrary; // nothing: no data/ folder at all
        QString reason;
    };
    const Row rows[] = {
        {"no data folder", std::nullopt, QStringLiteral("app.so does not exist")},
        {"app.so is no library", QByteArray("not a shared library"), QStringLiteral("Cannot load library")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolders temp;
        const QString folder = temp.program();
        ASSERT_NO_FATAL_FAILURE(copyProgram(folder));
        if (row.appLibrary) {
            QDir(folder).mkpath(QStringLiteral("data"));
            temp.write(folder + QStringLiteral("/data/app.so"), *row.appLibrary);
        }
        ProgramRun run;
        run.start(folder + QStringLiteral("/zanto_vpn_desktop"), temp);
        ASSERT_TRUE(run.process.waitForFinished(30000));
        run.err += run.process.readAllStandardError();
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 1);
        const QString err = QString::fromUtf8(run.err);
        EXPECT_TRUE(err.contains(QStringLiteral("Zanto VPN could not load its application: "))) << err.toStdString();
        EXPECT_TRUE(err.contains(row.reason)) << err.toStdString();
    }
}

// The system's stop request ends the program through its normal end: it exits by itself with
// code 0 (not killed by the signal), its state holders are closed as their owners go (a line
// each), and what it stored at start-up is on disk.
TEST(ProgramStart, AStopSignalEndsItWithCode0)
{
    struct Row {
        const char* name;
        int signo;
    };
    for (const Row& row : {Row{"SIGTERM", SIGTERM}, Row{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(row.name);
        TempFolders temp;
        ProgramRun run;
        run.start(kProgramDir + QStringLiteral("/zanto_vpn_desktop"), temp);
        ASSERT_TRUE(run.process.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return run.out.contains("  first frame\n") || run.process.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(run.process.state(), QProcess::Running) << run.err.toStdString();

        ASSERT_EQ(::kill(pid_t(run.process.processId()), row.signo), 0);
        ASSERT_TRUE(waitUntil([&] { return run.process.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.process.exitCode(), 0) << run.err.toStdString();
        run.out += run.process.readAllStandardOutput();
        EXPECT_TRUE(run.out.contains("  ThemeCubit closed\n")) << run.out.toStdString();
        // Down to the last, every holder's line carries its time stamp: they all close while the
        // application object still stands.
        const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d  "));
        for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n')))
            if (line.endsWith(QStringLiteral("Cubit closed")))
                EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();

        QFile prefs(temp.prefs() + QStringLiteral("/data/Zanto/Zanto VPN/preferences.json"));
        ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
        EXPECT_FALSE(QJsonDocument::fromJson(prefs.readAll()).object().value(QStringLiteral("device_id")).toString().isEmpty());
    }
}

// A second start while the program runs: it ends at once with code 0 and the first runs on.
TEST(ProgramStart, ASecondStartEndsWithCode0AndTheFirstRunsOn)
{
    TempFolders temp;
    ProgramRun first;
    first.start(kProgramDir + QStringLiteral("/zanto_vpn_desktop"), temp);
    ASSERT_TRUE(waitUntil([&] { return first.out.contains("  first frame\n") || first.process.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(first.process.state(), QProcess::Running) << first.err.toStdString();

    ProgramRun second;
    second.start(kProgramDir + QStringLiteral("/zanto_vpn_desktop"), temp, {QStringLiteral("zanto://promo?code=A1")});
    ASSERT_TRUE(waitUntil([&] { return second.process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.isEmpty()) << second.out.toStdString(); // no application started there
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// Versions before the owner-only folder left every server's keys, the core's log and pid and the
// application log in the program folder itself, open to its readers: one start deletes exactly
// those four names there.
TEST(ProgramStart, OneStartDeletesTheEarlierVersionsFilesFromTheOpenProgramFolder)
{
    TempFolders temp;
    const QString folder = temp.program();
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(folder));
    const QStringList leftovers{QStringLiteral("config.json"), QStringLiteral("xray.log"), QStringLiteral("xray.pid"),
                                QStringLiteral("app_logs.txt")};
    for (const QString& name : leftovers)
        temp.write(QDir(folder).filePath(name), "left by an earlier version");
    temp.write(QDir(folder).filePath(QStringLiteral("notes.txt")), "the user's own");

    ProgramRun run;
    run.start(folder + QStringLiteral("/zanto_vpn_desktop"), temp);
    ASSERT_TRUE(waitUntil([&] { return run.out.contains("  first frame\n") || run.process.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(run.process.state(), QProcess::Running) << run.err.toStdString();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("xray"))));
}
