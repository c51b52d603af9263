#pragma once
// servers: the cached server catalogue of each user id. location is unique across the whole
// table, so saving one user's list takes over rows of another user's list with the same location.
//
// Rows travel as the JSON form of a server (the keys of ServerModel's JSON form); the cached
// icon is the base64 text of the local flag picture.

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/server_model.h"

#include <QJsonObject>

class SubscriptionServersDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("servers");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kName = QStringLiteral("name");
    static inline const QString kNameTranslations = QStringLiteral("name_translations");
    static inline const QString kLocation = QStringLiteral("location");
    static inline const QString kServerType = QStringLiteral("server_type");
    static inline const QString kIp = QStringLiteral("ip");
    static inline const QString kDistance = QStringLiteral("distance");
    static inline const QString kSpeed = QStringLiteral("speed");
    static inline const QString kIcon = QStringLiteral("icon");
    static inline const QString kIsAvailable = QStringLiteral("is_available");
    static inline const QString kUniqueLocationIndex = QStringLiteral("unique_location_idx");

    SubscriptionServersDatabase(LogHub& log, QString programFolder);

    // CREATE, then the column upgrade, then the unique-location step; failures are logged and end
    // quietly.
    [[nodiscard]] QCoro::Task<> createServersTable();
    // One transaction: the user's rows are deleted, then each server is inserted in list order.
    // A failure rolls it back, is logged and raised.
    [[nodiscard]] QCoro::Task<> saveServers(QString userId, QList<ServerModel> servers);
    // The cached catalogue of that user id; a failure (also a row that does not parse) is logged
    // and raised.
    [[nodiscard]] QCoro::Task<QList<ServerModel>> getCachedServers(QString userId);

    // The same on rows in the JSON form of a server.
    [[nodiscard]] QCoro::Task<> saveServerRows(QString userId, QList<QJsonObject> servers);
    // The rows of that user id in the JSON form of a server; empty when there are none.
    [[nodiscard]] QCoro::Task<QList<QJsonObject>> getCachedServerRows(QString userId);

private:
    static void migrate(SqliteDatabase& db, SqlLog& lines);
    static void ensureUniqueConstraintOnLocation(SqliteDatabase& db, SqlLog& lines);
};
