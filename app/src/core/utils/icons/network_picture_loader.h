#pragma once
// Downloads raster pictures named by the backend (a notification's picture), through an HTTP
// client of its own (no backend interceptors: these addresses are not the API's), with the
// rules of downloadHttps (https only, 200, at most kMaxBytes). load() also throws when the bytes
// are not a picture Qt can read. httpsOnly is false only for loopback tests. The locator holds
// the loader of the UI thread.

#include "foundation/http/http_client.h"

#include <QImage>
#include <QUrl>
#include <qcoro/qcorotask.h>

class NetworkPictureLoader {
public:
    explicit NetworkPictureLoader(bool httpsOnly = true) : httpsOnly_(httpsOnly) {}

    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    [[nodiscard]] QCoro::Task<QImage> load(QUrl url);

private:
    bool httpsOnly_;
    HttpClient client_;
};
