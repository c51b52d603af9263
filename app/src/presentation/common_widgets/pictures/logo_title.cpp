/*
 * Measures and paints a two-part word mark, the second part turned to read upwards. The size hint
 * and the painting both take their boxes from wordBox() and vpnBox(), so a change to a font or the
 * gap reaches both. The fonts are asked for anew at each measurement and paint, and nothing is
 * cached in the widget.
 */
#include "presentation/common_widgets/pictures/logo_title.h"

#include "core/config/theme/text_style_app.h"
#include "presentation/common_widgets/style/scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kWord = QStringLiteral("ZANTO");
const QString kVpn = QStringLiteral("VPN");
constexpr qreal kLogoGap = 2;

TextStyle wordStyle() { return TextStyleApp::getTextStyle(TextNumberStyle::h1, {.isPrimary = false, .isSecondary = false}); }
TextStyle vpnStyle() { return TextStyleApp::getTextStyle(TextNumberStyle::logo, {.isPrimary = false, .isSecondary = false}); }

// The turned word's box: its text width becomes the height.
QSizeF vpnBox()
{
    const QFontMetricsF fm(vpnStyle().font());
    return {fm.ascent() + fm.descent(), fm.horizontalAdvance(kVpn)};
}

QSizeF wordBox()
{
    const QFontMetricsF fm(wordStyle().font());
    return {fm.horizontalAdvance(kWord), fm.ascent() + fm.descent()};
}

} // namespace

LogoTitle::LogoTitle(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LogoTitle::sizeHint() const
{
    const QSizeF w = wordBox();
    const QSizeF v = vpnBox();
    // Rounded up so that a fractional text width never makes the hint smaller than the row, which
    // would set off the downscaling in paintEvent().
    return QSize(int(std::ceil(w.width() + scaled(kLogoGap) + v.width())), int(std::ceil(std::max(w.height(), v.height()))));
}

void LogoTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle ws = wordStyle();
    const TextStyle vs = vpnStyle();
    const QSizeF w = wordBox();
    const QSizeF v = vpnBox();
    const qreal total = w.width() + scaled(kLogoGap) + v.width();
    // A row with less room than the hint asks for (the Russian header) gets the mark scaled down
    // whole, never cut at its ends.
    if (total > width()) {
        // The shift keeps the shrunk row centred vertically. With a total of 200 in a width of
        // 100, k is 0.5; at height 40 the origin moves down 10, and the middle line lands at 10 +
        // 20 * 0.5 = 20.
        const qreal k = width() / total;
        p.translate(0, height() * (1 - k) / 2);
        p.scale(k, k);
    }
    const qreal x0 = std::max<qreal>(0, (width() - total) / 2);

    p.setFont(ws.font());
    p.setPen(ws.color);
    const QFontMetricsF wfm(ws.font());
    p.drawText(QPointF(x0, (height() - w.height()) / 2 + wfm.ascent()), kWord);

    p.save();
    p.setFont(vs.font());
    p.setPen(vs.color);
    const QFontMetricsF vfm(vs.font());
    // Turn counter-clockwise about the turned box's bottom-left corner.
    const QPointF corner(x0 + w.width() + scaled(kLogoGap), (height() + v.height()) / 2);
    // After the turn the text's x axis points up the widget and its y axis to the right, so a
    // baseline at y = ascent leaves room for the glyph tops on the left.
    p.translate(corner);
    p.rotate(-90);
    p.drawText(QPointF(0, vfm.ascent()), kVpn);
    p.restore();
}
