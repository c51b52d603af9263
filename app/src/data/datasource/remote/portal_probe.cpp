/*
 * Makes a client for each probe, sends a single request and reduces the outcome to a bool.
 */
#include "data/datasource/remote/portal_probe.h"

#include "foundation/core/app_error.h"
#include "foundation/http/http_client.h"

#include <QUrl>

PortalProbe::PortalProbe(HttpClientFactory clients) : clients_(std::move(clients))
{
    // Refused here, so that reaches() can call the factory without a check.
    if (!clients_)
        throw Exception(QStringLiteral("portal_probe: no client factory given"));
}

QCoro::Task<bool> PortalProbe::reaches(QString url) const
{
    // Owned by the coroutine, so the client lives until the send has ended.
    const std::unique_ptr<HttpClient> client = clients_();
    bool reached = false;
    try {
        HttpRequest request = HttpRequest::get(QUrl(url));
        request.headOnly = true;
        co_await client->send(std::move(request));
        reached = true;
    } catch (const HttpError&) {
    }
    co_return reached;
}
