#pragma once
// The decisions of the domain switch, as plain functions.

#include "foundation/http/http_error.h"

#include <QUrl>

// Failures that can mean "this domain is unreachable from here": connect, send and receive
// timeouts and connection errors. An answer with a bad status, a cancel, a certificate failure
// or anything else never switches.
bool switchesDomain(HttpErrorKind kind);

// Whether a failed request may be sent again to another domain. After a connection error or a
// connect timeout nothing reached a server, so any method may go again; after a send or
// receive timeout the server may already have processed it, so only GET and HEAD go again.
bool mayResend(const QByteArray& method, HttpErrorKind kind);

// The failed URL on another domain: its scheme, host and port (none when the domain names
// none); path, query and fragment stay.
QUrl moveToDomain(const QUrl& failed, const QString& domain);
