#pragma once
// Counting what reached a fake backend once nothing more is on its way.

#include "async_test.h"
#include "fake_backend.h"
#include "foundation/http/http_client.h"

// The requests that reached `backend` at `path`, counted after a GET on a connection of its own
// has arrived: a request still on its way (a repeat the client sent by itself) would have
// arrived before it.
inline qsizetype settledRequestsTo(FakeBackend& backend, const QString& path)
{
    backend.on(QStringLiteral("GET"), QStringLiteral("/settled"), FakeAnswer::text("ok"));
    HttpClient fresh; // a pool of its own: a new connection
    runTask(fresh.send(HttpRequest::get(QUrl(backend.origin() + QStringLiteral("/settled")))));
    return backend.requestsTo(path).size();
}
