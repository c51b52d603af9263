/*
 * Runs the create methods on tables built by raw SQL with an older set of columns. The old table
 * has to exist before the create method runs, or a current one would be made and nothing upgraded.
 * Missing columns are then appended and rows kept, except servers that share a location; a servers
 * table without a location column is logged and not changed.
 */
#include "database_fixture.h"

namespace {

using DatabaseUpgrade = DatabaseFixture;

TEST_F(DatabaseUpgrade, OldServersTableGainsColumnsAndUniqueLocations)
{
    sql("CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name TEXT, location TEXT, "
        "ip TEXT, distance INTEGER, icon TEXT)");
    // Two rows share "de". A unique index cannot be built over them, so one has to go first:
    // "first", with the lower id, stays and "second" is dropped.
    for (const char* row : {"('A', 'first', 'de', '1.1.1.1', 1, 'i')", "('A', 'second', 'de', '2.2.2.2', 2, 'i')",
                            "('A', 'other', 'nl', '3.3.3.3', 3, 'i')"})
        sql(QStringLiteral("INSERT INTO servers (account_id, name, location, ip, distance, icon) VALUES ") +
            QString::fromLatin1(row));

    SubscriptionServersDatabase db(logs.log, program);
    runTask(db.createServersTable());

    // Added columns come after the old ones, so the order differs from a fresh table and rows have
    // to be read by column name.
    EXPECT_EQ(columnsOf("servers"), (QStringList{"id", "account_id", "name", "location", "ip", "distance", "icon",
                                                 "name_translations", "server_type", "speed", "is_available"}));
    EXPECT_EQ(column("SELECT name FROM servers ORDER BY rowid", "name"), (QStringList{"first", "other"}));
    // Here uniqueness comes from a named index; a fresh table has it from the column itself and
    // gets SQLite's automatic index.
    EXPECT_EQ(column("PRAGMA index_list(servers)", "name"), QStringList{"unique_location_idx"});

    // Old rows read back: no translations, speed 0, not available.
    const QList<QJsonObject> cached = runTask(db.getCachedServerRows("A"));
    ASSERT_EQ(cached.size(), 2);
    EXPECT_EQ(cached[0].value("name_translations").toObject(), QJsonObject());
    EXPECT_EQ(cached[0].value("speed").toInteger(), 0);
    EXPECT_EQ(cached[0].value("is_available"), QJsonValue(false));
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();

    // Running the creation again changes nothing.
    runTask(db.createServersTable());
    EXPECT_EQ(column("PRAGMA index_list(servers)", "name"), QStringList{"unique_location_idx"});
}

TEST_F(DatabaseUpgrade, ServersTableWithoutLocationIsLoggedAndLeftAlone)
{
    sql("CREATE TABLE servers (id INTEGER PRIMARY KEY, name TEXT)");
    SubscriptionServersDatabase db(logs.log, program);
    runTask(db.createServersTable());

    const QString failure = "Exception: Column \"location\" is missing in the servers table.";
    // The same failure is logged twice, by the step that found it and by the create method around
    // it. The task still completes, so the caller sees no exception.
    EXPECT_EQ(errorLines(), (QStringList{"SQL ERROR _ensureUniqueConstraintOnLocation: " + failure,
                                         "SQL ERROR createServersTable: " + failure}));
    EXPECT_TRUE(logs.contains("Column \"location\" does not exist."));
    EXPECT_EQ(column("PRAGMA index_list(servers)", "name"), QStringList());
}

TEST_F(DatabaseUpgrade, OldSubscriptionTableGainsColumnsAndOldRowsReadFalse)
{
    sql("CREATE TABLE subscription_info (account_id TEXT PRIMARY KEY, id INTEGER, status TEXT, exp_date INTEGER, "
        "email TEXT, plan TEXT, verified INTEGER, referer TEXT, recurring INTEGER)");
    // The plan is the text "null", which has to be read as a JSON null and not as a string.
    sql("INSERT INTO subscription_info VALUES ('A', 3, 'active', 100, 'a@b.c', 'null', 1, '', 0)");

    SubscriptionInfoDatabase db(logs.log, program);
    runTask(db.createSubscriptionInfoTable());
    // Skips the nine columns the old table was made with.
    EXPECT_EQ(columnsOf("subscription_info").mid(9),
              (QStringList{"last_update", "accepted_tos", "applied_promocode", "quests"}));

    const auto row = runTask(db.getCachedSubscriptionInfo("A"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("applied_promocode"), QJsonValue(false));
    EXPECT_EQ(row->value("accepted_tos"), QJsonValue(false));
    EXPECT_EQ(row->value("verified"), QJsonValue(true));
    EXPECT_TRUE(row->value("plan").isNull());
    // An added flag reads false in an old row, but an added time stays null, so "not known" is not
    // mistaken for zero.
    EXPECT_TRUE(row->value("last_update").isNull());
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
