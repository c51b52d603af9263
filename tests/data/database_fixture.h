#pragma once
// Real table objects on a database file in a temp program folder, and raw SQL on the same
// connection for building old tables and inspecting the schema.

#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include "foundation/core/async.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <gtest/gtest.h>

// The client's tables, on the database of a program folder.
struct AppTables {
    AppTables(LogHub& log, const QString& program) : servers(log, program), info(log, program), configs(log, program), dns(log, program), apps(log, program)
    {
    }
    // Starts creating every table without awaiting, as the locator does; the task is the last one's.
    [[nodiscard]] QCoro::Task<> createAll()
    {
        runDetached(servers.createServersTable());
        runDetached(info.createSubscriptionInfoTable());
        runDetached(configs.createServerConfigTable());
        runDetached(dns.createDnsServersTable());
        return apps.createAppExceptionsTable();
    }

    SubscriptionServersDatabase servers;
    SubscriptionInfoDatabase info;
    ServersConfigDatabase configs;
    DnsCustomServersDatabase dns;
    AppExceptionsDatabase apps;
};

struct DatabaseFixture : ::testing::Test {
    TempFolders folders;
    LogCapture logs;
    QString program = folders.program();

    std::shared_ptr<SqliteConnection> raw()
    {
        if (!raw_) {
            QDir().mkpath(QFileInfo(DatabaseApp::databasePath(program)).absolutePath());
            raw_ = SqliteConnection::shared(DatabaseApp::databasePath(program));
        }
        return raw_;
    }
    void sql(const QString& statement, const SqlParams& params = {})
    {
        runTask(raw()->run([statement, params](SqliteDatabase& db) { db.execute(statement, params); }));
    }
    QList<SqlRow> rows(const QString& statement)
    {
        return runTask(raw()->run([statement](SqliteDatabase& db) { return db.select(statement); }));
    }
    QStringList column(const QString& statement, const QString& name)
    {
        QStringList out;
        for (const SqlRow& row : rows(statement))
            out << row.value(name).toString();
        return out;
    }
    QStringList columnsOf(const QString& table)
    {
        return column(QStringLiteral("PRAGMA table_info(%1)").arg(table), QStringLiteral("name"));
    }
    QStringList errorLines() const
    {
        QStringList out;
        for (const LogEntry& e : logs.log.history())
            if (e.kind == LogKind::error)
                out << e.message.value_or(QString());
        return out;
    }

private:
    std::shared_ptr<SqliteConnection> raw_;
};
