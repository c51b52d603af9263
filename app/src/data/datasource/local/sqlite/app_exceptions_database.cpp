/*
 * Keeps application exceptions in two SQLite tables with the same columns. The methods that take
 * an ExceptionOutboundType convert between models and JSON rows, or from kind to name, and pass on
 * to those that take the kind's name. These pick the table through tableFor and hand a lambda with
 * the SQL to job. A table has to be created before its rows can be saved, read or deleted.
 */
#include "data/datasource/local/sqlite/app_exceptions_database.h"

#include "data/datasource/local/sqlite/sql_json.h"
#include "foundation/core/async.h"

AppExceptionsDatabase::AppExceptionsDatabase(LogHub& log, QString programFolder)
    : DatabaseApp(log, std::move(programFolder)) {}

// The match is exact: "direct" gives app_exceptions_direct, while "proxy" or "Direct" gives
// app_exceptions_proxy. The reference is to a static constant, so it outlives the call.
const QString& AppExceptionsDatabase::tableFor(const QString& outboundKind)
{
    return outboundKind == QStringLiteral("direct") ? kDirectTable : kProxyTable;
}

void AppExceptionsDatabase::create(SqliteDatabase& db, const QString& table)
{
    // SQL parameters can stand for values but not for table or column names, so the names go in as
    // text. IF NOT EXISTS leaves an existing table and its rows alone, which allows repeated
    // calls.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, %4 TEXT, "
                              "%5 TEXT, %6 TEXT)")
                   .arg(table, kId, kName, kExe, kOutbound, kIcon));
}

QCoro::Task<> AppExceptionsDatabase::createTable(QString table)
{
    return job(log_, [table](SqliteDatabase& db, SqlLog& lines) {
        try {
            create(db, table);
        } catch (...) {
            // Logged and not rethrown, since the task runs detached and no caller waits for the
            // failure.
            logFailure(lines, QStringLiteral("_createTable"));
        }
    });
}

QCoro::Task<> AppExceptionsDatabase::createAppExceptionsTable()
{
    // Catches only what is thrown while the tasks are being started; a failing statement is
    // handled inside the job of createTable.
    try {
        runDetached(createTable(kDirectTable), QStringLiteral("app_exceptions_database createAppExceptionsTable"));
        runDetached(createTable(kProxyTable), QStringLiteral("app_exceptions_database createAppExceptionsTable"));
    } catch (...) {
        log_.error(QStringLiteral("SQL ERROR createAppExceptionsTable: ") + errorText(std::current_exception()));
    }
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

QCoro::Task<> AppExceptionsDatabase::saveAppRow(QJsonObject app, QString outboundKind)
{
    const QString table = tableFor(outboundKind);
    // Both captures are copies because the job can still be running after this function has
    // returned.
    return job(log_, [app, table](SqliteDatabase& db, SqlLog& lines) {
        try {
            SqliteTransaction tx(db);
            // The id is left out, so SQLite assigns a new one and OR REPLACE finds no row to
            // replace. The values must follow the order of the columns.
            db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                           .arg(table, kName, kExe, kOutbound, kIcon),
                       {app.value(kName).toVariant(), app.value(kExe).toVariant(), app.value(kOutbound).toVariant(),
                        app.value(kIcon).toVariant()});
            tx.commit();
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("saveAppException"));
        }
    });
}

QCoro::Task<QList<QJsonObject>> AppExceptionsDatabase::getSavedAppRows(QString outboundKind)
{
    const QString table = tableFor(outboundKind);
    return job(log_, [table](SqliteDatabase& db, SqlLog& lines) {
        try {
            QList<QJsonObject> out;
            // Without ORDER BY the order of the rows is not fixed. Each column name becomes a JSON
            // key, id included.
            for (const SqlRow& row : db.select(QStringLiteral("SELECT * FROM %1").arg(table))) {
                QJsonObject app;
                for (auto it = row.begin(); it != row.end(); ++it)
                    app.insert(it.key(), sqljson::value(it.value()));
                out << app;
            }
            return out;
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("getApps"));
        }
    });
}

QCoro::Task<> AppExceptionsDatabase::removeAppException(QString exe, QString outboundKind)
{
    const QString table = tableFor(outboundKind);
    return job(log_, [exe, table](SqliteDatabase& db, SqlLog& lines) {
        try {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, kExe), {exe});
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("removeAppException"));
        }
    });
}

QCoro::Task<> AppExceptionsDatabase::clearData(QString outboundKind)
{
    const QString table = tableFor(outboundKind);
    return job(log_, [table](SqliteDatabase& db, SqlLog&) {
        // The order matters: with the old table still there, IF NOT EXISTS would make the creation
        // do nothing.
        drop(db, table);
        create(db, table);
    });
}

QCoro::Task<> AppExceptionsDatabase::saveAppException(AppExceptionModel app, ExceptionOutboundType kind)
{
    return saveAppRow(app.toJson(), exceptionOutboundTypeName(kind));
}

QCoro::Task<QList<AppExceptionModel>> AppExceptionsDatabase::getSavedApps(ExceptionOutboundType kind)
{
    // Awaited outside the try: getSavedAppRows logs its own failure as getApps, and catching it
    // here would log it twice.
    const QList<QJsonObject> rows = co_await getSavedAppRows(exceptionOutboundTypeName(kind));
    QList<AppExceptionModel> apps;
    try {
        for (const QJsonObject& row : rows)
            apps << AppExceptionModel::fromJson(row);
    } catch (...) {
        log_.error(QStringLiteral("SQL ERROR getApps: ") + errorText(std::current_exception()));
        throw;
    }
    co_return apps;
}

QCoro::Task<> AppExceptionsDatabase::removeAppException(QString exe, ExceptionOutboundType kind)
{
    // The type of the second argument picks the overload: a name leads to the method that runs the
    // SQL, not back here.
    return removeAppException(std::move(exe), exceptionOutboundTypeName(kind));
}

QCoro::Task<> AppExceptionsDatabase::clearData(ExceptionOutboundType kind)
{
    return clearData(exceptionOutboundTypeName(kind));
}
