/*
 * Maps each client role to its timeouts and body bound, and wraps that mapping in factories for
 * clients made on demand.
 */
#include "data/datasource/remote/http/http_clients.h"

#include "foundation/core/timings.h"

HttpClientOptions httpClientOptions(HttpClientRole role)
{
    HttpClientOptions options;
    switch (role) {
    case HttpClientRole::backend:
    case HttpClientRole::helpDesk:
    case HttpClientRole::download:
        return HttpClientOptions::timed();
    case HttpClientRole::relay:
        // timed() replaces the whole options object, so the bound has to be set after it.
        options = HttpClientOptions::timed();
        options.maxBodyBytes = kMaxRelayAnswerBytes;
        return options;
    case HttpClientRole::portalProbe:
        options = HttpClientOptions::timed();
        options.maxBodyBytes = kMaxProbeAnswerBytes;
        return options;
    case HttpClientRole::domainRace:
        // A function rather than fixed values, so timings() is read when the limits are asked for,
        // not when the options are built.
        options.timeouts = [] { return HttpTimeouts{timings().healthCheckProbeTimeout, std::nullopt, timings().healthCheckProbeTimeout}; };
        options.maxBodyBytes = kMaxProbeAnswerBytes;
        return options;
    case HttpClientRole::speedtest:
        options.maxBodyBytes = kMaxSpeedtestBytes;
        return options;
    case HttpClientRole::domainSheet:
        return options;
    }
    return options;
}

HttpClientFactory httpClientFactory(HttpClientRole role)
{
    // The role is captured by value and the options are built anew at each call, so clients from
    // one factory share none.
    return [role] { return std::make_unique<HttpClient>(httpClientOptions(role)); };
}
