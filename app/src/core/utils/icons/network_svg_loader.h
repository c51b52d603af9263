#pragma once
// Downloads pictures named by the backend or the help desk (icons, attachment pictures), through
// an HTTP client of its own (no backend interceptors: these addresses are not the API's).
//
// load(url) fetches an SVG icon once and keeps the checked document for later calls with the
// same address. It throws when the address is not https (redirects may not leave https either),
// when the answer is not 200, larger than kMaxBytes, silent for longer than
// timings().iconDownloadTimeout in a phase, or not a safe SVG (PictureCheck::checkedSvg).
// httpsOnly is false only for loopback tests. The locator holds the loader of the UI thread.
//
// loadImage(url, maxBytes) does the same for a PNG, JPEG, GIF or WebP picture, told by its first
// bytes whatever its address or type say, of at most maxBytes and at most kMaxImageSide pixels on
// either side (PictureCheck::decodeRaster); it throws when the bytes are not such a picture. The
// latest pictures are kept (kImageCacheBytes of decoded pixels at most).

#include "core/utils/icons/picture_check.h"
#include "foundation/http/http_client.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QUrl>
#include <qcoro/qcorotask.h>

class NetworkSvgLoader {
public:
    explicit NetworkSvgLoader(bool httpsOnly = true) : httpsOnly_(httpsOnly) {}

    static constexpr qint64 kMaxBytes = 512 * 1024;
    static constexpr int kMaxImageSide = PictureCheck::kMaxPictureSide;
    static constexpr int kImageCacheBytes = 32 * 1024 * 1024;

    [[nodiscard]] QCoro::Task<QByteArray> load(QUrl url);
    [[nodiscard]] QCoro::Task<QImage> loadImage(QUrl url, qint64 maxBytes);

private:
    bool httpsOnly_;
    HttpClient client_;
    QHash<QUrl, QByteArray> loaded_;
    QCache<QUrl, QImage> images_{kImageCacheBytes / 1024}; // cost: kilobytes of pixels
};
