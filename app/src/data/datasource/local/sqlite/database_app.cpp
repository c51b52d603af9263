/*
 * Opens the SQLite file on first use, once its access is restricted, and supplies the schema steps
 * and failure logging that the table classes share. connection() is the gate: database(),
 * checkIfTableExists() and dropTable() go through it, and it keeps the connection for later calls.
 * The static helpers need an already open SqliteDatabase, so a running job can call them directly,
 * while the task versions queue a job around them. Failure text gathers in a SqlLog during the job
 * and goes to the LogHub through flushTo().
 */
#include "data/datasource/local/sqlite/database_app.h"

#include "foundation/core/owner_only.h"
#include "foundation/logging/log_hub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The lines stay in the list, so a second call would log them again; finish() calls this once per
// job.
void SqlLog::flushTo(LogHub& log) const
{
    for (const auto& [isError, line] : lines_) {
        if (isError)
            log.error(line);
        else
            log.debug(line);
    }
}

QString DatabaseApp::databasePath(const QString& programFolder)
{
    return QDir(QDir(programFolder).filePath(kFolderName)).filePath(kFileName);
}

void DatabaseApp::initialize()
{
    SqliteDatabase probe = SqliteDatabase::open(QStringLiteral(":memory:"));
}

DatabaseApp::DatabaseApp(LogHub& log, QString programFolder) : log_(log), path_(databasePath(programFolder)) {}

std::shared_ptr<SqliteConnection> DatabaseApp::connection()
{
    if (!connection_) {
        // Every server's configuration is in it: the folder and the file are owner-only (SQLite
        // gives its journal files the database file's access) before the connection opens it.
        // A file whose access cannot be set is not opened: the operation fails instead, and the
        // next one tries again.
        QString why;
        if (makeOwnerOnlyFolder(QFileInfo(path_).absolutePath(), &why)) {
            // WriteOnly truncates, so only a missing file may be opened this way. The new file is
            // empty, which SQLite accepts as a new database, and gives restrictToOwner() something
            // to act on before any data is written.
            if (!QFileInfo::exists(path_))
                QFile(path_).open(QIODevice::WriteOnly);
            restrictToOwner(path_, &why);
        }
        // Text in why is the failure signal for both steps. Throwing here leaves connection_
        // empty, so the next call goes through the checks again.
        if (!why.isEmpty()) {
            log_.error(QStringLiteral("database_app connection error: ") + why);
            throw SqliteOpenError(kCannotOpen, why);
        }
        connection_ = SqliteConnection::shared(path_);
    }
    return connection_;
}

QCoro::Task<std::shared_ptr<SqliteConnection>> DatabaseApp::database()
{
    auto db = connection();
    // The empty job makes the caller wait for the connection's queue, so a failure of run()
    // surfaces here and not at the caller's first statement.
    co_await db->run([](SqliteDatabase&) {});
    co_return db;
}

QCoro::Task<bool> DatabaseApp::checkIfTableExists(QString tableName)
{
    co_return co_await connection()->run([tableName](SqliteDatabase& db) { return tableExists(db, tableName); });
}

QCoro::Task<> DatabaseApp::addColumnsIfNotExist(std::shared_ptr<SqliteConnection> db, QString tableName,
                                                QList<ColumnSpec> columns)
{
    return db->run([tableName, columns](SqliteDatabase& d) { addMissingColumns(d, tableName, columns); });
}

QCoro::Task<> DatabaseApp::dropTable(QString tableName)
{
    co_await connection()->run([tableName](SqliteDatabase& db) { drop(db, tableName); });
}

bool DatabaseApp::tableExists(SqliteDatabase& db, const QString& tableName)
{
    return !db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?;"), {tableName})
                .isEmpty();
}

QStringList DatabaseApp::columnNames(SqliteDatabase& db, const QString& tableName)
{
    QStringList names;
    for (const SqlRow& row : db.select(QStringLiteral("PRAGMA table_info(%1)").arg(tableName)))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

void DatabaseApp::addMissingColumns(SqliteDatabase& db, const QString& tableName, const QList<ColumnSpec>& columns)
{
    try {
        const QStringList existing = columnNames(db, tableName);
        for (const ColumnSpec& column : columns) {
            // The comparison is case-sensitive, so names must be spelled as in the CREATE
            // statement.
            if (existing.contains(column.name))
                continue;
            QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tableName, column.name, column.type);
            // The default is pasted as SQL text: "0" gives "ADD COLUMN c INTEGER DEFAULT 0", and a
            // text default would have to bring its own quotes.
            if (column.defaultValue)
                sql += QStringLiteral(" DEFAULT ") + *column.defaultValue;
            db.execute(sql);
        }
    } catch (...) {
        // An upgrade that cannot be made leaves the table as it is; its readers then fail visibly.
    }
}

void DatabaseApp::drop(SqliteDatabase& db, const QString& tableName)
{
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tableName));
}

// Call it only from a catch block: the text comes from the exception being handled.
void logFailure(SqlLog& lines, const QString& step)
{
    lines.error(QStringLiteral("SQL ERROR ") + step + QStringLiteral(": ") + errorText(std::current_exception()));
}

void logAndRethrow(SqlLog& lines, const QString& step)
{
    logFailure(lines, step);
    // A bare throw passes on the original exception with its type intact; with no exception being
    // handled it would end the process.
    throw;
}
