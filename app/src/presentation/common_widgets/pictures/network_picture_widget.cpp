/*
 * Fetches a picture from a web address and paints it, or a fallback asset in its place. The
 * constructor starts load(), which ends in one assignment of status, bitmap and SVG bytes followed
 * by finished(). Size hint and painting depend on that state: non-empty SVG bytes take precedence,
 * otherwise the bitmap is used.
 */
#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include "core/utils/icons/icon_helper.h"
#include "core/utils/icons/network_svg_loader.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QPainter>

NetworkPictureWidget::NetworkPictureWidget(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    if (params_.fixedSize)
        setFixedSize(params_.maxSize);
    runDetached(load(params_.source.loader, params_.source.log), QStringLiteral("network_picture_widget load"));
}

bool NetworkPictureWidget::isSvgAddress(const QUrl& url)
{
    return url.path().endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

// The loader is held until its download ends, also when the widget goes first.
QCoro::Task<> NetworkPictureWidget::load(std::shared_ptr<NetworkSvgLoader> loader, QPointer<LogHub> log)
{
    // What is needed from params_ is copied before the await, because the widget and its members
    // may be gone when the download ends. Both refusals below throw before any await, so they take
    // the same path as a failed download: logged, then reported.
    QPointer<NetworkPictureWidget> self(this);
    const QUrl url = params_.url;
    const qint64 maxBytes = params_.maxBytes;
    QImage image;
    QByteArray svg;
    bool ok = false;
    try {
        if (url.scheme() != QLatin1String("https"))
            throw Exception(QStringLiteral("pictures are loaded only from https addresses: ") + url.toString());
        if (!loader)
            throw Exception(QStringLiteral("no picture loader is registered"));
        if (isSvgAddress(url))
            svg = co_await loader->load(url);
        else
            image = co_await loader->loadImage(url, maxBytes);
        ok = true;
    } catch (...) {
        if (log)
            log->error(QStringLiteral("network_picture_widget load error: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    status_ = ok ? Status::shown : Status::failed;
    image_ = image;
    svg_ = svg;
    // Without a fixed size the hint changes from 0 x 0 to the picture's size here, and the layout
    // has to be told.
    updateGeometry();
    update();
    Q_EMIT finished(ok);
}

QSize NetworkPictureWidget::shownSize() const
{
    if (status_ != Status::shown)
        return {0, 0};
    if (!svg_.isEmpty())
        return params_.maxSize;
    const QSize natural = image_.size();
    const bool fits = natural.width() <= params_.maxSize.width() && natural.height() <= params_.maxSize.height();
    // With a maximum of 100 x 50, a 20 x 10 bitmap stays as it is and a 200 x 200 one becomes 50 x
    // 50.
    return fits ? natural : natural.scaled(params_.maxSize, Qt::KeepAspectRatio);
}

QSize NetworkPictureWidget::sizeHint() const
{
    return params_.fixedSize ? params_.maxSize : shownSize();
}

void NetworkPictureWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box = rect();
    if (status_ != Status::shown) {
        if (!params_.fallbackAsset)
            return;
        // The asset function is called at each paint, so a repaint is enough to pick up a
        // different path. A file that cannot be opened leaves the widget blank.
        QFile asset(QStringLiteral(":/") + params_.fallbackAsset());
        if (asset.open(QIODevice::ReadOnly))
            p.drawPixmap(box.topLeft(), IconHelper::render(asset.readAll(), std::min(box.width(), box.height()), devicePixelRatioF(), std::nullopt));
        return;
    }
    if (!svg_.isEmpty()) {
        const int side = std::min(box.width(), box.height());
        p.drawPixmap(QPoint((box.width() - side) / 2, (box.height() - side) / 2), IconHelper::render(svg_, side, devicePixelRatioF(), std::nullopt));
        return;
    }
    QSize fitted = image_.size().scaled(box.size(), Qt::KeepAspectRatio);
    // The ratio is kept, so comparing widths is enough to detect enlargement. In a 24 x 24 box a
    // 40 x 20 image is drawn as 24 x 12 from y = 6, while a 10 x 10 one keeps its size and starts
    // at (7, 7).
    if (fitted.width() > image_.width())
        fitted = image_.size(); // never enlarged
    const QRect target(QPoint(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image_);
}
