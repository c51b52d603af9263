/*
 * Draws an icon and, for a network picture, starts a download from the constructor that swaps in
 * the result. The coroutine ends in either a downloaded SVG or the globe, stores it in shown_,
 * repaints and emits pictureChanged(). Painting reads only shown_, so it needs no knowledge of the
 * download.
 */
#include "presentation/common_widgets/pictures/icon_picture_widget.h"

#include "core/utils/icons/network_svg_loader.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QPainter>

IconPictureWidget::IconPictureWidget(IconPicture picture, std::function<QColor()> accent, QWidget* parent,
                                     std::shared_ptr<NetworkSvgLoader> loader, LogHub* log)
    : QWidget(parent), shown_(std::move(picture)), accent_(std::move(accent))
{
    setFixedSize(IconPicture::kSize, IconPicture::kSize);
    if (shown_.kind() == IconPicture::Kind::network)
        runDetached(loadNetworkPicture(shown_.url(), std::move(loader), log),
                    QStringLiteral("icon_picture_widget loadNetworkPicture"));
}

// The loader is held until its download ends, also when the widget goes first.
QCoro::Task<> IconPictureWidget::loadNetworkPicture(QUrl url, std::shared_ptr<NetworkSvgLoader> loader, QPointer<LogHub> log)
{
    // The widget may be deleted during the await, so up to the check of self the code touches only
    // locals and parameters, which live in the coroutine frame.
    QPointer<IconPictureWidget> self(this);
    IconPicture next = IconPicture::globe();
    try {
        if (!loader)
            throw Exception(QStringLiteral("no icon loader is registered"));
        next = IconPicture::svg(co_await loader->load(url));
    } catch (...) {
        if (log)
            log->error(QStringLiteral("icon_helper loadNetworkIcon error: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    shown_ = next;
    update();
    Q_EMIT pictureChanged();
}

void IconPictureWidget::paintEvent(QPaintEvent*)
{
    // An empty tint leaves the SVG in its own colours. Only the globe is tinted, with red when no
    // accent function was given.
    QByteArray svg;
    std::optional<QColor> tint;
    switch (shown_.kind()) {
    case IconPicture::Kind::svg:
        svg = shown_.svgBytes();
        break;
    case IconPicture::Kind::globe:
        svg = IconHelper::globeSvg();
        tint = accent_ ? accent_() : QColor(Qt::red);
        break;
    case IconPicture::Kind::network:
        return; // still loading
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, IconHelper::render(svg, IconPicture::kSize, devicePixelRatioF(), tint));
}
