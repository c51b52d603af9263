/*
 * Paints SVG assets in their own colours, fitted into the widget's rectangle. The natural size of
 * an asset comes from its view box and serves both the size hint of a picture without a fixed box
 * and the aspect ratio in fittedRect(). Painting itself is left to SvgIconApp::paint, and the
 * theme-dependent icon only swaps its asset.
 */
#include "presentation/common_widgets/pictures/images_svg_app.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Parses an asset once and remembers its size for the life of the process. An invalid file is
// remembered too, as an empty size, which fittedRect() answers with the whole box.
QSizeF naturalSize(const QString& asset)
{
    static QHash<QString, QSizeF> sizes;
    const auto it = sizes.constFind(asset);
    if (it != sizes.constEnd())
        return *it;
    QSvgRenderer renderer(SvgIconApp::resourcePath(asset));
    const QSizeF size = renderer.isValid() ? renderer.viewBoxF().size() : QSizeF();
    sizes.insert(asset, size);
    return size;
}

} // namespace

SvgPictureApp::SvgPictureApp(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    if (params_.size)
        setFixedSize(QSizeF(scaled(params_.size->width()), scaled(params_.size->height())).toSize());
}

void SvgPictureApp::setAsset(const QString& asset)
{
    if (asset == params_.asset)
        return;
    params_.asset = asset;
    update();
}

QSize SvgPictureApp::sizeHint() const
{
    if (params_.size)
        return QSizeF(scaled(params_.size->width()), scaled(params_.size->height())).toSize();
    return naturalSize(params_.asset).toSize();
}

QRectF SvgPictureApp::fittedRect(const QString& asset, const QRectF& box)
{
    const QSizeF natural = naturalSize(asset);
    if (natural.isEmpty())
        return box;
    // A 200 x 100 picture in a 96 x 96 box becomes 96 x 48 and, centred on (48, 48), starts at (0,
    // 24).
    const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void SvgPictureApp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip must be set before painting, as it affects only what is drawn afterwards.
    if (params_.radius > 0)
        p.setClipPath(roundedPath(QRectF(rect()), BorderRadiusApp::circular(params_.radius)));
    SvgIconApp::paint(p, fittedRect(params_.asset, QRectF(rect())), params_.asset, std::nullopt);
}

SvgPictureApp* ImagesSvgApp::box(QWidget* parent)
{
    return new SvgPictureApp({.asset = boxAsset, .size = QSizeF(96, 96)}, parent);
}

QString ImagesSvgApp::pictureIconAsset()
{
    return CurrentTheme::isDark() ? QStringLiteral("assets/icons/image.svg") : QStringLiteral("assets/icons/image_dark.svg");
}

SvgPictureApp* ImagesSvgApp::pictureIcon(qreal side, QWidget* parent)
{
    auto* icon = new SvgPictureApp({.asset = pictureIconAsset(), .size = QSizeF(side, side)}, parent);
    onThemeChanged(icon, [icon] { icon->setAsset(pictureIconAsset()); });
    return icon;
}
