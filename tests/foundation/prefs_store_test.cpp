/*
 * Exercises the preference store against real files in temporary folders. A setter changes the
 * value in memory at once and returns a task that finishes, or throws, with the write to disk; the
 * tests look at both sides, through the getters and by parsing the file or opening a second store
 * on it. The later tests cover damaged and oversized files, taking over a former file, the shared
 * store, and a child process killed while it writes. That last test runs this same program again
 * with PrefsCrashChild.WriteLoop as its one test.
 */
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Carries the path of the store's file to the child process. It is unset in an ordinary run, which
// makes the child test skip itself.
const char* kChildFileVar = "ZANTO_PREFS_CHILD_FILE";

struct PrefsFixture : ::testing::Test {
    TempFolders temp;
    QString path() const { return QDir(temp.prefs()).filePath(QStringLiteral("preferences.json")); }
};

// A large text that names its own number, so a file mixing two writes shows.
QString blobFor(qint64 n) { return QString(2 * 1024 * 1024, QChar(u'a' + int(n % 26))) + QLatin1Char(':') + QString::number(n); }
// Reads the number after the last colon, so the blob for 3, a run of 'd' ending in ":3", gives 3.
// An empty text gives 0.
qint64 blobNumber(const QString& blob) { return blob.section(QLatin1Char(':'), -1).toLongLong(); }

// Reads the file without going through the store. A missing file and one that is not a whole JSON
// object both give nullopt.
std::optional<QJsonObject> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

TEST_F(PrefsFixture, TypedReadsGiveTheValueNothingOrATypeError)
{
    // The value of i is 2^53, which must come back exact and not rounded on its way through a
    // floating-point number.
    temp.write(path(), R"({"b": true, "i": 9007199254740992, "half": 1.5, "s": "текст", "l": ["x", "y"],
                          "mixed": ["x", 1], "n": null})");
    auto store = PreferenceStore::open(path());

    struct Row {
        const char* name;
        std::function<void()> read;
    };
    EXPECT_EQ(store->getBool("b"), true);
    EXPECT_EQ(store->getInt("i"), Q_INT64_C(9007199254740992));
    EXPECT_EQ(store->getString("s"), QStringLiteral("текст"));
    EXPECT_EQ(store->getStringList("l"), (QStringList{"x", "y"}));
    EXPECT_EQ(store->getString("absent"), std::nullopt);
    EXPECT_EQ(store->getStringList("absent"), std::nullopt);

    // A key that is present with the wrong type throws, while an absent key gave nullopt above. A
    // stored null counts as present, so it throws too.
    const std::vector<Row> mismatches = {
        {"int as text", [&] { (void)store->getString("i"); }},
        {"text as int", [&] { (void)store->getInt("s"); }},
        {"bool as int", [&] { (void)store->getInt("b"); }},
        {"fraction as int", [&] { (void)store->getInt("half"); }},
        {"text as bool", [&] { (void)store->getBool("s"); }},
        {"text as list", [&] { (void)store->getStringList("s"); }},
        {"list with a number", [&] { (void)store->getStringList("mixed"); }},
        {"list as text", [&] { (void)store->getString("l"); }},
        {"null as text", [&] { (void)store->getString("n"); }},
    };
    for (const Row& row : mismatches) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(row.read(), TypeError);
    }
}

