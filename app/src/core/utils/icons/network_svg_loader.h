#pragma once
// Downloads SVG icons named by the backend.
//
// load(url) fetches url once and keeps the bytes for later calls with the same address. It
// throws when the address is not https (redirects may not leave https either), when the answer
// is not 200, larger than kMaxBytes, slower than timings().iconDownloadTimeout, or not a safe SVG
// (IconHelper::checkSvg). httpsOnly is false only for loopback tests.

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QUrl>
#include <qcoro/qcorotask.h>

class NetworkSvgLoader {
public:
    explicit NetworkSvgLoader(bool httpsOnly = true) : httpsOnly_(httpsOnly) {}

    static constexpr qint64 kMaxBytes = 512 * 1024;

    QCoro::Task<QByteArray> load(QUrl url);

    // The loader of the UI thread.
    static NetworkSvgLoader& shared();

private:
    bool httpsOnly_;
    QNetworkAccessManager network_;
    QHash<QUrl, QByteArray> loaded_;
};
