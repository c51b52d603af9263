/*
 * Drives the core log's sessions against a real file in a temporary folder and compares its exact
 * bytes after each start and stop. A start cuts the file down to earlier complete sessions and
 * appends a start marker; a stop appends the end marker and passes the session's trimmed text to
 * the upload callback, which here collects into a list. Tests play the core by rewriting the file
 * between the two calls. A start on an open session changes nothing, so table tests stop before
 * their next row.
 */
#include "v2ray_desktop/core_log_sessions.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"
#include "tunnel_fakes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Spelled out here as literals, so a changed marker in the class shows up as a failing byte
// comparison.
const QByteArray S = "=== CONNECTION START ===";
const QByteArray E = "=== CONNECTION END ===";

class TunnelLogSessionsTest : public ::testing::Test {
protected:
    QString path() const { return folders.file(privateName(QStringLiteral("xray.log"))); }
    // The "<missing>" answer tells an absent file from an empty one, which the test of the
    // uncreated log depends on.
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QByteArray& b) const { folders.write(path(), b); }

    TempFolders folders;
    LogCapture log;
    QStringList sent;
    // Declared last because it is built from the log member and its callbacks reach into the
    // fixture; it is also destroyed first.
    CoreLogSessions sessions{log.log, {[this] { return path(); }, [this](const QString& t) { sent << t; }}};
};

TEST_F(TunnelLogSessionsTest, StartKeepsTheLastTwoCompleteSessionsAndAppendsTheStartMarker)
{
    const QByteArray one = S + "\na\n" + E;
    const QByteArray two = S + "\nb é\n" + E;
    const QByteArray three = S + "\nc\n" + E;
    struct Row {
        const char* name;
        QByteArray before;
        QByteArray kept;
    };
    // Only a start marker with its end counts as a session. In the unfinished row the third start
    // has no end, so the two sessions before it are kept and the crashed text is dropped.
    const std::vector<Row> rows{
        {"no session", "core output of an earlier version\n", ""},
        {"one session", "head\n\n" + one + "\n", one},
        {"two sessions", "\n" + one + "\n\n" + two + "\n", one + "\n\n" + two},
        {"three sessions", "\n" + one + "\n\n" + two + "\n\n" + three + "\n", two + "\n\n" + three},
        {"unfinished last session", "\n" + one + "\n\n" + two + "\n\n" + S + "\ncrashed before its end\n", one + "\n\n" + two},
        {"white space only", "\n" + S + "\n \n" + E + "\n", S + "\n \n" + E},
        {"empty file", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write(row.before);
        runTask(sessions.startLoggingSession());
        EXPECT_TRUE(sessions.isOpen());
        // For one earlier session the file becomes that session, a newline, then the new start
        // marker on its own line; with none kept it begins with the bare newline.
        EXPECT_EQ(bytes(), row.kept + "\n" + S + "\n");
        runTask(sessions.stopLoggingSession());
    }
}

TEST_F(TunnelLogSessionsTest, TheLogAndItsFolderAreReadableByTheirOwnerOnlyAfterEveryStart)
{
    // The cut is a replacing save, whose temporary copy is made in the log's folder.
    const QString folder = folders.file(kPrivateFolderName);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug logging" : "cut");
        write("core output\n");
        // Both modes are loosened first, so the 0700 and 0600 below can only come from the start
        // itself.
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        sessions.isDebugLogging = debug;
        runTask(sessions.startLoggingSession());
        EXPECT_EQ(posixMode(folder), 0700);
        EXPECT_EQ(posixMode(path()), 0600);
        runTask(sessions.stopLoggingSession());
    }
}

TEST_F(TunnelLogSessionsTest, AFolderThatCannotBeMadeOwnerOnlyClosesTheSessionUntouched)
{
    write("core output\n");
    AppendOnlyFolder locked(folders.file(kPrivateFolderName));
    if (!locked.ok())
        GTEST_SKIP() << "no append-only folders here";
    runTask(sessions.startLoggingSession());
    EXPECT_FALSE(sessions.isOpen());
    // The unchanged bytes show that the start gives up before cutting the file or adding a marker.
    EXPECT_EQ(bytes(), "core output\n");
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().startsWith(QStringLiteral("v2ray_cubit startLoggingSession "))) << log.messages().last().toStdString();
}

