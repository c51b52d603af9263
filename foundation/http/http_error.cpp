/*
 * Turns error kinds into their names, into the text of an error and into the timeout test. Both
 * switches list the kinds without a default, so a compiler that warns about unhandled enumerators
 * points here when a kind is added.
 */
#include "foundation/http/http_error.h"

QString httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpErrorKind::sendTimeout: return QStringLiteral("sendTimeout");
    case HttpErrorKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpErrorKind::badResponse: return QStringLiteral("badResponse");
    case HttpErrorKind::cancel: return QStringLiteral("cancel");
    case HttpErrorKind::badCertificate: return QStringLiteral("badCertificate");
    case HttpErrorKind::connectionError: return QStringLiteral("connectionError");
    case HttpErrorKind::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("unknown");
}

HttpError::HttpError(HttpErrorKind kind, QString message, HttpRequest request, std::optional<HttpResponse> response)
    : kind(kind), message(std::move(message)), request(std::move(request)), response(std::move(response)) {}

QString HttpError::text() const
{
    // Both values go into one arg() call, which fills the places in a single pass: a message that
    // itself contains "%1" stays as it is.
    return QStringLiteral("HttpError [%1]: %2").arg(httpErrorKindName(kind), message);
}

bool HttpError::isTimeout() const
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return true;
    case HttpErrorKind::badResponse:
    case HttpErrorKind::cancel:
    case HttpErrorKind::badCertificate:
    case HttpErrorKind::connectionError:
    case HttpErrorKind::unknown:
        return false;
    }
    return false;
}
