#pragma once
// Downloads SVG icons named by the backend, through an HTTP client of its own (no backend
// interceptors: these addresses are not the API's).
//
// load(url) fetches url once and keeps the bytes for later calls with the same address. It
// throws when the address is not https (redirects may not leave https either), when the answer
// is not 200, larger than kMaxBytes, silent for longer than timings().iconDownloadTimeout in a
// phase, or not a safe SVG (IconHelper::checkSvg). httpsOnly is false only for loopback tests.
// The locator holds the loader of the UI thread.

#include "foundation/http/http_client.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <qcoro/qcorotask.h>

class NetworkSvgLoader {
public:
    explicit NetworkSvgLoader(bool httpsOnly = true) : httpsOnly_(httpsOnly) {}

    static constexpr qint64 kMaxBytes = 512 * 1024;

    [[nodiscard]] QCoro::Task<QByteArray> load(QUrl url);

private:
    bool httpsOnly_;
    HttpClient client_;
    QHash<QUrl, QByteArray> loaded_;
};
