/*
 * Classifies failures and rewrites URLs for the domain switch, without any state. Each kind that
 * mayResend can accept is also one that switchesDomain accepts; the send and receive timeouts
 * switch for every method but allow a repeat only for some.
 */
#include "data/datasource/remote/http/domain_switch_rules.h"

bool switchesDomain(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
    case HttpErrorKind::connectionError:
        return true;
    case HttpErrorKind::badResponse:
    case HttpErrorKind::cancel:
    case HttpErrorKind::badCertificate:
    case HttpErrorKind::unknown:
        return false;
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new kind is left out.
    return false;
}

bool mayResend(const QByteArray& method, HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::connectionError:
        return true;
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout: {
        const QByteArray m = method.toUpper();
        return m == "GET" || m == "HEAD";
    }
    case HttpErrorKind::badResponse:
    case HttpErrorKind::cancel:
    case HttpErrorKind::badCertificate:
    case HttpErrorKind::unknown:
        return false;
    }
    return false;
}

QUrl moveToDomain(const QUrl& failed, const QString& domain)
{
    const QUrl target(domain);
    QUrl moved = failed;
    moved.setScheme(target.scheme());
    moved.setHost(target.host());
    // port() is -1 when the domain names no port, and setting -1 clears the port of the failed
    // URL.
    moved.setPort(target.port());
    return moved;
}
