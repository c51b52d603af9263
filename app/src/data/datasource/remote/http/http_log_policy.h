#pragma once
// What of a request may reach the log. The log is exported to app_logs.txt and sent with crash
// and support reports, so it must never hold the user's credentials:
//
//   - URLs: scheme, host and port as they are; every path segment that is not one of the API's
//     fixed words (an account or device id, a payment id, a location, ...) becomes "***", and so
//     does every query value except those of a few harmless keys (platform, wl, version, ...).
//   - Bodies: only those of endpoints that carry no credentials, codes, personal data, tunnel
//     configurations or payment links, cut to kBodyCap characters. Never the sign-in code
//     (/auth/verify), the captcha's id (/captcha/verify), the tunnel configurations
//     (/credentials, /xray-subscription, test configurations), payment links or the user's
//     address (/my_ip). Other bodies show only their size. An id that a logged body repeats is
//     masked by the log itself: the payment id of the status answer is registered as a secret
//     when its payment link arrives (PaymentApi).
//   - Headers: never.

#include "foundation/http/http_response.h"

#include <QString>
#include <QUrl>

namespace HttpLogPolicy {

inline constexpr int kBodyCap = 2000;

QString maskedUrl(const QUrl& url);
bool mayLogRequestBody(const QByteArray& method, const QString& path);
bool mayLogResponseBody(const QByteArray& method, const QString& path);

// The body as a log line may show it: the capped text, or "<N bytes, not logged>".
QString requestBodyForLog(const HttpRequest& request);
QString responseBodyForLog(const HttpResponse& response);

} // namespace HttpLogPolicy
