#pragma once
// Real table objects on a database file in a temp program folder, and raw SQL on the same
// connection for building old tables and inspecting the schema (program_folder_test.h).

#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include "foundation/core/async.h"

#include "program_folder_test.h"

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

struct DatabaseFixture : ProgramFolderTest {
    QList<SqlRow> rows(const QString& statement)
    {
        return runTask(database()->run([statement](SqliteDatabase& db) { return db.select(statement); }));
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
};
