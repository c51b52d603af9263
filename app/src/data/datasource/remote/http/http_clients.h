#pragma once
// The program's HTTP clients and their options, side by side.
//
//   role         used by                                           limits
//   backend      every backend REST client, on one shared client   the backend's (timed())
//                (the locator adds the logging and domain-switch
//                interceptors)
//   helpDesk     the support chat's help desk                      the backend's
//   relay        the feedback relay on the crash-report host       the backend's
//   download     the installer downloads                           the backend's
//   speedtest    one speed-test download, fresh per download       none but the stall timeout
//   portalProbe  one connection check's probe, fresh per probe     the backend's
//   domainRace   one race of the API-domain health checks, fresh   timings().healthCheckProbeTimeout
//                per race                                          to connect and to receive
//   domainSheet  one download of the fallback domain list, fresh   none (the download keeps its
//                per download                                      own deadline)
//
// Only the backend's client has interceptors. The clients of help desk, relay and downloads are
// shared by their users and the requests still running; the others are made for one use, so that
// each use has fresh connections (and a race can leave its probes behind).

#include "foundation/http/http_client.h"

#include <functional>
#include <memory>

enum class HttpClientRole { backend, helpDesk, relay, download, speedtest, portalProbe, domainRace, domainSheet };

HttpClientOptions httpClientOptions(HttpClientRole role);

// Makes a new client at every call.
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;
HttpClientFactory httpClientFactory(HttpClientRole role);

// A client with the options of one role, a type of its own so that the locator hands it out by
// that name.
template <HttpClientRole Role>
class NamedHttpClient : public HttpClient {
public:
    NamedHttpClient() : HttpClient(httpClientOptions(Role)) {}
};

using HelpDeskClient = NamedHttpClient<HttpClientRole::helpDesk>;
using RelayClient = NamedHttpClient<HttpClientRole::relay>;
using DownloadClient = NamedHttpClient<HttpClientRole::download>;
