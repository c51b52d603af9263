/*
 * Runs jobs through a SqliteConnection on files in a temporary folder and checks what callers rely
 * on: issue order, rollback when a transaction throws, bound values, a retry after a failed open
 * and one shared connection per file. Jobs are lambdas given to run or transaction, and runTask
 * brings their result or exception back to the test. The last test uses SqliteDatabase and
 * SqliteTransaction directly, in memory.
 */
#include "foundation/sqlite/sqlite_connection.h"

#include "foundation/core/async.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct SqliteConnectionTest : ::testing::Test {
    TempFolders folders;
    QString path() const { return QDir(folders.work()).filePath(QStringLiteral("test.db")); }
};

// The connection is taken by reference and used inside a coroutine, so it must outlive the task.
// UNIQUE on n is what lets a later insert fail on purpose.
QCoro::Task<> createNumbers(SqliteConnection& db)
{
    co_await db.run([](SqliteDatabase& d) { d.execute(QStringLiteral("CREATE TABLE numbers (n INTEGER UNIQUE, label TEXT)")); });
}

int count(SqliteConnection& db)
{
    return runTask(db.run([](SqliteDatabase& d) {
        return d.select(QStringLiteral("SELECT COUNT(*) AS c FROM numbers")).first().value(QStringLiteral("c")).toInt();
    }));
}

TEST_F(SqliteConnectionTest, OperationsIssuedWithoutAwaitingRunAndCompleteInIssueOrder)
{
    SqliteConnection db(path());
    std::vector<int> ranOn;      // touched only by the worker
    std::vector<int> completed;  // touched only by this thread
    std::vector<int> seenCounts;

    // Not awaited, yet the inserts below need the table: the test passes only if the job issued
    // first also runs first.
    runDetached(createNumbers(db));
    for (int i = 0; i < 50; ++i) {
        // The lambda captures nothing and takes all it needs as parameters: those live in the
        // coroutine's frame, while the lambda object is gone at the end of this statement, before
        // the coroutine has finished.
        [](SqliteConnection& c, int i, std::vector<int>& ran, std::vector<int>& done, std::vector<int>& seen) -> QCoro::Task<> {
            const int rows = co_await c.run([i, &ran](SqliteDatabase& d) {
                ran.push_back(i);
                d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (?)"), {i});
                return int(d.select(QStringLiteral("SELECT n FROM numbers")).size());
            });
            done.push_back(i);
            seen.push_back(rows);
        }(db, i, ranOn, completed, seenCounts);
    }
    // Both result vectors are filled with no suspension in between, so 50 completions mean 50
    // counts too. The loop below indexes up to seenCounts[49], so a timeout has to end the test
    // here.
    ASSERT_TRUE(waitUntil([&] { return completed.size() == 50; }));

    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[i] = i;
    EXPECT_EQ(ranOn, expected);
    EXPECT_EQ(completed, expected);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seenCounts[i], i + 1) << "operation " << i << " must see every earlier insert";
}

TEST_F(SqliteConnectionTest, ThrowInsideTransactionRollsBackAndReachesTheCaller)
{
    SqliteConnection db(path());
    runTask(createNumbers(db));
    runTask(db.run([](SqliteDatabase& d) { d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (1)")); }));

    struct Case {
        const char* name;
        std::function<void(SqliteDatabase&)> body;
        QString expectedText;
    };
    const std::vector<Case> cases{
        {"own exception after a write",
         [](SqliteDatabase& d) {
             d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (2)"));
             throw Exception(QStringLiteral("stop"));
         },
         QStringLiteral("Exception: stop")},
        {"failing statement after a write",
         [](SqliteDatabase& d) {
             d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (3)"));
             d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (1)")); // UNIQUE violated
         },
         QStringLiteral("UNIQUE constraint failed: numbers.n (code 19)")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            runTask(db.transaction(row.body));
            ADD_FAILURE() << "the transaction must fail";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), row.expectedText);
        }
        // Only the seeded row with n = 1 may remain. Each case first inserts 2 or 3 successfully,
        // so without a rollback the count would be 2.
        EXPECT_EQ(count(db), 1);
    }

    // The connection is usable afterwards, and a transaction that returns commits.
    const int added = runTask(db.transaction([](SqliteDatabase& d) {
        d.execute(QStringLiteral("INSERT INTO numbers (n) VALUES (4)"));
        return d.changes();
    }));
    EXPECT_EQ(added, 1);
    // The seeded row and the one just committed, n = 1 and n = 4.
    EXPECT_EQ(count(db), 2);
}

TEST_F(SqliteConnectionTest, ValuesAreBoundNeverPastedIntoTheStatement)
{
    SqliteConnection db(path());
    runTask(createNumbers(db));
    // Pasted between quotes, this text would close the string and drop the table; as a bound value
    // it must come back unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE numbers; --");
    const QList<SqlRow> rows = runTask(db.run([hostile](SqliteDatabase& d) {
        d.execute(QStringLiteral("INSERT INTO numbers (n, label) VALUES (?, ?)"), {7, hostile});
        d.execute(QStringLiteral("INSERT INTO numbers (n, label) VALUES (?, ?)"), {QVariant(), true});
        return d.select(QStringLiteral("SELECT n, label FROM numbers ORDER BY rowid"));
    }));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("label")).toString(), hostile);
    EXPECT_TRUE(rows[1].value(QStringLiteral("n")).isNull());
    EXPECT_EQ(rows[1].value(QStringLiteral("label")), QVariant(qlonglong(1)));
}

TEST_F(SqliteConnectionTest, FailedOpenFailsThatJobAndTheNextJobRetries)
{
    // The folder does not exist yet, and SQLite creates a missing file but not its folder. The
    // constructor does not throw; the error reaches the first job, and the same object works once
    // the folder is there.
    const QString folder = QDir(folders.work()).filePath(QStringLiteral("later"));
    SqliteConnection db(QDir(folder).filePath(QStringLiteral("test.db")));
    EXPECT_THROW(runTask(db.run([](SqliteDatabase&) {})), SqliteOpenError);

    QDir().mkpath(folder);
    runTask(createNumbers(db));
    EXPECT_EQ(count(db), 0);
}

TEST_F(SqliteConnectionTest, SharedGivesOneConnectionPerFileWhileHeld)
{
    auto a = SqliteConnection::shared(path());
    // Another spelling of the same file, asked for while a is still held, must give the same
    // connection.
    auto b = SqliteConnection::shared(QDir(folders.work()).filePath(QStringLiteral("./test.db")));
    EXPECT_EQ(a.get(), b.get());
    auto other = SqliteConnection::shared(QDir(folders.work()).filePath(QStringLiteral("other.db")));
    EXPECT_NE(a.get(), other.get());
}

TEST(SqliteTransaction, RollsBackUnlessCommitted)
{
    SqliteDatabase db = SqliteDatabase::open(QStringLiteral(":memory:"));
    db.execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    {
        // The scope ends without a commit, so the destructor has to undo the insert.
        SqliteTransaction tx(db);
        db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('dropped')"));
    }
    {
        SqliteTransaction tx(db);
        db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('kept')"));
        tx.commit();
    }
    const QList<SqlRow> rows = db.select(QStringLiteral("SELECT v FROM t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("v")).toString(), QStringLiteral("kept"));
    EXPECT_FALSE(db.inTransaction());
}

} // namespace
