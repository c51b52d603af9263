#include "v2ray_desktop/core_process_control.h"
#include "v2ray_desktop/pid_file.h"

#include "async_test.h"
#include "tunnel_fakes.h"
#include "tunnel_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(TunnelProcessCheckTest, TasklistAnswerMustNameTheCoreImageWithThatPid)
{
    struct Row {
        const char* name;
        QByteArray csv;
        bool listed;
    };
    const std::vector<Row> rows{
        {"the core", "\"xray.exe\",\"4242\",\"Services\",\"0\",\"12,345 K\"\r\n", true},
        {"image name in capitals", "\"XRAY.EXE\",\"4242\",\"Console\",\"1\",\"9 K\"\r\n", true},
        {"no task", "INFO: No tasks are running which match the specified criteria.\r\n", false},
        {"another image with that pid", "\"notepad.exe\",\"4242\",\"Console\",\"1\",\"9 K\"\r\n", false},
        {"the pid only inside another field", "\"xray.exe\",\"14242\",\"Console\",\"1\",\"4242 K\"\r\n", false},
        {"image name containing the core's", "\"xray.exe.bak\",\"4242\",\"Console\",\"1\",\"9 K\"\r\n", false},
        {"empty", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tasklistListsProcess(row.csv, 4242, QStringLiteral("xray.exe")), row.listed);
    }
}

TEST(TunnelProcessCheckTest, WindowsSideChecksWithTasklistBeforeTaskkill)
{
    TunnelFolders f;
    SystemTools tools(f.tools());
    auto control = makeTasklistCoreProcessControl(tools, QStringLiteral("xray.exe"));

    f.setToolAnswer(QStringLiteral("tasklist"), "\"xray.exe\",\"4242\",\"Console\",\"1\",\"9 K\"\r\n");
    EXPECT_TRUE(runTask(control->isTunnelCore(4242)));
    runTask(control->kill(4242));
    EXPECT_EQ(f.commandLines(), (QStringList{QStringLiteral("tasklist /FI PID eq 4242 /FO CSV /NH"),
                                             QStringLiteral("tasklist /FI PID eq 4242 /FO CSV /NH"),
                                             QStringLiteral("taskkill /PID 4242 /F")}));

    // A stranger's pid is never handed to taskkill; a failed taskkill is a failure.
    f.setToolAnswer(QStringLiteral("tasklist"), "\"svchost.exe\",\"77\",\"Services\",\"0\",\"9 K\"\r\n");
    EXPECT_FALSE(runTask(control->isTunnelCore(77)));
    EXPECT_THROW(runTask(control->kill(77)), Exception);
    EXPECT_FALSE(f.commandLines().contains(QStringLiteral("taskkill /PID 77 /F")));
    f.setToolAnswer(QStringLiteral("tasklist"), "\"xray.exe\",\"4242\",\"Console\",\"1\",\"9 K\"\r\n");
    f.setToolAnswer(QStringLiteral("taskkill"), "", 128);
    EXPECT_THROW(runTask(control->kill(4242)), Exception);

    // No tool folder: nothing runs, the answer is no.
    SystemTools unset;
    auto closed = makeTasklistCoreProcessControl(unset, QStringLiteral("xray.exe"));
    EXPECT_FALSE(runTask(closed->isTunnelCore(4242)));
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
