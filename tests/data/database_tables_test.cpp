/*
 * Runs the table classes on a real database file, mostly with raw rows instead of models: the
 * schema of a fresh file, replacing and rolling back server rows, the subscription, DNS, app
 * exception and config tables, and the modes of the file and its folder. Saves are often started
 * with runDetached and followed by an awaited read, which gives the right rows only while
 * operations run in the order they were issued. Failures are set up with raw SQL or a prepared
 * folder, and the exceptions and logged lines are then compared with what callers rely on.
 */
#include "database_fixture.h"

#include "foundation/core/async.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Fills every column of the servers table except id and account_id, so a row read back can be
// compared as a whole with the one saved. Location is unique in the table: two rows with the same
// one end as a single row.
QJsonObject server(const QString& name, const QString& location, int speed = 10, bool available = true)
{
    return QJsonObject{{"name", name},
                       {"name_translations", QJsonObject{{"ru", name + QStringLiteral("-ru")}}},
                       {"location", location},
                       {"ip", QStringLiteral("10.0.0.1")},
                       {"distance", 5},
                       {"speed", speed},
                       {"server_type", QStringLiteral("premium")},
                       {"icon", QStringLiteral("aWNvbg==")},
                       {"is_available", available}};
}

QStringList names(const QList<QJsonObject>& servers)
{
    QStringList out;
    for (const QJsonObject& s : servers)
        out << s.value("name").toString();
    // Sorted so that the comparisons do not depend on the order in which rows are read.
    out.sort();
    return out;
}

using DatabaseTables = DatabaseFixture;

TEST_F(DatabaseTables, FreshFileCreatesEveryTableWithItsColumnsInOrder)
{
    AppTables tables(logs.log, program);
    // Only the last table's task is awaited. That is enough because the other four creations were
    // issued before it.
    runTask(tables.createAll());

    const QStringList appColumns{"id", "name", "exe", "outbound", "icon"};
    const std::vector<std::pair<QString, QStringList>> expected{
        {"servers", {"id", "account_id", "name", "name_translations", "location", "server_type", "ip", "distance",
                     "speed", "icon", "is_available"}},
        {"subscription_info", {"account_id", "id", "status", "exp_date", "email", "plan", "verified", "accepted_tos",
                               "referer", "recurring", "last_update", "applied_promocode", "quests"}},
        {"servers_config", {"server_name", "config"}},
        {"dns_custom_servers", {"id", "title", "server_list"}},
        {"app_exceptions_direct", appColumns},
        {"app_exceptions_proxy", appColumns},
    };
    for (const auto& [table, columns] : expected) {
        SCOPED_TRACE(table.toStdString());
        // The order counts too: a table upgraded from an older one has the same columns in another
        // order.
        EXPECT_EQ(columnsOf(table), columns);
    }
    // The UNIQUE column already gives an index, so no extra one is made.
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='servers'", "name"),
              QStringList{"sqlite_autoindex_servers_1"});
    EXPECT_TRUE(runTask(tables.servers.checkIfTableExists("servers")));
    // The whole text must be taken as one table name. Pasted into the statement, its quotes would
    // add a condition that is true for every row, and the answer would be true.
    EXPECT_FALSE(runTask(tables.servers.checkIfTableExists("servers' OR '1'='1")));
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

