#include "data/datasource/remote/ip_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

QCoro::Task<std::optional<QString>> IpApi::getIpCountryCode()
{
    // No message for another accepted status: it gives none instead of a failure.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("my_ip")}));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("ip_api getIpCountryCode"));
    if (response.statusCode != 200)
        co_return std::nullopt;
    co_return json::maybe<QString>(response.jsonObject(), "countryCode");
}
