/*
 * Stores custom DNS entries as rows of an id, a title and a JSON list of addresses, and reads them
 * back in two forms. Each statement runs inside job(), with its failure written to the job's
 * SqlLog. getCustomDnsRows() does the reading and decoding, and getCustomDnsServers() only maps
 * its result to models. The table has to be created before the other operations can succeed.
 */
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"

#include "data/datasource/local/sqlite/sql_json.h"

#include <QJsonArray>

DnsCustomServersDatabase::DnsCustomServersDatabase(LogHub& log, QString programFolder)
    : DatabaseApp(log, std::move(programFolder)) {}

QCoro::Task<> DnsCustomServersDatabase::createDnsServersTable()
{
    return job(log_, [](SqliteDatabase& db, SqlLog& lines) {
        try {
            db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, %4 TEXT)")
                           .arg(kTable, kId, kTitle, kServerList));
        } catch (...) {
            // Creation failures stop here, so a missing table shows itself only when a later save,
            // read or delete raises.
            logFailure(lines, QStringLiteral("createDnsServersTable"));
        }
    });
}

QCoro::Task<qint64> DnsCustomServersDatabase::saveCustomDnsServer(QString title, QString address)
{
    const QString list = sqljson::encode(QJsonArray{address});
    return job(log_, [title, list](SqliteDatabase& db, SqlLog& lines) -> qint64 {
        try {
            SqliteTransaction tx(db);
            // The id is not named, so SQLite assigns a fresh one and REPLACE finds no row to
            // replace: saving the same title twice gives two rows.
            db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, ?)").arg(kTable, kTitle, kServerList),
                       {title, list});
            // Read in the same job as the insert, before another queued job can insert on this
            // connection and change the value.
            const qint64 id = db.lastInsertRowId();
            tx.commit();
            return id;
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("saveDnsCustomServer"));
        }
    });
}

QCoro::Task<QList<CustomDnsRow>> DnsCustomServersDatabase::getCustomDnsRows()
{
    return job(log_, [](SqliteDatabase& db, SqlLog& lines) {
        try {
            QList<CustomDnsRow> out;
            for (const SqlRow& row :
                 db.select(QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(kId, kTitle, kServerList, kTable))) {
                CustomDnsRow entry{row.value(kId).toLongLong(), row.value(kTitle).toString(), {}};
                const QJsonValue list = sqljson::decode(row.value(kServerList));
                // A NULL column decodes to JSON null and fails here too. One bad row fails the
                // whole read; no partial list is returned.
                if (!list.isArray())
                    throw TypeError(QStringLiteral("server_list is not a list"));
                for (const QJsonValue& address : list.toArray())
                    entry.servers << (address.isString() ? address.toString() : sqljson::encode(address));
                out << entry;
            }
            return out;
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("getCustomDnsServers"));
        }
    });
}

QCoro::Task<> DnsCustomServersDatabase::removeCustomDnsServer(qint64 id)
{
    return job(log_, [id](SqliteDatabase& db, SqlLog& lines) {
        try {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kId), {id});
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("removeCustomDnsServer"));
        }
    });
}

// A failed read has already been logged by the job in getCustomDnsRows(), so it passes through
// here without a second line.
QCoro::Task<QList<DnsInfoModel>> DnsCustomServersDatabase::getCustomDnsServers()
{
    QList<DnsInfoModel> out;
    for (const CustomDnsRow& row : co_await getCustomDnsRows()) {
        DnsInfoModel dns;
        dns.id = int(row.id);
        dns.title = row.title;
        dns.type = DnsServerType::custom;
        dns.serverList = row.servers;
        out << dns;
    }
    co_return out;
}
