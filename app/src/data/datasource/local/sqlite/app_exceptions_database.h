#pragma once
// app_exceptions_direct and app_exceptions_proxy: the applications of split tunnelling, one table
// per outbound kind ("direct" selects the direct table, every other kind the proxy table). Rows
// are the JSON form of an application exception (name, exe, outbound, icon as base64); nothing
// makes exe unique, so every save adds a row.

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/app_exception_model.h"

#include <QJsonObject>

class AppExceptionsDatabase : public DatabaseApp {
public:
    static inline const QString kDirectTable = QStringLiteral("app_exceptions_direct");
    static inline const QString kProxyTable = QStringLiteral("app_exceptions_proxy");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kName = QStringLiteral("name");
    static inline const QString kExe = QStringLiteral("exe");
    static inline const QString kOutbound = QStringLiteral("outbound");
    static inline const QString kIcon = QStringLiteral("icon");

    AppExceptionsDatabase(LogHub& log, QString programFolder);

    static const QString& tableFor(const QString& outboundKind);

    // Queues the creation of both tables and completes without waiting for them; each logs its
    // own failure.
    [[nodiscard]] QCoro::Task<> createAppExceptionsTable();
    [[nodiscard]] QCoro::Task<> saveAppException(AppExceptionModel app, ExceptionOutboundType kind);
    // A row that does not parse fails the read (logged as the read's failure).
    [[nodiscard]] QCoro::Task<QList<AppExceptionModel>> getSavedApps(ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> removeAppException(QString exe, ExceptionOutboundType kind);
    [[nodiscard]] QCoro::Task<> clearData(ExceptionOutboundType kind);

    // The same on rows in the JSON form and by the kind's name.
    [[nodiscard]] QCoro::Task<> saveAppRow(QJsonObject app, QString outboundKind);
    [[nodiscard]] QCoro::Task<QList<QJsonObject>> getSavedAppRows(QString outboundKind);
    // Deletes every row of that kind whose exe is the given executable name.
    [[nodiscard]] QCoro::Task<> removeAppException(QString exe, QString outboundKind);
    // DROP TABLE, then CREATE again: the kind's table is empty afterwards.
    [[nodiscard]] QCoro::Task<> clearData(QString outboundKind);

private:
    [[nodiscard]] QCoro::Task<> createTable(QString table);
    static void create(SqliteDatabase& db, const QString& table);
};
