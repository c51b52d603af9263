#pragma once
// The country of the caller's address, as the backend sees it.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"

#include <optional>

class DioService;

class IpApi {
public:
    IpApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    // "countryCode" of the answer, or none (also for an accepted status other than 200).
    [[nodiscard]] QCoro::Task<std::optional<QString>> getIpCountryCode();

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
