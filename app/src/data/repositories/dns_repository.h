/*
 * Puts two sources of DNS servers behind one class: entries the user adds, lists and removes live
 * in the local database, while the defaults are fetched from the backend at each call.
 */
#pragma once
// The user's own DNS entries (local table) and the backend's default resolvers.

#include "data/models/default_dns_model.h"
#include "data/models/dns_info_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Declarations suffice because shared_ptr members accept incomplete types; the .cpp includes the
// full ones.
class AppApi;
class DnsCustomServersDatabase;

class DnsRepository {
public:
    DnsRepository(std::shared_ptr<AppApi> api, std::shared_ptr<DnsCustomServersDatabase> database)
        : api_(std::move(api)), database_(std::move(database)) {}

    [[nodiscard]] QCoro::Task<std::optional<QList<DnsInfoModel>>> getCustomDnsServers();
    // The new row id.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> saveCustomDnsServer(QString title, QString address);
    // Takes the row id handed out by saveCustomDnsServer.
    [[nodiscard]] QCoro::Task<> removeCustomDnsServer(qint64 id);
    [[nodiscard]] QCoro::Task<DefaultDnsModel> getDefaultDnsServers();

private:
    std::shared_ptr<AppApi> api_;
    std::shared_ptr<DnsCustomServersDatabase> database_;
};
