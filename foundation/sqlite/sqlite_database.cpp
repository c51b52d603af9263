/*
 * Wraps the SQLite C API in move-only owners and turns its error codes into exceptions. A database
 * handle prepares statements; execute() and select() each prepare, bind, step to the end and
 * finalize within one call. A transaction object sends BEGIN when built and rolls back when
 * destroyed unless commit() succeeded. Statements and transactions keep a plain pointer to their
 * database, so it must outlive them and stay in place.
 */
#include "foundation/sqlite/sqlite_database.h"

#include <sqlite3.h>

namespace {

// With a handle, the message is that of its latest failed call, so throw before making another
// call on the same handle.
[[noreturn]] void throwFor(sqlite3* db, int code)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code, QString::fromUtf8(message));
}

} // namespace

QString SqliteError::text() const
{
    return QStringLiteral("%1 (code %2)").arg(message_).arg(code_);
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db_(db)
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is compiled; text after its closing semicolon is ignored.
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare leaves stmt_ null, and finalizing null does nothing, so the error
        // message is still there for throwFor().
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throwFor(db_, rc);
    }
    // SQL that is blank or just a comment prepares without error but yields no statement.
    if (!stmt_)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("empty statement"));
}

SqliteStatement::~SqliteStatement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void SqliteStatement::fail(int code) const
{
    throwFor(db_, code);
}

// Indexes start at 1. Values keep their kind: integers and bools go in as 64-bit integers, floats
// as doubles, and an invalid or null variant as NULL.
void SqliteStatement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // SQLite integers are signed, so values above 9223372036854775807 wrap:
            // 18446744073709551615 is stored as -1, and column() returns -1.
            rc = sqlite3_bind_int64(stmt_, index, qint64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local buffer is gone
            // before step() runs.
            rc = sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw SqliteError(SQLITE_MISMATCH,
                              QStringLiteral("cannot bind a value of type %1").arg(QString::fromLatin1(value.typeName())));
        }
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindAll(const SqlParams& params)
{
    // SQLite would treat an unbound parameter as NULL without complaint, so a count mismatch is
    // rejected before anything is bound.
    if (params.size() != sqlite3_bind_parameter_count(stmt_))
        throw SqliteError(SQLITE_RANGE, QStringLiteral("%1 values for %2 parameters")
                                            .arg(params.size())
                                            .arg(sqlite3_bind_parameter_count(stmt_)));
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params[i]);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void SqliteStatement::reset()
{
    // Resetting alone keeps the old bindings, so they are cleared separately. The result is
    // ignored because it only repeats the error of the last step().
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

// The type comes from the value stored in this row, not from the column's declaration, so one
// column can give different types from row to row. Text and blobs are copied, and stay valid after
// the next step().
QVariant SqliteStatement::column(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        // Fetch the text before its byte count: the fetch may convert the value and change its
        // length.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
    }
    default:
        return QVariant();
    }
}

SqlRow SqliteStatement::row() const
{
    SqlRow out;
    for (int i = 0, n = columnCount(); i < n; ++i)
        out.insert(columnName(i), column(i));
    return out;
}

SqliteDatabase SqliteDatabase::open(const QString& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // Copy the message before closing, since it belongs to the handle, which SQLite usually
        // provides even when opening fails.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw SqliteOpenError(rc, message);
    }
    // Errors carry primary codes: a unique violation reports 19, not the extended 2067.
    sqlite3_extended_result_codes(db, 0);
    return SqliteDatabase(db);
}

SqliteDatabase::~SqliteDatabase()
{
    // Closing with statements still open is allowed; SQLite frees the connection once the last one
    // is finalized.
    if (db_)
        sqlite3_close_v2(db_);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

SqliteStatement SqliteDatabase::prepare(const QString& sql)
{
    if (!db_)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    return SqliteStatement(db_, sql);
}

void SqliteDatabase::execute(const QString& sql, const SqlParams& params)
{
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    // Rows are discarded, but stepping must reach the end for the statement to complete.
    while (statement.step()) {
    }
}

QList<SqlRow> SqliteDatabase::select(const QString& sql, const SqlParams& params)
{
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    QList<SqlRow> rows;
    while (statement.step())
        rows << statement.row();
    return rows;
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(db_);
}

bool SqliteDatabase::inTransaction() const
{
    // Autocommit is off between BEGIN and the COMMIT or ROLLBACK that ends it.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(&db)
{
    // SQLite does not nest BEGIN. Inside an open transaction this throws, and as the object was
    // never built, its destructor does not roll back the outer one.
    db_->execute(QStringLiteral("BEGIN"));
}

// The result of the rollback is ignored, because a throw during unwinding would end the program.
SqliteTransaction::~SqliteTransaction()
{
    // A failed statement may already have ended the transaction (SQLite rolls back on some errors).
    if (db_ && db_->inTransaction())
        sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

void SqliteTransaction::commit()
{
    // db_ is cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
    // Call this once, as db_ is null afterwards.
    db_->execute(QStringLiteral("COMMIT"));
    db_ = nullptr;
}
