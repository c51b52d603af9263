#pragma once
// The subscription answer, the traffic counters, the connectivity-test list and configurations,
// and the acceptance of the terms.
//
// getSubscriptionInfo keeps one request in flight per user id: a caller asking for the same
// user id while it runs joins it and gets its outcome (a 2xx other than 200 as the status text,
// a transport failure as the unmapped HttpError, any other failure as it is); the caller that
// started it gets the mapped failures. A caller asking for another user id starts its own request.
// The slot is emptied before the starting call returns, so a later call sends a new request.

#include "data/datasource/remote/pending_result.h"
#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/config_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"

#include <QHash>
#include <QList>

#include <memory>

class DioService;

class SubscriptionApi {
public:
    SubscriptionApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    [[nodiscard]] QCoro::Task<SubscriptionInfoModel> getSubscriptionInfo(QString userId);
    [[nodiscard]] QCoro::Task<TrafficInfoModel> getTrafficInfo(QString userId, bool whiteList);
    [[nodiscard]] QCoro::Task<QList<ConfigModel>> getAvailableConfigTests();
    // The configuration as text; a body decoded as anything else throws TypeError.
    [[nodiscard]] QCoro::Task<QString> getTestConfig(QString testName, QString userId);
    [[nodiscard]] QCoro::Task<> acceptTos(QString userId);

private:
    using Pending = PendingResult<SubscriptionInfoModel>;

    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
    QHash<QString, std::shared_ptr<Pending>> pending_;
};
