#pragma once
// The connectivity probe of a public web portal, asked before the switch to the white-list
// server: whether a GET of the portal ends with a status 200..299 in time.
//
// Each probe runs on a fresh client of the factory (the portalProbe role: fresh connections, none
// of the backend's interceptors). Only the answer's status counts: the head is read and the page
// itself is not. A failure of any kind (no answer, another status, a time-out) is "not reached".

#include "data/datasource/remote/http/http_clients.h"

#include <QString>
#include <qcoro/qcorotask.h>

class PortalProbe {
public:
    explicit PortalProbe(HttpClientFactory clients);

    [[nodiscard]] QCoro::Task<bool> reaches(QString url) const;

private:
    HttpClientFactory clients_;
};
