#pragma once
// The tunnel configurations: of one server (optionally for the best test configuration) and of
// every server. Both are asked with "accept: application/json".

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/config_model.h"

#include <QJsonArray>

#include <optional>

class DioService;

class ServerApi {
public:
    ServerApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    // The configuration as text; a body decoded as anything else throws TypeError.
    [[nodiscard]] QCoro::Task<QString> getServerConfig(QString userId, std::optional<ConfigModel> bestConfig, QString location);
    // One configuration object per server; a body that is not a list throws TypeError.
    [[nodiscard]] QCoro::Task<QJsonArray> getAllConfigs(QString userId);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
