#include "presentation/screens/home/widgets/pulsing_circle.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/kit_colors.h"

#include <QConicalGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr qreal kStroke = 8;
constexpr qreal kThinStroke = 2;

// Three box blurs of radius r have the variance r(r + 1): they approximate a Gaussian of sigma.
void boxBlur(QImage& image, qreal sigma)
{
    const int radius = std::max(1, int(std::round(sigma - 0.5)));
    const int w = image.width();
    const int h = image.height();
    std::vector<quint32> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int len = horizontal ? w : h;
            const int count = horizontal ? h : w;
            for (int k = 0; k < count; ++k) {
                auto at = [&](int i) -> QRgb& {
                    return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(k))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[k];
                };
                for (int i = 0; i < len; ++i)
                    line[i] = at(i);
                int sum[4] = {0, 0, 0, 0};
                const auto add = [&](int i, int sign) {
                    if (i < 0 || i >= len)
                        return;
                    const QRgb p = line[i];
                    sum[0] += sign * qAlpha(p);
                    sum[1] += sign * qRed(p);
                    sum[2] += sign * qGreen(p);
                    sum[3] += sign * qBlue(p);
                };
                for (int i = -radius; i <= radius; ++i)
                    add(i, 1);
                const int span = 2 * radius + 1;
                for (int i = 0; i < len; ++i) {
                    at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                    add(i - radius, -1);
                    add(i + radius + 1, 1);
                }
            }
        }
    }
}

QConicalGradient sweep(QPointF centre, bool active, const ThemeData& theme)
{
    // Qt's conical gradient runs counter-clockwise from 3 o'clock: stop t sits at -360·t.
    QConicalGradient g(centre, 0);
    if (active) {
        const QColor stops[] = {theme.disabledColor, KitColors::accentRed(), theme.disabledColor, KitColors::accentRed(), theme.disabledColor};
        const qreal at[] = {0, 0.25, 0.5, 0.75, 1.0};
        for (int i = 0; i < 5; ++i)
            g.setColorAt(1.0 - at[i], stops[i]);
    } else {
        QColor red = KitColors::accentRed();
        red.setAlpha(120);
        g.setColorAt(0, red);
        g.setColorAt(1, red);
    }
    return g;
}
} // namespace

PulsingCircle::PulsingCircle(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setLoopCount(-1);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        turn_ = v.toReal();
        update();
    });
}

void PulsingCircle::setInputs(const Inputs& inputs)
{
    const bool changed = inputs.animating != inputs_.animating || inputs.period != inputs_.period ||
                         inputs.connected != inputs_.connected || inputs.busy != inputs_.busy;
    inputs_ = inputs;
    if (!changed && animation_->state() == (inputs.animating ? QAbstractAnimation::Running : QAbstractAnimation::Stopped))
        return;
    animation_->stop();
    animation_->setDuration(int(std::max<qint64>(1, inputs.period.count())));
    if (inputs.animating)
        animation_->start();
    else
        turn_ = 0;
    update();
}

bool PulsingCircle::isAnimationRunning() const { return animation_->state() == QAbstractAnimation::Running; }
int PulsingCircle::animationPeriodMs() const { return animation_->duration(); }

QImage PulsingCircle::glowImage(int side)
{
    const ThemeData& theme = CurrentTheme::data();
    const bool active = inputs_.connected || inputs_.busy;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(side).arg(active).arg(inputs_.connected).arg(theme.disabledColor.rgba());
    if (key == glowKey_)
        return glow_;
    const qreal dpr = devicePixelRatioF();
    // One blurred ring stroke of the sweep.
    const auto blurredRing = [&](qreal stroke, qreal sigma) {
        QImage ring(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
        ring.setDevicePixelRatio(dpr);
        ring.fill(Qt::transparent);
        {
            QPainter p(&ring);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF centre(side / 2.0, side / 2.0);
            const qreal radius = side / 2.0 - kStroke * 2.5;
            p.setPen(QPen(QBrush(sweep(centre, active, theme)), stroke));
            p.drawEllipse(centre, radius, radius);
        }
        boxBlur(ring, sigma * dpr);
        return ring;
    };
    QImage image = blurredRing(kStroke, inputs_.connected ? 6 : 4);
    {
        QPainter p(&image);
        p.drawImage(QPointF(0, 0), blurredRing(kThinStroke, 4));
    }
    glow_ = image;
    glowKey_ = key;
    return glow_;
}

void PulsingCircle::paintEvent(QPaintEvent*)
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.save();
    painter.translate(centre);
    painter.rotate(turn_ * 360.0);
    painter.drawImage(QPointF(-side / 2.0, -side / 2.0), glowImage(side));
    painter.restore();

    const bool idle = !inputs_.connected && !inputs_.busy;
    const QColor ring = idle ? KitColors::accentRed() : CurrentTheme::data().disabledColor;
    QPen pen(ring, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal radius = side / 2.0 - kStroke * 2.5;
    painter.drawEllipse(centre, radius, radius);
}
