/*
 * Caches the server list of each user id, replacing it as a whole on a save and rebuilding it on a
 * read. Models pass through JSON objects whose keys are the column names: saveServers() and
 * getCachedServers() convert, while saveServerRows() and getCachedServerRows() run the SQL. The
 * table allows one row per location, and table creation also brings older tables to that rule.
 * Reading adds missing columns first and fills some gaps left by older rows.
 */
#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include "data/datasource/local/sqlite/sql_json.h"

#include <QJsonArray>

using Self = SubscriptionServersDatabase;

SubscriptionServersDatabase::SubscriptionServersDatabase(LogHub& log, QString programFolder)
    : DatabaseApp(log, std::move(programFolder)) {}

QCoro::Task<> SubscriptionServersDatabase::createServersTable()
{
    return job(log_, [](SqliteDatabase& db, SqlLog& lines) {
        try {
            db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                      "%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, %4 TEXT, %5 TEXT, "
                                      "%6 TEXT UNIQUE, %7 TEXT, %8 TEXT, %9 INTEGER, ")
                           .arg(kTable, kId, kAccountId, kName, kNameTranslations, kLocation, kServerType, kIp,
                                kDistance) +
                       QStringLiteral("%1 INTEGER, %2 TEXT, %3 INTEGER, FOREIGN KEY(%4) REFERENCES subscription_info(%4))")
                           .arg(kSpeed, kIcon, kIsAvailable, kAccountId));
            // The columns come first and the unique index second. Both are needed only for a table
            // that already existed, since CREATE leaves such a table as it is.
            migrate(db, lines);
            ensureUniqueConstraintOnLocation(db, lines);
        } catch (...) {
            logFailure(lines, QStringLiteral("createServersTable"));
        }
    });
}

// Rows that existed before a column was added hold NULL in it; getCachedServerRows() relies on
// that when it fills in values.
void SubscriptionServersDatabase::migrate(SqliteDatabase& db, SqlLog& lines)
{
    try {
        if (!tableExists(db, kTable))
            return;
        addMissingColumns(db, kTable,
                          {{kNameTranslations, QStringLiteral("TEXT"), std::nullopt},
                           {kServerType, QStringLiteral("TEXT"), std::nullopt},
                           {kSpeed, QStringLiteral("INTEGER"), std::nullopt},
                           {kIsAvailable, QStringLiteral("INTEGER"), std::nullopt}});
    } catch (...) {
        logAndRethrow(lines, QStringLiteral("_migrateServersTable"));
    }
}

void SubscriptionServersDatabase::ensureUniqueConstraintOnLocation(SqliteDatabase& db, SqlLog& lines)
{
    try {
        // Checked first because both statements below name this column. The debug line and the
        // raised error reach the log together after the job.
        if (!columnNames(db, kTable).contains(kLocation)) {
            lines.debug(QStringLiteral("Column \"%1\" does not exist.").arg(kLocation));
            throw Exception(QStringLiteral("Column \"%1\" is missing in the %2 table.").arg(kLocation, kTable));
        }
        // The UNIQUE in the CREATE statement appears in this list as an automatic index, so a
        // table made by it returns here. Any unique index ends the check, whatever its column.
        for (const SqlRow& index : db.select(QStringLiteral("PRAGMA index_list(%1)").arg(kTable)))
            if (index.value(QStringLiteral("unique")).toLongLong() == 1)
                return;
        // Keeps the lowest rowid of each location: if rows 1 and 4 share one, row 4 goes. Rows
        // with a NULL location form a single group, so one of them stays. This must precede the
        // index, which cannot be created over duplicates.
        db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid NOT IN (SELECT MIN(rowid) FROM %1 GROUP BY %2)")
                       .arg(kTable, kLocation));
        db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(%3);")
                       .arg(kUniqueLocationIndex, kTable, kLocation));
    } catch (...) {
        logAndRethrow(lines, QStringLiteral("_ensureUniqueConstraintOnLocation"));
    }
}