TEST_F(TunnelLogSessionsTest, DebugLoggingKeepsEverythingAndAMissingFileIsNotCreated)
{
    sessions.isDebugLogging = true;
    write("raw\n" + S + "\nx\n" + E + "\nmore raw\n");
    runTask(sessions.startLoggingSession());
    EXPECT_EQ(bytes(), "raw\n" + S + "\nx\n" + E + "\nmore raw\n\n" + S + "\n");
    runTask(sessions.stopLoggingSession());

    QFile::remove(path());
    // The session opens although there is no file, and neither the start nor the stop creates one.
    runTask(sessions.startLoggingSession());
    EXPECT_TRUE(sessions.isOpen());
    EXPECT_EQ(bytes(), "<missing>");
    runTask(sessions.stopLoggingSession());
    EXPECT_EQ(bytes(), "<missing>");
    // Covers both stops: the first session was blank, the second had no file to read.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(TunnelLogSessionsTest, AnOpenSessionIsKeptAcrossARestart)
{
    write("");
    runTask(sessions.startLoggingSession());
    // Rewrites the file as its present content plus a line, standing in for a core that appends.
    write(bytes() + "first core\n");
    runTask(sessions.startLoggingSession()); // a restart: nothing is trimmed or added
    write(bytes() + "second core\n");
    runTask(sessions.stopLoggingSession());
    EXPECT_EQ(bytes(), "\n" + S + "\nfirst core\nsecond core\n" + E + "\n");
    EXPECT_EQ(sent, QStringList{QStringLiteral("first core\nsecond core")});
}

TEST_F(TunnelLogSessionsTest, StopUploadsOnlyTheLastSessionAndNothingThatIsBlank)
{
    struct Row {
        const char* name;
        QByteArray sessionText;
        QStringList uploaded;
    };
    const std::vector<Row> rows{
        {"text", "  line 1\nline 2 ü\n\n", {QStringLiteral("line 1\nline 2 ü")}},
        {"white space only", " \n\t\n", {}},
        {"nothing", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sent.clear();
        // An older complete session lies in the file, so an upload that took more than the last
        // one would show its text.
        write("\n" + S + "\nan older session\n" + E + "\n");
        runTask(sessions.startLoggingSession());
        write(bytes() + row.sessionText);
        runTask(sessions.stopLoggingSession());
        EXPECT_FALSE(sessions.isOpen());
        // Trimming applies to the upload only; the file keeps the session's white space as it was
        // written.
        EXPECT_TRUE(bytes().endsWith(row.sessionText + E + "\n"));
        EXPECT_EQ(sent, row.uploaded);
    }
    // Without an open session a stop writes and sends nothing.
    const QByteArray before = bytes();
    runTask(sessions.stopLoggingSession());
    EXPECT_EQ(bytes(), before);
}

TEST_F(TunnelLogSessionsTest, TheTailIsTheLastTwoMebibytesAndTheWholeFileIsTheFallback)
{
    // The X is the first of exactly kLogTailBytes bytes, so it is still in the tail; one more byte
    // at the end pushes it out, and the tail then begins with an a.
    QByteArray exact(kLogTailBytes, 'a');
    exact[0] = 'X';
    write(exact);
    EXPECT_TRUE(readLogTail(path()).startsWith(QLatin1Char('X')));
    write(exact + "b");
    EXPECT_TRUE(readLogTail(path()).startsWith(QLatin1Char('a')));
    EXPECT_EQ(readLogTail(path()).size(), kLogTailBytes);
    EXPECT_EQ(readLogTail(folders.file(QStringLiteral("missing.log"))), QString());

    // The only complete session lies before the tail: the whole file is searched for it.
    const QByteArray session = S + "\nearly\n" + E;
    // The filler alone is longer than the tail by 10 bytes. Without the search of the whole file,
    // the start would keep nothing and lose the early session.
    write("\n" + session + "\n" + QByteArray(kLogTailBytes + 10, 'z'));
    runTask(sessions.startLoggingSession());
    EXPECT_EQ(bytes(), session + "\n" + S + "\n");
}

TEST_F(TunnelLogSessionsTest, ALogFileThatCannotBeReachedClosesTheSessionAndIsLogged)
{
    // The exception from the path callback must not escape the start; it ends up in the log and
    // leaves the session closed.
    CoreLogSessions broken{log.log, {[]() -> QString { throw Exception(QStringLiteral("no program folder")); }, {}}};
    runTask(broken.startLoggingSession());
    EXPECT_FALSE(broken.isOpen());
    EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit startLoggingSession Exception: no program folder")));
}

} // namespace
