#pragma once
// Everything of the backend that is not account, subscription, payment or engagement: log
// uploads, the routing exceptions kept on the backend, default DNS lists, website mirrors, the
// update check, the FAQ, and the update and speed-test downloads.
//
// The update download is fetched from the installer's own host, never through the API-domain
// switch: it runs on the download client given (the shared client's limits, no interceptors),
// and only an https link is accepted (anything else ends the stream with an Exception, nothing
// is requested). Each speed test runs on a fresh client from the speed-test factory.

#include "data/datasource/remote/file_download.h"
#include "data/datasource/remote/rest_messages.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/models/default_dns_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/exception_outbound_type.h"
#include "data/models/faq_model.h"
#include "data/models/service_exception_model.h"
#include "data/models/update_app_info.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

class DioService;

class AppApi {
public:
    AppApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> downloads,
           HttpClientFactory speedtests);
    ~AppApi();

    [[nodiscard]] QCoro::Task<> sendLogs(QString userId, QString text);

    [[nodiscard]] QCoro::Task<QList<DomainExceptionModel>> getExceptionsDomains(QString userId, ExceptionOutboundType outbound);
    [[nodiscard]] QCoro::Task<QList<ServiceExceptionModel>> getExceptionsServices(QString userId, ExceptionOutboundType outbound);
    [[nodiscard]] QCoro::Task<QList<ServiceExceptionModel>> getDefaultExceptionsServices();
    // The new entry's id.
    [[nodiscard]] QCoro::Task<qint64> addExceptionsDomain(QString userId, QString domain, ExceptionOutboundType outbound);
    // The answer's "service_ids": service name -> new id.
    [[nodiscard]] QCoro::Task<QJsonObject> addExceptionsServices(
        QString userId, QList<ServiceExceptionModel> services, ExceptionOutboundType outbound);
    [[nodiscard]] QCoro::Task<> deleteAllExceptionsServices(QString userId, ExceptionOutboundType outbound);
    [[nodiscard]] QCoro::Task<> deleteAllExceptionsDomains(QString userId, ExceptionOutboundType outbound);
    [[nodiscard]] QCoro::Task<> deleteExceptionsService(QString userId, qint64 id);
    [[nodiscard]] QCoro::Task<> deleteExceptionsDomain(QString userId, qint64 id);

    [[nodiscard]] QCoro::Task<DefaultDnsModel> getDefaultDnsServers();
    // The answer's "link" list; empty when it has none.
    [[nodiscard]] QCoro::Task<QStringList> getWebsiteMirrors();
    [[nodiscard]] QCoro::Task<UpdateAppInfo> checkCurrentAppVersion();
    [[nodiscard]] QCoro::Task<QList<FAQModel>> getFAQList(QString language);

    ProgressStream downloadUpdate(QString savePath, QString url);
    SpeedtestStream runSpeedtest(QString url, QString savePath);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
    std::shared_ptr<HttpClient> downloadClient_; // shared with downloads still running
    HttpClientFactory speedtestClients_;
};
