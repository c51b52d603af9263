// One running program per user: this test process plays the first instance in a runtime folder
// of its own, and the real program is started as the second.

#include "host/single_instance.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Plays two starts of the program against each other in a throwaway runtime folder. The first side
// is a SingleInstance in this process, which claims the folder and then listens; the second is the
// real executable run by startSecond, another SingleInstance, or a bare QLocalSocket. Requests
// that get through are counted by way of activationRequested.
const QString kProgram = QStringLiteral(ZANTO_TEST_PROGRAM_DIR "/zanto_vpn_desktop");

struct SecondStart {
    int exitCode = -1;
    QByteArray err;
};

// Waits with waitUntil, not waitForFinished: the first instance lives in this same thread, and a
// blocking wait would keep it from handling the child's request meanwhile.
SecondStart startSecond(const TempFolders& temp, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child finds its runtime folder through this variable, so it meets the lock and socket of
    // the instance the test made on the same path.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.runtime());
    env.insert(QStringLiteral("HOME"), temp.prefs());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(temp.work());
    process.start(kProgram, arguments);
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardError()};
}

} // namespace

TEST(SingleInstance, ASecondStartAsksTheFirstOnceToComeForwardAndExitsWith0)
{
    TempFolders temp;
    SingleInstance first(temp.runtime());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    ASSERT_TRUE(first.listen());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });

    const SecondStart second = startSecond(temp, {QStringLiteral("zanto://promo?code=A1")});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The child may have ended before its request is handled here, so the test waits for the first
    // signal and only then checks the exact count.
    EXPECT_TRUE(waitUntil([&] { return requests > 0; }, 30000));
    EXPECT_EQ(requests, 1);
}

TEST(SingleInstance, ASecondStartThatReachesNoWindowEndsSilentlyWith0)
{
    TempFolders temp;
    SingleInstance first(temp.runtime());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary); // held, but not listening yet

    const SecondStart second = startSecond(temp, {});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
}

TEST(SingleInstance, TheLockIsFreeAgainWhenItsHolderIsGone)
{
    TempFolders temp;
    {
        SingleInstance first(temp.runtime());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
        SingleInstance second(temp.runtime());
        // A second object in the same process is refused too; the lock does not depend on the
        // holder being another process.
        EXPECT_EQ(second.claim(), SingleInstance::Claim::secondary);
    }
    SingleInstance next(temp.runtime());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::primary);
    EXPECT_TRUE(next.listen()); // over the socket file the earlier holder left
}

TEST(SingleInstance, OnlyTheExactRequestCounts)
{
    TempFolders temp;
    SingleInstance first(temp.runtime());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    ASSERT_TRUE(first.listen());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });

    // The first message begins like a request but carries more, the second is another word
    // altogether. Both times the peer never closes by itself, so reaching UnconnectedState means
    // the listening side hung up.
    for (const QByteArray& message : {QByteArray("activate\nzanto://link"), QByteArray("open zanto://link\n")}) {
        QLocalSocket peer;
        peer.connectToServer(temp.runtime() + QStringLiteral("/zanto-vpn-desktop.socket"));
        ASSERT_TRUE(waitUntil([&] { return peer.state() == QLocalSocket::ConnectedState; }, 30000));
        peer.write(message);
        EXPECT_TRUE(waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 30000)) << message.constData();
    }
    // The control: a proper request does count, so a total of 1 shows that the two messages before
    // it added nothing.
    SingleInstance second(temp.runtime());
    ASSERT_TRUE(second.activatePrimary());
    EXPECT_TRUE(waitUntil([&] { return requests > 0; }, 30000));
    EXPECT_EQ(requests, 1);
}