TEST_F(PrefsFixture, WritesSurviveReopeningTheStore)
{
    {
        auto store = PreferenceStore::open(path());
        runTask(store->setBool("flag", false));
        runTask(store->setInt("stamp", Q_INT64_C(1767225600123)));
        runTask(store->setString("id", QStringLiteral("abc_def")));
        runTask(store->setStringList("domains", {QStringLiteral("https://a.example"), QString()}));
        runTask(store->setString("gone", QStringLiteral("x")));
        runTask(store->remove("gone"));
    }
    auto reopened = PreferenceStore::open(path());
    EXPECT_EQ(reopened->getBool("flag"), false);
    EXPECT_EQ(reopened->getInt("stamp"), Q_INT64_C(1767225600123));
    EXPECT_EQ(reopened->getString("id"), QStringLiteral("abc_def"));
    EXPECT_EQ(reopened->getStringList("domains"), (QStringList{QStringLiteral("https://a.example"), QString()}));
    EXPECT_FALSE(reopened->contains("gone"));
    // Keeps just the group and other bits of the permissions; none may be set, so the file is open
    // to its owner alone.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(PrefsFixture, UnawaitedWritesAreVisibleAtOnceAndOverlappingIncrementsLoseNothing)
{
    auto store = PreferenceStore::open(path());
    // The task runs at once up to its first suspension, so each call has read and set the count
    // before the next one starts: 0 to 1, 1 to 2, 2 to 3. If the new value showed only after the
    // write, all three would read 0 and the count would end at 1.
    auto increment = [&]() -> QCoro::Task<> {
        const qint64 n = store->getInt("count").value_or(0);
        co_await store->setInt("count", n + 1);
    };
    std::vector<QCoro::Task<>> running;
    for (int i = 0; i < 3; ++i)
        running.push_back(increment());
    runDetached(store->setString("last", QStringLiteral("one")));
    runDetached(store->setString("last", QStringLiteral("two")));
    EXPECT_EQ(store->getInt("count"), 3);
    EXPECT_EQ(store->getString("last"), QStringLiteral("two"));
    runTask(whenAll(std::move(running)));
    // The two detached writes of "last" have no task to wait for here; flush() covers them before
    // the file is opened again.
    runTask(store->flush());

    EXPECT_EQ(PreferenceStore::open(path())->getInt("count"), 3);
    EXPECT_EQ(PreferenceStore::open(path())->getString("last"), QStringLiteral("two"));
}

TEST_F(PrefsFixture, AFailedWriteFailsItsTaskAndALaterWriteRecovers)
{
    // The store's folder cannot be created: its parent is a plain file.
    const QString blocker = QDir(temp.prefs()).filePath(QStringLiteral("blocker"));
    temp.write(blocker, "x");
    auto store = PreferenceStore::open(QDir(blocker).filePath(QStringLiteral("preferences.json")));
    EXPECT_THROW(runTask(store->setInt("n", 1)), Exception);
    // The failed write does not roll back the value in memory.
    EXPECT_EQ(store->getInt("n"), 1);
    // Waiting again for what that write covered, or setting the same value, is no success either.
    EXPECT_THROW(runTask(store->flush()), Exception);
    EXPECT_THROW(runTask(store->setInt("n", 1)), Exception);

    QFile::remove(blocker);
    // Setting m also brings n to the disk, although the write of n had failed: what is written is
    // the whole set of values, not one change.
    runTask(store->setInt("m", 2));
    const auto onDisk = readFile(store->filePath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->value("n").toInteger(), 1);
    EXPECT_EQ(onDisk->value("m").toInteger(), 2);
}

// The end of the event loop writes what the write loop has not written yet: a change made while
// a write runs is on disk when exec() returns, without another turn of the loop.
TEST_F(PrefsFixture, TheEndOfTheEventLoopWritesWhatIsPending)
{
    auto store = PreferenceStore::open(path());
    for (qint64 n = 1; n <= 3; ++n)
        runDetached(store->setString(QStringLiteral("blob"), blobFor(n)), QStringLiteral("test write"));
    runDetached(store->setBool(QStringLiteral("last"), true), QStringLiteral("test write"));
    // Queued, because a quit() called before exec() has no effect. The loop therefore ends almost
    // as soon as it starts, with large writes still waiting.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    const auto onDisk = readFile(path());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(blobNumber(onDisk->value(QStringLiteral("blob")).toString()), 3);
    EXPECT_EQ(onDisk->value(QStringLiteral("last")).toBool(), true);
}

TEST_F(PrefsFixture, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty)
{
    // JSON cut off in the middle, as a half-written file would be.
    temp.write(path(), "{\"account_id\": \"abc\", ");
    auto store = PreferenceStore::open(path());
    EXPECT_TRUE(store->keys().isEmpty());
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral(".unreadable")));
    runTask(store->setString("device_id", QStringLiteral("d")));
    EXPECT_EQ(PreferenceStore::open(path())->getString("device_id"), QStringLiteral("d"));
}

