#pragma once
// dns_custom_servers: the user's own DNS entries, which live only here.

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/dns_info_model.h"

#include <QStringList>

struct CustomDnsRow {
    qint64 id = 0;
    QString title;
    QStringList servers;
};

class DnsCustomServersDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("dns_custom_servers");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kTitle = QStringLiteral("title");
    static inline const QString kServerList = QStringLiteral("server_list");

    DnsCustomServersDatabase(LogHub& log, QString programFolder);

    // Failures are logged and end quietly.
    [[nodiscard]] QCoro::Task<> createDnsServersTable();
    // Stores the address as a JSON array of one; returns the new row's id.
    [[nodiscard]] QCoro::Task<qint64> saveCustomDnsServer(QString title, QString address);
    // Each row as a custom entry with its id and no description.
    [[nodiscard]] QCoro::Task<QList<DnsInfoModel>> getCustomDnsServers();
    [[nodiscard]] QCoro::Task<QList<CustomDnsRow>> getCustomDnsRows();
    [[nodiscard]] QCoro::Task<> removeCustomDnsServer(qint64 id);

};
