#pragma once
// One download of a picture the backend names: GET through the given client, https only (the
// client never follows a redirect from https to plain http, and the final address is checked
// too), an answer of 200 of at most maxBytes, timings().iconDownloadTimeout per phase. Failures
// throw Exception: "<what>s are loaded only from https addresses", "<what> download answered
// <status>", "<what> download failed: <transport failure>". httpsOnly is false only for
// loopback tests.

#include "foundation/http/http_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

[[nodiscard]] QCoro::Task<QByteArray> downloadHttps(HttpClient& client, QUrl url, qint64 maxBytes, bool httpsOnly, QString what);
