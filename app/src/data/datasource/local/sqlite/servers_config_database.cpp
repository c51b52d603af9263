/*
 * Keeps one configuration text per server name and returns it on request. Saving and reading are
 * single jobs on the shared connection, and both raise their failures after logging them. Table
 * creation only logs, so a table that could not be made is noticed at the first save or read.
 */
#include "data/datasource/local/sqlite/servers_config_database.h"

ServersConfigDatabase::ServersConfigDatabase(LogHub& log, QString programFolder)
    : DatabaseApp(log, std::move(programFolder)) {}

QCoro::Task<> ServersConfigDatabase::createServerConfigTable()
{
    return job(log_, [](SqliteDatabase& db, SqlLog& lines) {
        try {
            db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT PRIMARY KEY, %3 TEXT)")
                           .arg(kTable, kServerName, kConfig));
        } catch (...) {
            logFailure(lines, QStringLiteral("_createTable"));
        }
    });
}

QCoro::Task<> ServersConfigDatabase::saveServerConfig(QString serverName, QString config)
{
    return job(log_, [serverName, config](SqliteDatabase& db, SqlLog& lines) {
        try {
            SqliteTransaction tx(db);
            // The server name is the primary key, so saving a known name replaces its row and the
            // older text is gone.
            db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, ?)").arg(kTable, kServerName, kConfig),
                       {serverName, config});
            tx.commit();
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("saveConfig"));
        }
    });
}

QCoro::Task<std::optional<QString>> ServersConfigDatabase::getServerConfig(QString serverName)
{
    return job(log_, [serverName](SqliteDatabase& db, SqlLog& lines) -> std::optional<QString> {
        try {
            const QList<SqlRow> rows =
                db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1").arg(kConfig, kTable, kServerName),
                          {serverName});
            // No value means that the row is absent; a row whose config is NULL comes back as an
            // empty string instead.
            if (rows.isEmpty())
                return std::nullopt;
            return rows.first().value(kConfig).toString();
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("getServerConfig"));
        }
    });
}
