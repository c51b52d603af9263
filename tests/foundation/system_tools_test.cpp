#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"
#include "foundation/process/system_tools.h"

#include "async_test.h"
#include "tunnel_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QStringList argsOf(const QJsonObject& command)
{
    QStringList out;
    for (const auto& a : command.value(QStringLiteral("args")).toArray())
        out << a.toString();
    return out;
}

TEST(SystemToolsTest, RunsTheToolByAbsolutePathWithArgumentsVerbatim)
{
    TunnelFolders f;
    f.setToolAnswer(QStringLiteral("tasklist"), "Image Name  PID\nxray.exe  42\n", 3);
    SystemTools tools(f.tools());

    // Texts a shell would split, expand or chain arrive as the same single arguments.
    const QStringList args{QStringLiteral("/FI"), QStringLiteral("PID eq 42"), QStringLiteral("a & b; c | d"),
                           QStringLiteral("$(id) `id` \"q\" 'q'"), QString()};
    const ToolResult result = runTask(tools.run(QStringLiteral("tasklist"), args));

    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, QByteArray("Image Name  PID\nxray.exe  42\n"));
    ASSERT_EQ(f.commands().size(), 1);
    EXPECT_EQ(f.commands()[0].value(QStringLiteral("tool")).toString(), QStringLiteral("tasklist"));
    EXPECT_EQ(argsOf(f.commands()[0]), args);
    // In the fixed working folder, not in this process's.
    EXPECT_NE(QDir::currentPath(), SystemTools::workingFolder());
    EXPECT_EQ(f.commands()[0].value(QStringLiteral("cwd")).toString(), SystemTools::workingFolder());
    EXPECT_EQ(SystemTools::workingFolder(), QStringLiteral("/"));
    EXPECT_EQ(tools.programPath(QStringLiteral("netsh")), QDir(f.tools()).filePath(QStringLiteral("netsh")));
    EXPECT_TRUE(waitForNoChildProcesses());
}

TEST(SystemToolsTest, FailsClosedWithoutAFolderAndForNamesThatAreNotPlainToolNames)
{
    TunnelFolders f;
    struct Case {
        const char* name;
        QString folder;
        QString tool;
    };
    const std::vector<Case> cases{
        {"folder not set", QString(), QStringLiteral("taskkill")},
        {"path separator", f.tools(), QStringLiteral("../tools/taskkill")},
        {"absolute name", f.tools(), QStringLiteral("/bin/sh")},
        {"empty name", f.tools(), QString()},
        {"missing tool", f.tools(), QStringLiteral("cmd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemTools tools(c.folder);
        // Nothing ran: the kill switch counts no command that could not be started.
        EXPECT_THROW(runTask(tools.run(c.tool, {QStringLiteral("/F")})), ToolNotStarted);
    }
    EXPECT_TRUE(f.commands().isEmpty());
}

TEST(SystemToolsTest, AToolThatDoesNotExitIsKilledAfterTheTimeout)
{
    TunnelFolders f;
    // The fake core hangs by default; installed as a tool it stands for one that never returns.
    const QString hanging = QDir(f.tools()).filePath(QStringLiteral("reg"));
    QFile::remove(hanging);
    ASSERT_TRUE(QFile::copy(TunnelFolders::fakeCoreBinary(), hanging));
    QFile(hanging).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    timings().systemToolTimeout = std::chrono::milliseconds(300);

    SystemTools tools(f.tools());
    // It ran (and may have done its work): a failure, but not one of a tool that never started.
    bool notStarted = false;
    EXPECT_THROW(
        {
            try {
                runTask(tools.run(QStringLiteral("reg"), {QStringLiteral("query")}));
            } catch (const ToolNotStarted&) {
                notStarted = true;
                throw;
            }
        },
        Exception);
    EXPECT_FALSE(notStarted);
    Timings::reset();
    EXPECT_TRUE(waitForNoChildProcesses());
}

} // namespace
