#pragma once
// servers_config: the whole tunnel configuration text of each server, keyed by the tag of the
// configuration's first outbound; read back when the backend cannot be reached.

#include "data/datasource/local/sqlite/database_app.h"

#include <optional>

class ServersConfigDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("servers_config");
    static inline const QString kServerName = QStringLiteral("server_name");
    static inline const QString kConfig = QStringLiteral("config");

    ServersConfigDatabase(LogHub& log, QString programFolder);

    // Failures are logged and end quietly.
    [[nodiscard]] QCoro::Task<> createServerConfigTable();
    [[nodiscard]] QCoro::Task<> saveServerConfig(QString serverName, QString config);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getServerConfig(QString serverName);

};
