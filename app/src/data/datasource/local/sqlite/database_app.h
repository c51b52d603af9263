#pragma once
// The common base of the table classes: the one database file app_database.db, its lazy opening
// and the schema helpers every table uses.
//
// The file lives in the "databases" folder of the program folder handed in at construction (the
// folder of the program itself, never the process's working directory: a start from another
// folder must find the same database, and a file planted in a user-writable working directory
// must not decide what the elevated program runs). Every object built for the same folder
// shares one connection (SqliteConnection::shared).
//
// Each table operation is one job of the connection, queued when the operation is called, so
// operations run in the order they were issued even when nobody awaits them. Log lines that a
// job writes (SqlLog) reach the log on the caller's thread once the job has ended. A failure to
// open the file fails the operation with SqliteOpenError and is never logged by a table.
//
// Table and column names are constants of the table classes; the helpers below paste only those
// into statement texts, and every value is bound.

#include "foundation/logging/log_hub.h"
#include "foundation/sqlite/sqlite_connection.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

struct ColumnSpec {
    QString name;
    QString type;
    std::optional<QString> defaultValue;
};

// Lines written on the worker during one job, logged in order on the caller's thread after it.
class SqlLog {
public:
    void error(const QString& line) { lines_.push_back({true, line}); }
    void debug(const QString& line) { lines_.push_back({false, line}); }
    void flushTo(LogHub& log) const;

private:
    QList<std::pair<bool, QString>> lines_;
};

class DatabaseApp {
public:
    static inline const QString kFileName = QStringLiteral("app_database.db");
    static inline const QString kFolderName = QStringLiteral("databases");

    // <programFolder>/databases/app_database.db
    static QString databasePath(const QString& programFolder);

    // Probes the library: opens an in-memory database and closes it at once. Throws SqliteError
    // when SQLite cannot be used.
    static void initialize();

    DatabaseApp(LogHub& log, QString programFolder);
    virtual ~DatabaseApp() = default;
    DatabaseApp(const DatabaseApp&) = delete;
    DatabaseApp& operator=(const DatabaseApp&) = delete;

    // The shared connection of the file, made on first use and then held.
    [[nodiscard]] QCoro::Task<std::shared_ptr<SqliteConnection>> database();
    [[nodiscard]] QCoro::Task<bool> checkIfTableExists(QString tableName);
    [[nodiscard]] QCoro::Task<> addColumnsIfNotExist(std::shared_ptr<SqliteConnection> db, QString tableName,
                                       QList<ColumnSpec> columns);
    [[nodiscard]] QCoro::Task<> dropTable(QString tableName);

    // The same steps inside a job that is already on the worker.
    static bool tableExists(SqliteDatabase& db, const QString& tableName);
    // PRAGMA table_info, then one ALTER TABLE per missing column in order; the first failure ends
    // it silently (later columns are not added).
    static void addMissingColumns(SqliteDatabase& db, const QString& tableName, const QList<ColumnSpec>& columns);
    static QStringList columnNames(SqliteDatabase& db, const QString& tableName);
    static void drop(SqliteDatabase& db, const QString& tableName);

    const QString& path() const { return path_; }

protected:
    // The shared connection, made on first use. Throws SqliteOpenError, after logging the reason
    // to log_, when the folder or the file cannot be made owner-only: the file is then not opened.
    std::shared_ptr<SqliteConnection> connection();

    LogHub& log_; // the log handed in at construction

    // Queues fn(db, lines) as one job; the lines are logged to log once it has ended, whether it
    // succeeded or failed. A connection that cannot be made fails the returned task.
    template <typename F>
    auto job(LogHub& log, F fn) -> QCoro::Task<std::invoke_result_t<F&, SqliteDatabase&, SqlLog&>>
    {
        using R = std::invoke_result_t<F&, SqliteDatabase&, SqlLog&>;
        auto lines = std::make_shared<SqlLog>();
        std::shared_ptr<SqliteConnection> db;
        try {
            db = connection();
        } catch (...) {
            return finish<R>(log, std::move(lines), std::nullopt, std::current_exception());
        }
        QCoro::Task<R> task = db->run([fn = std::move(fn), lines](SqliteDatabase& d) mutable -> R { return fn(d, *lines); });
        return finish<R>(log, std::move(lines), std::move(task), nullptr);
    }

private:
    static constexpr int kCannotOpen = 14; // SQLITE_CANTOPEN

    template <typename R>
    [[nodiscard]] static QCoro::Task<R> finish(LogHub& log, std::shared_ptr<SqlLog> lines, std::optional<QCoro::Task<R>> task,
                                               std::exception_ptr openFailure)
    {
        if (openFailure)
            std::rethrow_exception(openFailure);
        std::exception_ptr failure;
        if constexpr (std::is_void_v<R>) {
            try {
                co_await std::move(*task);
            } catch (...) {
                failure = std::current_exception();
            }
            lines->flushTo(log);
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<R> result;
            try {
                result.emplace(co_await std::move(*task));
            } catch (...) {
                failure = std::current_exception();
            }
            lines->flushTo(log);
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    const QString path_;
    std::shared_ptr<SqliteConnection> connection_;
};

// Logs the failure being handled as "SQL ERROR <step>: <text>" and rethrows it; for catch blocks
// inside a job (the file is already open there, so open failures never pass through).
[[noreturn]] void logAndRethrow(SqlLog& lines, const QString& step);
// The same without the rethrow, for steps whose failure ends quietly.
void logFailure(SqlLog& lines, const QString& step);
