#pragma once
// A thin RAII layer over the SQLite C API. Three distinct move-only owners:
//
//   SqliteDatabase     an open connection (sqlite3_close_v2 on destruction)
//   SqliteStatement    a prepared statement (sqlite3_finalize on destruction)
//   SqliteTransaction  BEGIN at construction, ROLLBACK at destruction unless commit() succeeded
//
// Values always travel as bound arguments ("?"): a null QVariant binds NULL, bool binds 1 or 0,
// integers bind as 64-bit integers, double as a real, QString as UTF-8 text, QByteArray as a blob.
// Statement texts are built only from constants. Every failure throws SqliteError.
//
// None of these types is thread-safe; SqliteConnection (sqlite_connection.h) keeps one connection
// on one worker thread.

#include "foundation/core/app_error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public AppError {
public:
    SqliteError(int code, QString message) : code_(code), message_(std::move(message)) {}
    // SQLite's own message and its result code, e.g. "no such table: servers (code 1)".
    QString text() const override;
    int code() const { return code_; }
    const QString& message() const { return message_; }

private:
    int code_;
    QString message_;
};

// The file could not be opened (a missing folder, no permission, not a database).
class SqliteOpenError : public SqliteError {
public:
    using SqliteError::SqliteError;
};

using SqlParams = QVariantList;
using SqlRow = QVariantMap;

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // index is 1-based, as in SQLite.
    void bind(int index, const QVariant& value);
    void bindAll(const SqlParams& params);
    // true while a row is ready to be read; false once the statement has run to its end.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // INTEGER -> qlonglong, REAL -> double, TEXT -> QString, BLOB -> QByteArray, NULL -> QVariant().
    QVariant column(int column) const;
    SqlRow row() const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    // Opens (creating when missing) the file at path; ":memory:" opens a private in-memory database.
    static SqliteDatabase open(const QString& path);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    SqliteStatement prepare(const QString& sql);
    // Runs one statement with its bound values, ignoring any rows it gives.
    void execute(const QString& sql, const SqlParams& params = {});
    // Runs one statement and collects every row, column name -> value.
    QList<SqlRow> select(const QString& sql, const SqlParams& params = {});

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(SqliteTransaction&& other) noexcept;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDatabase* db_;
};
