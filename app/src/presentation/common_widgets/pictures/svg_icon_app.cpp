/*
 * Renders SVG assets to pixmaps in a chosen size and colour and shares them through Qt's global
 * pixmap cache. The widget resolves its tint at paint time and hands over to the static paint(),
 * which finds the target box and pixel ratio and asks pixmap() for the image. Other widgets can
 * call these static functions directly, without creating an icon widget.
 */
#include "presentation/common_widgets/pictures/svg_icon_app.h"

#include "core/config/theme/current_theme.h"
#include "core/utils/icons/icon_helper.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/style/scale.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

SvgIconApp::SvgIconApp(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    const int side = scaledPx(params_.size.value_or(24));
    setFixedSize(side, side);
}

// The first setting that applies wins: kept colours, then the colour function, the fixed colour,
// the accent, and the secondary colour in the dark theme. In the light theme a secondary icon
// falls through to the last line, where primary decides.
std::optional<QColor> SvgIconApp::resolveTint(const Params& p, const ThemeData& theme, bool isDark)
{
    if (p.keepColors)
        return std::nullopt;
    if (p.colorSource)
        return p.colorSource();
    if (p.color)
        return *p.color;
    if (p.accent)
        return KitColors::accentRed();
    if (p.secondary && isDark)
        return KitColors::silver();
    return p.primary ? theme.primaryColor : theme.hintColor;
}

QString SvgIconApp::resourcePath(const QString& asset)
{
    if (asset.startsWith(QLatin1Char(':')))
        return asset;
    return QStringLiteral(":/") + asset;
}

QPixmap SvgIconApp::pixmap(const QString& asset, QSize size, std::optional<QColor> tint, qreal dpr)
{
    if (size.isEmpty())
        return {};
    const QString path = resourcePath(asset);
    // The key has to name each input that changes the pixels; one left out would let two different
    // renderings share an entry. The tint is written with its alpha, and "-" stands for none.
    const QString key = QStringLiteral("svg_icon:%1:%2x%3:%4:%5")
                            .arg(path).arg(size.width()).arg(size.height())
                            .arg(tint ? QString::number(tint->rgba(), 16) : QStringLiteral("-"))
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // The drawing is stretched to the requested size, so callers that care about proportions must
    // pass a box that already has them.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    // Rounded up to whole device pixels: 25 at ratio 1.25 is 31.25 and becomes 32.
    const QSize device(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the pixmap. The pixel
        // ratio is set only afterwards, so that the rendering here works in plain device pixels.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(device)));
        if (tint) {
            // SourceIn keeps the coverage of what is drawn and replaces its colour, so transparent
            // areas stay transparent and a multi-coloured icon becomes one colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), *tint);
        }
    }
    image.setDevicePixelRatio(dpr);
    QPixmap result = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, result);
    return result;
}

void SvgIconApp::paint(QPainter& painter, const QRectF& target, const QString& asset, std::optional<QColor> tint)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A flag keeps its 4:3 shape inside the square.
    const QRectF box = asset.startsWith(QLatin1String("assets/flags/")) ? IconHelper::flagBox(target) : target;
    const QPixmap pm = pixmap(asset, box.size().toSize(), tint, dpr);
    if (!pm.isNull())
        painter.drawPixmap(box.topLeft(), pm);
}

void SvgIconApp::setColorSource(std::function<QColor()> source)
{
    // The function is called at each paint, so whatever it captures must stay valid as long as
    // this widget can paint.
    params_.colorSource = std::move(source);
    update();
}

void SvgIconApp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), params_.asset, resolveTint(params_, CurrentTheme::data(), CurrentTheme::isDark()));
}
