// The command line reaches the application only: Qt's application object is given the program's
// name alone, so the options Qt and QtWebEngine read from it never take effect.

#include "host/program_arguments.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <vector>

namespace {

QStringList qtArguments(const ProgramArguments& arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.qtArgc; ++i)
        out << QString::fromLocal8Bit(arguments.qtArgv[i]);
    return out;
}

} // namespace

TEST(ProgramArguments, QtIsGivenTheProgramsNameAloneAndTheApplicationTheRest)
{
    const struct {
        const char* name;
        std::vector<const char*> after; // what follows the program's name
    } rows[] = {
        {"platform plugin folder", {"-platformpluginpath", "x"}},
        {"plugin", {"-plugin", "x"}},
        {"style", {"-style", "x"}},
        {"Chromium switches", {"--webEngineArgs", "--remote-debugging-port=1"}},
        {"deep link", {"zanto://app/promocode/GIFT30"}},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<QByteArray> storage{QByteArray("/opt/zanto/zanto_vpn_desktop")};
        QStringList after;
        for (const char* argument : row.after) {
            storage.emplace_back(argument);
            after << QString::fromLatin1(argument);
        }
        std::vector<char*> argv;
        for (QByteArray& argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        const ProgramArguments arguments = splitProgramArguments(int(storage.size()), argv.data());
        EXPECT_EQ(qtArguments(arguments), QStringList{QStringLiteral("/opt/zanto/zanto_vpn_desktop")});
        EXPECT_EQ(arguments.qtArgv[1], nullptr);
        EXPECT_EQ(arguments.afterProgram, after);
    }
    // A start without even a program name still gives Qt (and QtWebEngine, which needs one) a name.
    char* none[] = {nullptr};
    const ProgramArguments nameless = splitProgramArguments(0, none);
    EXPECT_EQ(qtArguments(nameless), QStringList{QStringLiteral("zanto_vpn_desktop")});
    EXPECT_TRUE(nameless.afterProgram.isEmpty());
}

// The real program started with Qt's options for a platform plugin and a style that do not exist
// and a plugin folder of the caller's: Qt would end the start for want of that platform plugin;
// the program starts as usual.
TEST(ProgramArguments, QtsOwnOptionsOnTheCommandLineTakeNoEffect)
{
    TempFolders temp;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), temp.prefs());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.prefs() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), temp.prefs() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.prefs() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.runtime());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(temp.work());
    program.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray console;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, [&] { console += program.readAllStandardOutput(); });
    program.start(QStringLiteral(ZANTO_TEST_PROGRAM_DIR "/zanto_vpn_desktop"),
                  {QStringLiteral("-platform"), QStringLiteral("zanto-no-such-platform"), QStringLiteral("-platformpluginpath"),
                   temp.work(), QStringLiteral("-style"), QStringLiteral("zanto-no-such-style"), QStringLiteral("--webEngineArgs"),
                   QStringLiteral("--remote-debugging-port=1")});
    ASSERT_TRUE(waitUntil([&] { return console.contains("  first frame\n") || program.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(program.state(), QProcess::Running) << console.toStdString();
    program.kill();
    program.waitForFinished();
}
