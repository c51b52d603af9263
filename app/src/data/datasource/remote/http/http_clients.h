#pragma once
// The program's HTTP clients and their options, side by side.
//
//   role         used by                                  limits               answer body at most
//   backend      every backend REST client, on one shared the backend's        8 MiB (the default)
//                client (the locator adds the logging and (timed())
//                domain-switch interceptors)
//   helpDesk     the support chat's help desk              the backend's        8 MiB
//   relay        the feedback relay on the crash-report    the backend's        kMaxRelayAnswerBytes
//                host (its answer is not read)
//   download     the installer downloads                   the backend's        8 MiB; the installer
//                                                                               sets its own bound
//   speedtest    one speed-test download, fresh per        none but the stall   kMaxSpeedtestBytes
//                download                                  timeout
//   portalProbe  one connection check's probe, fresh per   the backend's        kMaxProbeAnswerBytes
//                probe
//   domainRace   one race of the API-domain health         timings().health-    kMaxProbeAnswerBytes
//                checks, fresh per race                    CheckProbeTimeout to
//                                                          connect and receive
//   domainSheet  one download of the fallback domain       none (the download   8 MiB; the download
//                list, fresh per download                  keeps its own        sets its own bound
//                                                          deadline)
//
// An answer over its bound fails as "the answer is larger than <N> bytes" (see HttpClient).
// Only the backend's client has interceptors. The clients of help desk, relay and downloads are
// shared by their users and the requests still running; the others are made for one use, so that
// each use has fresh connections.

#include "foundation/http/http_client.h"

#include <functional>
#include <memory>

enum class HttpClientRole { backend, helpDesk, relay, download, speedtest, portalProbe, domainRace, domainSheet };

// A health check's or the portal's answer: a short status text, or a page whose head is enough.
inline constexpr qint64 kMaxProbeAnswerBytes = 4 << 10;
// The relay's answer: the sent message as JSON.
inline constexpr qint64 kMaxRelayAnswerBytes = 64 << 10;
// The speed test's largest file is 100 MB; a quarter more leaves room for a host whose megabytes
// are binary ones or whose file is a little larger.
inline constexpr qint64 kMaxSpeedtestBytes = qint64(125) << 20;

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