QCoro::Task<> SubscriptionServersDatabase::saveServerRows(QString userId, QList<QJsonObject> servers)
{
    return job(log_, [userId, servers](SqliteDatabase& db, SqlLog& lines) {
        try {
            // The delete and the inserts share one transaction, so the old list is not given up
            // before the new one is complete. An empty list just clears the user's rows.
            SqliteTransaction tx(db);
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kAccountId), {userId});
            // Locations are unique across the table, not per user: an insert replaces a row with
            // the same location even under another account id. Within one list the last entry for
            // a location wins.
            SqliteStatement insert = db.prepare(
                QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, ")
                    .arg(kTable, kAccountId, kName, kNameTranslations, kLocation, kServerType, kIp, kSpeed, kDistance) +
                QStringLiteral("%1, %2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kIcon, kIsAvailable));
            for (const QJsonObject& server : servers) {
                // Values follow the column list of the INSERT, where speed comes before distance,
                // unlike in the CREATE statement. Translations that are missing or not an object
                // are stored as "{}".
                insert.bindAll({userId, server.value(kName).toVariant(),
                                sqljson::encode(server.value(kNameTranslations).toObject()),
                                server.value(kLocation).toVariant(), server.value(kServerType).toVariant(),
                                server.value(kIp).toVariant(), server.value(kSpeed).toVariant(),
                                server.value(kDistance).toVariant(), server.value(kIcon).toVariant(),
                                server.value(kIsAvailable).toBool() ? 1 : 0});
                insert.step();
                // SQLite refuses new bindings on a statement that has been stepped until it is
                // reset, so the next server could not be bound without this.
                insert.reset();
            }
            tx.commit();
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("saveServers"));
        }
    });
}

QCoro::Task<QList<QJsonObject>> SubscriptionServersDatabase::getCachedServerRows(QString userId)
{
    return job(log_, [userId](SqliteDatabase& db, SqlLog& lines) {
        try {
            // The SELECT below names the columns that migrate() adds and would fail on an older
            // table without them.
            migrate(db, lines);
            const QStringList columns{kName, kNameTranslations, kLocation, kServerType, kIp,
                                      kDistance, kSpeed, kIcon, kIsAvailable};
            const QList<SqlRow> rows = db.select(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), kTable, kAccountId),
                {userId});
            QList<QJsonObject> out;
            for (const SqlRow& row : rows) {
                QJsonObject server;
                // Plain copy by column name; the translations, speed and availability keys are
                // corrected afterwards and must stay below this loop.
                for (auto it = row.begin(); it != row.end(); ++it)
                    server.insert(it.key(), sqljson::value(it.value()));
                // Rows written before the translations column existed have none: an empty map.
                const QVariant translations = row.value(kNameTranslations);
                server.insert(kNameTranslations,
                              translations.isNull() ? QJsonValue(QJsonObject()) : sqljson::decode(translations));
                // Speed gets a number in place of NULL. The other plainly copied columns keep JSON
                // null.
                if (row.value(kSpeed).isNull())
                    server.insert(kSpeed, 0);
                // NULL in an upgraded row reads as false, so such a server counts as unavailable
                // until it is saved again.
                server.insert(kIsAvailable, sqljson::isTrue(row.value(kIsAvailable)));
                out << server;
            }
            return out;
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("getCachedServers"));
        }
    });
}

QCoro::Task<> SubscriptionServersDatabase::saveServers(QString userId, QList<ServerModel> servers)
{
    QList<QJsonObject> rows;
    rows.reserve(servers.size());
    // The keys written by toJson() must equal the column name constants, because saveServerRows()
    // looks the values up by them.
    for (const ServerModel& server : servers)
        rows << server.toJson();
    return saveServerRows(std::move(userId), std::move(rows));
}

QCoro::Task<QList<ServerModel>> SubscriptionServersDatabase::getCachedServers(QString userId)
{
    // Awaited outside the try block: a database failure was already logged by the job and would
    // otherwise be logged twice.
    const QList<QJsonObject> rows = co_await getCachedServerRows(std::move(userId));
    QList<ServerModel> servers;
    try {
        // A row that the model rejects fails the whole call. This runs after the job has ended, so
        // the catch writes to log_ directly and not to a SqlLog.
        for (const QJsonObject& row : rows)
            servers << ServerModel::fromJson(row);
    } catch (...) {
        log_.error(QStringLiteral("SQL ERROR getCachedServers: ") + errorText(std::current_exception()));
        throw;
    }
    co_return servers;
}
