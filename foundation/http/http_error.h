#pragma once
// The failure of a request, thrown by HttpClient::send. Its kind says what went wrong:
//
//   connectionTimeout  no connection within the connect limit (nothing reached a server)
//   sendTimeout        the upload stalled longer than the send limit
//   receiveTimeout     the answer stalled longer than the receive limit (the request went out)
//   badResponse        an answer with a status outside 200..299; `response` holds it
//   cancel             the caller cancelled the request
//   badCertificate     the TLS handshake failed (certificate not trusted, wrong host, ...)
//   connectionError    the connection could not be made (refused, unknown host, no route) or
//                      closed before the request went out
//   unknown            anything else, e.g. the server closed the connection without answering
//                      after the request went out (it may have been processed; only GET and
//                      HEAD are ever sent twice, see http_send.h)
//
// Timeouts are measured by the client's own timers, so a timeout is never reported as a cancel.

#include "foundation/core/app_error.h"
#include "foundation/http/http_response.h"

#include <optional>

enum class HttpErrorKind { connectionTimeout, sendTimeout, receiveTimeout, badResponse, cancel, badCertificate, connectionError, unknown };

QString httpErrorKindName(HttpErrorKind kind);

class HttpError : public AppError {
public:
    HttpError(HttpErrorKind kind, QString message, HttpRequest request, std::optional<HttpResponse> response = std::nullopt);

    // "HttpError [<kind>]: <message>"; carries no URL, header or body.
    QString text() const override;

    HttpErrorKind kind;
    QString message;
    HttpRequest request;
    std::optional<HttpResponse> response;

    bool isTimeout() const;
};