// A load reads no more than the limit allows: a file one byte past it is unreadable even when
// what the limit covers is a whole JSON object.
TEST_F(PrefsFixture, AFileLargerThanTheLimitIsUnreadable)
{
    const QByteArray object = R"({"device_id": "d"})";
    struct Row {
        const char* name;
        qint64 size;
        bool loads;
    };
    for (const Row& row : {Row{"at the limit", PreferenceStore::kMaxFileBytes, true},
                           Row{"one byte past it", PreferenceStore::kMaxFileBytes + 1, false}}) {
        SCOPED_TRACE(row.name);
        QFile::remove(path() + QStringLiteral(".unreadable"));
        // Trailing spaces are valid JSON, so both rows hold the same readable object and differ by
        // one byte in size.
        temp.write(path(), object + QByteArray(row.size - object.size(), ' '));
        auto store = PreferenceStore::open(path());
        EXPECT_EQ(store->getString("device_id"), row.loads ? std::optional<QString>(QStringLiteral("d")) : std::nullopt);
        EXPECT_EQ(QFile::exists(path() + QStringLiteral(".unreadable")), !row.loads);
    }
}

// The file of an earlier version, in a folder that is not the store's: read once, never changed.
struct FormerFileFixture : PrefsFixture {
    QString former() const { return QDir(temp.work()).filePath(QStringLiteral("preferences.json")); }
    // Lists hidden entries too, so a temporary, lock or set-aside file left beside the former file
    // would show up.
    QStringList formerFolder() const { return QDir(temp.work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    QByteArray formerBytes() const
    {
        QFile f(former());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FormerFileFixture, IsTakenOverOnceAndLaterChangesToItAreIgnored)
{
    // The third value is text where a boolean is expected: the takeover copies it as it is, and
    // the error comes when it is read.
    temp.write(former(), R"({"account_id": "abc", "vpn_connect_count": 4, "is_kill_switch_enabled": "yes"})");
    {
        auto store = PreferenceStore::open(path(), former());
        EXPECT_EQ(store->getString("account_id"), QStringLiteral("abc"));
        EXPECT_EQ(store->getInt("vpn_connect_count"), 4);
        // Its values are checked as every read checks them.
        EXPECT_THROW((void)store->getBool("is_kill_switch_enabled"), TypeError);
    }
    ASSERT_TRUE(readFile(path())) << "the store's own file is written at once";
    EXPECT_EQ(readFile(path())->value("account_id").toString(), QStringLiteral("abc"));

    temp.write(former(), R"({"account_id": "planted later"})");
    auto again = PreferenceStore::open(path(), former());
    EXPECT_EQ(again->getString("account_id"), QStringLiteral("abc"));
    runTask(again->setInt("vpn_connect_count", 5));
    EXPECT_EQ(formerBytes(), QByteArray(R"({"account_id": "planted later"})"));
    EXPECT_EQ(formerFolder(), QStringList{QStringLiteral("preferences.json")});
}

TEST_F(FormerFileFixture, AnUnreadableOneIsLeftAsItIsAndTheStoreStartsEmpty)
{
    const QByteArray object = R"({"account_id": "abc"})";
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    // The second row is past the limit by the length of the object, yet it would parse if it were
    // read whole.
    for (const Row& row : {Row{"not JSON", "{\"account_id\": \"abc\", "},
                           Row{"too large", object + QByteArray(PreferenceStore::kMaxFileBytes, ' ')}}) {
        SCOPED_TRACE(row.name);
        // Without this the second row would find the store's own file from the first one and not
        // look at the former file.
        QFile::remove(path());
        temp.write(former(), row.bytes);
        auto store = PreferenceStore::open(path(), former());
        EXPECT_TRUE(store->keys().isEmpty());
        EXPECT_TRUE(formerBytes() == row.bytes) << "the former file changed";
        EXPECT_EQ(formerFolder(), QStringList{QStringLiteral("preferences.json")}) << "something was made or moved beside it";
        // Its own file exists from now on: the former one is not read again.
        EXPECT_EQ(readFile(path()), QJsonObject{});
    }
}

TEST_F(PrefsFixture, FetchReturnsOneProcessWideStore)
{
    PreferenceStore::setShared(PreferenceStore::open(path()));
    auto a = runTask(PreferenceStore::fetch());
    auto b = runTask(PreferenceStore::fetch());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->filePath(), path());
    // The shared store outlives the test unless it is cleared, and its file lies in this test's
    // temporary folder.
    PreferenceStore::setShared(nullptr);
}

// The child side of the crash test: rewrites the store with large values until it is killed.
TEST(PrefsCrashChild, WriteLoop)
{
    const QString file = qEnvironmentVariable(kChildFileVar);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of KillDuringWritesLeavesACompleteFile";
    auto store = PreferenceStore::open(file);
    // Goes on from the number on disk, so the numbers keep rising over the rounds of the parent
    // test. The blob is set before n: a write that falls between the two holds a blob newer than
    // n, and none holds an older one.
    for (qint64 n = store->getInt("n").value_or(0) + 1;; ++n) {
        runDetached(store->setString("blob", blobFor(n)));
        runTask(store->setInt("n", n));
    }
}

TEST_F(PrefsFixture, KillDuringWritesLeavesACompleteFile)
{
    // The rounds share one file, so each later child starts from what the killed one left behind.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFileVar), path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrefsCrashChild.WriteLoop")});
        ASSERT_TRUE(child.waitForStarted());

        // Zero when there is no file yet. Waiting for two more than this shows that the new child
        // itself is writing: from 7, the wait ends at 9.
        const qint64 before = readFile(path()).value_or(QJsonObject{}).value("n").toInteger();
        // The child starts a whole test program and writes 2 MB a turn: slow on a loaded machine.
        ASSERT_TRUE(waitUntil([&] { return readFile(path()).value_or(QJsonObject{}).value("n").toInteger() >= before + 2; }, 60000));
        // Kill at a random moment, or at once when the file is seen changing size: a store that
        // rewrote the file in place would be caught half-way.
        const qint64 settled = QFileInfo(path()).size();
        QElapsedTimer clock;
        clock.start();
        // Between 5 and 44 milliseconds, since bounded(40) gives 0 to 39.
        const int deadline = 5 + int(QRandomGenerator::global()->bounded(40));
        // Polls without sleeping, as a pause could miss a short change of size.
        while (clock.elapsed() < deadline && QFileInfo(path()).size() == settled) {
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        const auto onDisk = readFile(path());
        ASSERT_TRUE(onDisk) << "the file no longer parses";
        const qint64 n = onDisk->value("n").toInteger();
        EXPECT_GE(n, before + 2);
        const QString blob = onDisk->value("blob").toString();
        // Rebuilds the blob from the number at its end and compares the whole text; a beginning
        // from one write with the end of another would not match.
        EXPECT_TRUE(blob == blobFor(blobNumber(blob))) << "the file mixes two writes";
        // Equal when the last write came after setInt(), smaller when it fell between setString()
        // and setInt().
        EXPECT_LE(n, blobNumber(blob));
        EXPECT_EQ(PreferenceStore::open(path())->getInt("n"), n);
    }
}
