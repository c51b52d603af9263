#include "v2ray_desktop/core_process_control.h"
#include "v2ray_desktop/pid_file.h"

#include "async_test.h"
#include "tunnel_fakes.h"
#include "tunnel_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(TunnelProcessCheckTest, WindowsSideKillsWithTaskkillOnlyAfterTheIdentityCheck)
{
    TunnelFolders f;
    SystemTools tools(f.tools());
    const QDateTime written = QDateTime::currentDateTimeUtc();
    QList<std::pair<qint64, QDateTime>> asked;
    qint64 core = 4242;
    // What taskkill had run when each hold on the checked process was let go.
    QList<QStringList> ranWhenLetGo;
    auto control = makeTaskkillCoreProcessControl(tools, [&](qint64 pid, const QDateTime& startedNoLaterThan) -> std::shared_ptr<void> {
        asked << std::pair{pid, startedNoLaterThan};
        if (pid != core)
            return {};
        return std::shared_ptr<void>(new int(0), [&](void* hold) {
            delete static_cast<int*>(hold);
            ranWhenLetGo << f.commandLines();
        });
    });

    EXPECT_TRUE(runTask(control->isTunnelCore(4242, written)));
    runTask(control->kill(4242, written));
    EXPECT_EQ(f.commandLines(), QStringList{QStringLiteral("taskkill /PID 4242 /F")});
    EXPECT_EQ(asked, (QList<std::pair<qint64, QDateTime>>{{4242, written}, {4242, written}}));
    // The kill's hold lasts until taskkill has ended, so the pid cannot pass to another process.
    EXPECT_EQ(ranWhenLetGo, (QList<QStringList>{{}, {QStringLiteral("taskkill /PID 4242 /F")}}));

    // A stranger's pid is never handed to taskkill; a failed taskkill is a failure.
    EXPECT_FALSE(runTask(control->isTunnelCore(77, written)));
    EXPECT_THROW(runTask(control->kill(77, written)), Exception);
    EXPECT_FALSE(f.commandLines().contains(QStringLiteral("taskkill /PID 77 /F")));
    f.setToolAnswer(QStringLiteral("taskkill"), "", 128);
    EXPECT_THROW(runTask(control->kill(4242, written)), Exception);

    // No check at all: nothing is the core.
    auto blind = makeTaskkillCoreProcessControl(tools, nullptr);
    EXPECT_FALSE(runTask(blind->isTunnelCore(4242, written)));
}

TEST(TunnelProcessCheckTest, PidTextIsAcceptedOnlyAsAStrictDecimal)
{
    struct Row {
        QByteArray text;
        std::optional<qint64> pid;
    };
    const std::vector<Row> rows{
        {"123", 123}, {"0042", 42}, {"2147483647", 2147483647}, {"", std::nullopt}, {"0", std::nullopt},
        {"-5", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt}, {"5\n", std::nullopt}, {"5 & calc", std::nullopt},
        {"2147483648", std::nullopt}, {"99999999999", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(parsePid(row.text), row.pid);
    }
}

} // namespace
