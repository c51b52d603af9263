/*
 * Forwards the custom server calls to the local database and the request for the defaults to the
 * backend, awaiting each, so results and failures reach the caller unchanged.
 */
#include "data/repositories/dns_repository.h"

#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<std::optional<QList<DnsInfoModel>>> DnsRepository::getCustomDnsServers()
{
    co_return co_await database_->getCustomDnsServers();
}

QCoro::Task<std::optional<qint64>> DnsRepository::saveCustomDnsServer(QString title, QString address)
{
    co_return co_await database_->saveCustomDnsServer(std::move(title), std::move(address));
}

QCoro::Task<> DnsRepository::removeCustomDnsServer(qint64 id)
{
    co_await database_->removeCustomDnsServer(id);
}

QCoro::Task<DefaultDnsModel> DnsRepository::getDefaultDnsServers()
{
    co_return co_await api_->getDefaultDnsServers();
}
