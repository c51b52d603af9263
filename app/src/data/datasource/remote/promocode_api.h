#pragma once
// Promo codes and referral ids. "mac" is the device id here.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"

#include <optional>

class DioService;

class PromocodeApi {
public:
    PromocodeApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    // The days the code adds.
    [[nodiscard]] QCoro::Task<qint64> verifyPromoCode(std::optional<QString> deviceId, QString promocode);
    // true on success; every other outcome throws.
    [[nodiscard]] QCoro::Task<bool> verifyReferralCode(QString deviceId, qint64 id);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
