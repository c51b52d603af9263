/*
 * Checks what a log entry looks like once it has passed through the hub to its three outlets: the
 * console, the stored history and the entryAdded signal. LogCapture supplies the hub as log,
 * gathers the console lines in console and returns the messages of the history from messages().
 * The tests push entries in with debug() or log() and then compare the outlets, covering the
 * history limit, the masking of secrets, entries from a second thread and the escaping of format
 * characters.
 */
#include "foundation/logging/log_hub.h"
#include "async_test.h"
#include "log_capture.h"

#include <QThread>
#include <gtest/gtest.h>

TEST(LogHub, HistoryKeepsTheLatestEntriesAndDropsTheOldestFirst)
{
    LogCapture capture;
    // One entry more than the 1000 that are kept, so exactly "entry 1" has to fall out.
    for (int i = 1; i <= 1001; ++i)
        capture.log.debug(QStringLiteral("entry %1").arg(i));
    const QStringList kept = capture.messages();
    ASSERT_EQ(kept.size(), 1000);
    EXPECT_EQ(kept.first(), QStringLiteral("entry 2"));
    EXPECT_EQ(kept.last(), QStringLiteral("entry 1001"));
    EXPECT_EQ(capture.console.size(), 1001); // the console is not limited
}

TEST(LogHub, RegisteredSecretIsMaskedInConsoleHistoryAndListeners)
{
    LogCapture capture;
    const QString accountId = QStringLiteral("acc8f3e21d9");
    capture.log.addSecret(accountId);
    QList<LogEntry> delivered;
    QObject::connect(&capture.log, &LogHub::entryAdded, [&](const LogEntry& e) { delivered << e; });

    capture.log.debug(QStringLiteral("auth_repository login: ") + accountId);
    // Here the secret sits in error and stack, not in the message, so masking the message alone
    // would let it through.
    LogEntry failure = LogEntry::make(LogKind::error, QStringLiteral("SubscriptionInfoCubit"));
    failure.error = QStringLiteral("no subscription for ") + accountId;
    failure.stack = QStringLiteral("#0 load(") + accountId + QLatin1Char(')');
    capture.log.log(failure);

    const QString everything = capture.console.join(QString()) + capture.messages().join(QString()) +
                               capture.log.history().last().error + capture.log.history().last().stack +
                               delivered.last().error;
    EXPECT_FALSE(everything.contains(accountId)) << everything.toStdString();
    EXPECT_TRUE(capture.console.first().contains(QStringLiteral("auth_repository login: ****")));
    EXPECT_EQ(delivered.size(), 2);
}

TEST(LogHub, ASecretContainingAnotherIsMaskedWhole)
{
    LogCapture capture;
    // The shorter secret is registered first: replaced in that order, abcd_ef01 would become
    // ****_ef01 and leave its tail readable.
    capture.log.addSecret(QStringLiteral("abcd"));
    capture.log.addSecret(QStringLiteral("abcd_ef01"));
    EXPECT_EQ(capture.log.mask(QStringLiteral("id abcd_ef01 / abcd")), QStringLiteral("id **** / ****"));
}

TEST(LogHub, EntriesFromAnotherThreadJoinTheHistoryInOrder)
{
    LogCapture capture;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 3; ++i)
            capture.log.debug(QStringLiteral("worker %1").arg(i));
    }));
    worker->start();
    worker->wait();
    // The thread has ended by now, but its entries need not have reached the history yet, so the
    // size is polled.
    ASSERT_TRUE(waitUntil([&] { return capture.log.history().size() == 3; }));
    EXPECT_EQ(capture.messages(), (QStringList{QStringLiteral("worker 0"), QStringLiteral("worker 1"), QStringLiteral("worker 2")}));
}

// A text a user typed with bidirectional and other format characters in it reaches the console,
// the history and the listeners with each shown as \uXXXX; every other character, a line break
// and an emoji too, stays as it is.
TEST(LogHub, FormatCharactersAreShownEscapedEverywhere)
{
    LogCapture capture;
    QList<LogEntry> delivered;
    QObject::connect(&capture.log, &LogHub::entryAdded, [&](const LogEntry& e) { delivered << e; });
    // U+E0041 lies beyond the 16-bit range, so QString holds it as the surrogate pair db40 dc41
    // and the log shows two escapes.
    const struct {
        QString typed;
        QString logged;
    } rows[] = {
        {QString::fromUtf8("exe.\u202Etxt"), QStringLiteral("exe.\\u202etxt")},
        {QString::fromUtf8("a\u2066b\u2069c\u200Fd\u061C"), QStringLiteral("a\\u2066b\\u2069c\\u200fd\\u061c")},
        {QString::fromUtf8("zero\u200Bwidth\uFEFF"), QStringLiteral("zero\\u200bwidth\\ufeff")},
        {QString::fromUtf8("tag \U000E0041 end"), QStringLiteral("tag \\udb40\\udc41 end")},
        {QString::fromUtf8("Квесты 👍\nnext line"), QString::fromUtf8("Квесты 👍\nnext line")},
    };
    for (const auto& row : rows) {
        // Emptied so that the console check below sees this row's output alone.
        capture.console.clear();
        LogEntry entry = LogEntry::make(LogKind::httpRequest, row.typed);
        entry.error = row.typed;
        capture.log.log(entry);
        SCOPED_TRACE(row.logged.toStdString());
        EXPECT_EQ(capture.log.history().last().message, row.logged);
        EXPECT_EQ(delivered.last().error, row.logged);
        EXPECT_TRUE(capture.console.join(QString()).contains(row.logged));
    }
}