TEST_F(DatabaseTables, TheFileFollowsTheProgramFolderNotTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folders.work());
    {
        // The block ends the table object before the directory is restored. A path resolved
        // against the working directory would leave a "databases" folder in the work folder, which
        // the last check would find.
        ServersConfigDatabase configs(logs.log, program);
        runTask(configs.createServerConfigTable());
        runTask(configs.saveServerConfig("de-1", "{}"));
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QFile::exists(QDir(program).filePath("databases/app_database.db")));
    EXPECT_TRUE(QDir(folders.work()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(DatabaseTables, SaveServersReplacesOnlyThatUsersRowsAndLocationsMove)
{
    SubscriptionServersDatabase db(logs.log, program);
    runDetached(db.createServersTable());
    runDetached(db.saveServerRows("A", {server("a1", "de"), server("a2", "nl"), server("a3", "fi")}));
    runDetached(db.saveServerRows("B", {server("b1", "us")}));
    // A's new list: one server moves to B's location, and two servers share one location.
    runTask(db.saveServerRows("A", {server("a4", "fr"), server("a5", "se"), server("a6", "se")}));
    // Traced by location: A's second list leaves a4 on fr and a6 on se, since a6 takes se from a5.
    // B's list then replaces b1 with b2 on us, and b3 takes fr from a4. A keeps a6 alone, B has b2
    // and b3.
    runTask(db.saveServerRows("B", {server("b2", "us"), server("b3", "fr")}));

    EXPECT_EQ(names(runTask(db.getCachedServerRows("A"))), (QStringList{"a6"}));
    EXPECT_EQ(names(runTask(db.getCachedServerRows("B"))), (QStringList{"b2", "b3"}));
    EXPECT_TRUE(runTask(db.getCachedServerRows("nobody")).isEmpty());

    const QJsonObject row = runTask(db.getCachedServerRows("A")).first();
    // Equality of the whole object also shows that neither id nor account_id is handed out with
    // the row.
    EXPECT_EQ(row, server("a6", "se")) << QJsonDocument(row).toJson().toStdString();
}

TEST_F(DatabaseTables, SaveServersThatFailsHalfwayKeepsTheOldRowsAndLogs)
{
    SubscriptionServersDatabase db(logs.log, program);
    runTask(db.createServersTable());
    runTask(db.saveServerRows("A", {server("old1", "de"), server("old2", "nl")}));
    // Refuses just the row named "bad", so the save fails after the old rows were to be replaced
    // and new1 was accepted.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON servers WHEN NEW.name = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");

    EXPECT_THROW(runTask(db.saveServerRows("A", {server("new1", "fr"), server("bad", "se"), server("new3", "fi")})),
                 SqliteError);
    // Both old rows are there and new1 is not: removing the old list and inserting the new one
    // take effect together or not at all.
    EXPECT_EQ(names(runTask(db.getCachedServerRows("A"))), (QStringList{"old1", "old2"}));
    // The log line says saveServers although saveServerRows was called. Code 19 is SQLite's
    // constraint error, which RAISE(ABORT) produces.
    EXPECT_EQ(errorLines(), QStringList{"SQL ERROR saveServers: refused by trigger (code 19)"});
}

TEST_F(DatabaseTables, ReadIssuedRightAfterAnUnawaitedSaveSeesTheWholeList)
{
    SubscriptionServersDatabase db(logs.log, program);
    runDetached(db.createServersTable());
    QList<QJsonObject> list;
    // Each row needs its own location, loc0 to loc199; rows sharing one would replace each other
    // and the count would fall below 200.
    for (int i = 0; i < 200; ++i)
        list << server(QStringLiteral("s%1").arg(i), QStringLiteral("loc%1").arg(i));
    runDetached(db.saveServerRows("A", list));
    EXPECT_EQ(runTask(db.getCachedServerRows("A")).size(), 200);
}

TEST_F(DatabaseTables, SubscriptionRowsRoundTrip)
{
    SubscriptionInfoDatabase db(logs.log, program);
    runDetached(db.createSubscriptionInfoTable());

    // Filled by position, in the order of the table's columns after account_id. The quests go in
    // as JSON text and come back as an object.
    SubscriptionInfoRow full{7, "active", 1'900'000'000, "a@b.c", QJsonObject{{"callback", "premium365days"}},
                             true, true, "ref", false, 1'800'000'000, true, QStringLiteral(R"({"roll_available":true})")};
    SubscriptionInfoRow bare;
    bare.id = 8;
    bare.status = "expired";
    // A JSON null plan must come back as null, not as an empty object.
    bare.plan = QJsonValue::Null;
    runDetached(db.saveSubscriptionRow("full", full));
    runDetached(db.saveSubscriptionRow("bare", bare));

    const auto a = runTask(db.getCachedSubscriptionInfo("full"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value("id").toInteger(), 7);
    EXPECT_EQ(a->value("exp_date").toInteger(), 1'900'000'000);
    EXPECT_EQ(a->value("last_update").toInteger(), 1'800'000'000);
    EXPECT_EQ(a->value("plan").toObject().value("callback").toString(), "premium365days");
    EXPECT_EQ(a->value("quests").toObject(), (QJsonObject{{"roll_available", true}}));
    // Compared as JSON values, so a flag that came back as the number 1 would not equal true.
    for (const char* flag : {"verified", "accepted_tos", "applied_promocode"})
        EXPECT_EQ(a->value(flag), QJsonValue(true)) << flag;
    EXPECT_EQ(a->value("recurring"), QJsonValue(false));

    const auto b = runTask(db.getCachedSubscriptionInfo("bare"));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->value("plan").isNull());
    EXPECT_TRUE(b->value("quests").isNull());
    // A flag that was not set reads false, while quests that were not set read null.
    EXPECT_EQ(b->value("applied_promocode"), QJsonValue(false));

    // An account without a row gives no value and logs nothing, which tells it from the failed
    // read below.
    EXPECT_FALSE(runTask(db.getCachedSubscriptionInfo("unknown")));
    EXPECT_TRUE(errorLines().isEmpty());

    // A table that cannot be read gives no value and a log line, never a failure.
    sql("DROP TABLE subscription_info");
    // The table is there again but without its columns, so the statement fails on a missing column
    // and not on a missing table.
    sql("CREATE TABLE subscription_info (account_id TEXT)");
    EXPECT_FALSE(runTask(db.getCachedSubscriptionInfo("full")));
    ASSERT_FALSE(errorLines().isEmpty());
    EXPECT_TRUE(errorLines().last().startsWith("SQL ERROR getCachedSubscriptionInfo: no such column"))
        << errorLines().last().toStdString();
}

TEST_F(DatabaseTables, CustomDnsEntries)
{
    DnsCustomServersDatabase db(logs.log, program);
    runDetached(db.createDnsServersTable());
    const qint64 first = runTask(db.saveCustomDnsServer("Home", "https://dns.home/dns-query"));
    const qint64 second = runTask(db.saveCustomDnsServer("Office", "1.1.1.1"));
    EXPECT_GT(second, first);

    // No row has this id. The removal still completes and must leave both entries in place.
    runTask(db.removeCustomDnsServer(second + 100));
    runTask(db.removeCustomDnsServer(first));
    const QList<CustomDnsRow> rows = runTask(db.getCustomDnsRows());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, second);
    EXPECT_EQ(rows[0].title, "Office");
    EXPECT_EQ(rows[0].servers, QStringList{"1.1.1.1"});
}

TEST_F(DatabaseTables, ApplicationExceptionsPerOutboundKind)
{
    AppExceptionsDatabase db(logs.log, program);
    runTask(db.createAppExceptionsTable());
    const QJsonObject app{{"name", "Browser"}, {"exe", "browser.exe"}, {"outbound", "direct"}, {"icon", "aWNv"}};
    // The same program saved twice makes two rows: nothing in the table keeps exe unique.
    runDetached(db.saveAppRow(app, "direct"));
    runDetached(db.saveAppRow(app, "direct"));
    runDetached(db.saveAppRow(QJsonObject{{"name", "Mail"}, {"exe", "mail.exe"}, {"outbound", "proxy"}}, "proxy"));
    runDetached(db.saveAppRow(QJsonObject{{"name", "Chat"}, {"exe", "chat.exe"}, {"outbound", "other"}}, "other"));
    EXPECT_EQ(runTask(db.getSavedAppRows("direct")).size(), 2);
    EXPECT_EQ(runTask(db.getSavedAppRows("proxy")).size(), 2); // any kind but "direct" is the proxy table

    // Removal goes by exe within one kind, so a single call takes both copies away.
    runTask(db.removeAppException("browser.exe", "direct"));
    EXPECT_TRUE(runTask(db.getSavedAppRows("direct")).isEmpty());

    runDetached(db.saveAppRow(app, "direct"));
    runTask(db.clearData("direct"));
    EXPECT_TRUE(runTask(db.getSavedAppRows("direct")).isEmpty());
    // Saving after clearData shows that the table is still usable once emptied.
    runTask(db.saveAppRow(app, "direct"));
    const QList<QJsonObject> direct = runTask(db.getSavedAppRows("direct"));
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(direct[0].value("icon").toString(), "aWNv");
    // Mail and Chat are still there: neither the removal nor the clearing of "direct" touched the
    // proxy table.
    EXPECT_EQ(runTask(db.getSavedAppRows("proxy")).size(), 2);
}

TEST_F(DatabaseTables, ServerConfigs)
{
    ServersConfigDatabase db(logs.log, program);
    runDetached(db.createServerConfigTable());
    runDetached(db.saveServerConfig("de-1", R"({"a":1})"));
    // The server name is the key, so the second save replaces the first config.
    runDetached(db.saveServerConfig("de-1", R"({"a":2})"));
    EXPECT_EQ(runTask(db.getServerConfig("de-1")), std::optional<QString>(R"({"a":2})"));
    EXPECT_EQ(runTask(db.getServerConfig("missing")), std::nullopt);

    sql("DROP TABLE servers_config");
    // An unknown server gives no value, but a read that fails throws, unlike the subscription
    // read, which logs and gives no value.
    EXPECT_THROW(runTask(db.getServerConfig("de-1")), SqliteError);
    EXPECT_EQ(errorLines(), QStringList{"SQL ERROR getServerConfig: no such table: servers_config (code 1)"});
}

} // namespace

TEST_F(DatabaseTables, TheDatabaseAndItsFolderAreReadableByTheirOwnerOnly)
{
    // Also when an earlier version made them open to everyone.
    const QString file = DatabaseApp::databasePath(program);
    const QString folder = QFileInfo(file).absolutePath();
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existed" : "new");
        // Each pass starts without the folder, so the second one does not inherit the modes set by
        // the first.
        QDir(folder).removeRecursively();
        if (existed) {
            QDir().mkpath(folder);
            // SQLite takes a file of zero length as an empty database, so the prepared file can be
            // opened.
            folders.write(file, "");
            // Set with chmod, because modes given at creation depend on the umask. The second pass
            // thus starts at 0755 and 0644 and must end at 0700 and 0600.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
        DatabaseApp app(logs.log, program);
        runTask(app.database());
        EXPECT_EQ(posixMode(folder), 0700);
        EXPECT_EQ(posixMode(file), 0600);
    }
}

TEST_F(DatabaseTables, AFolderThatCannotBeMadeOwnerOnlyFailsEveryOperationAndOpensNothing)
{
    const QString file = DatabaseApp::databasePath(program);
    // An append-only folder refuses a change of its mode but still lets files be created in it.
    // The missing file at the end therefore means the opening was held back, not that it was tried
    // and failed.
    AppendOnlyFolder locked(QFileInfo(file).absolutePath());
    if (!locked.ok())
        GTEST_SKIP() << "no append-only folders here";
    DatabaseApp app(logs.log, program);
    EXPECT_THROW(runTask(app.database()), SqliteOpenError);
    // The same object is asked again: a failed opening fails the later operations too, not just
    // the first one.
    EXPECT_THROW(runTask(app.checkIfTableExists(QStringLiteral("servers"))), SqliteOpenError);
    SubscriptionServersDatabase servers(logs.log, program);
    EXPECT_THROW(runTask(servers.createServersTable()), SqliteOpenError);
    EXPECT_FALSE(QFile::exists(file)) << "the database was opened in a folder open to others";
}
