#include "data/datasource/remote/http/http_clients.h"

#include "foundation/core/timings.h"

HttpClientOptions httpClientOptions(HttpClientRole role)
{
    switch (role) {
    case HttpClientRole::backend:
    case HttpClientRole::helpDesk:
    case HttpClientRole::relay:
    case HttpClientRole::download:
    case HttpClientRole::portalProbe:
        return HttpClientOptions::timed();
    case HttpClientRole::domainRace: {
        HttpClientOptions options;
        options.timeouts = [] { return HttpTimeouts{timings().healthCheckProbeTimeout, std::nullopt, timings().healthCheckProbeTimeout}; };
        return options;
    }
    case HttpClientRole::speedtest:
    case HttpClientRole::domainSheet:
        return HttpClientOptions{};
    }
    return HttpClientOptions{};
}

HttpClientFactory httpClientFactory(HttpClientRole role)
{
    return [role] { return std::make_unique<HttpClient>(httpClientOptions(role)); };
}
