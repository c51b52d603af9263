/*
 * Draws a turning arc and, when a percentage is set, a number in its centre. A looping animation
 * from 0 to 1 drives the arc: each new value schedules a repaint, and paintEvent() derives the
 * arc's start and length from it. showEvent() starts the animation and hideEvent() stops it.
 * Without spinning no animation is created, and the other methods test for that null pointer.
 */
#include "presentation/common_widgets/pictures/circular_progress_loader.h"

#include "core/config/theme/text_style_app.h"
#include "foundation/core/timings.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/style/scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

CircularProgressLoader::CircularProgressLoader(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params))
{
    // The side is fixed here once: a percentage set later on a loader built without one is drawn
    // inside the same 64.
    const int side = scaledPx(sideFor(params_));
    setFixedSize(side, side);
    // The red percentage is the accent red the design gives it, on light pages too.
    if (params_.redPercentage)
        setProperty("layoutCheckAllowed", QStringLiteral("contrast: the red percentage is the design's accent red"));
    if (params_.spinning) {
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        animation_->setLoopCount(-1);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
}

qreal CircularProgressLoader::sideFor(const Params& params)
{
    if (params.size)
        return *params.size;
    return params.percentage ? 112 : 64;
}

bool CircularProgressLoader::isAnimating() const
{
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void CircularProgressLoader::setColor(std::optional<QColor> color)
{
    // Shows no effect while colorSource is set, as paintEvent() asks that first.
    params_.color = color;
    update();
}

void CircularProgressLoader::setPercentage(std::optional<int> percentage)
{
    params_.percentage = percentage;
    update();
}

void CircularProgressLoader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (animation_) {
        // Read at each show, so the timing in force at that moment applies.
        animation_->setDuration(int(timings().spinnerTurn.count()));
        animation_->start();
    }
}

void CircularProgressLoader::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (animation_)
        animation_->stop();
}

void CircularProgressLoader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = scaled(params_.strokeWidth);
    // A pen is centred on its path, so half a stroke of inset keeps the line inside the widget:
    // side 64 with stroke 4 gives a ring from 2 to 62.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);

    if (animation_) {
        // One turn: the arc's head runs ahead and its tail catches up, the whole arc rotating.
        const qreal t = animation_->currentValue().toReal();
        const qreal phase = t * 2; // two grow-and-shrink cycles per turn
        // Runs 0, 1, 0 at t = 0, 0.5, 1, so the arc grows from 60 to 270 degrees and shrinks back
        // within one loop of the animation.
        const qreal wave = 0.5 - 0.5 * std::cos(phase * M_PI);
        const qreal span = 60 + 210 * wave;
        // At t = 1 this is -720, two whole circles, with wave back at 0, so the jump to t = 0 does
        // not show.
        const qreal start = -(t * 720 + wave * 120);
        QPen pen(params_.colorSource ? params_.colorSource() : params_.color.value_or(KitColors::accentRed()), stroke);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        // drawArc() takes sixteenths of a degree, and negative angles run clockwise.
        p.drawArc(ring, int(start * 16), int(-span * 16));
    }

    if (params_.percentage) {
        TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::h4, {.isPrimary = false, .isSecondary = false});
        if (params_.redPercentage)
            style.color = KitColors::accentRed();
        QFont font = style.font();
        const QString text = QString::number(*params_.percentage) + QLatin1Char('%');
        // Scaled down (never up) to fit between horizontal margins of 24 at the side of 112, in
        // proportion at other sides (a loader inside a small picture keeps a readable number).
        const qreal room = std::max<qreal>(1, width() * (1 - 2 * 24.0 / 112));
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
        // A loader 112 wide has room for 64: a text 80 wide in a 20 px font gets 20 * 64 / 80 = 16
        // px. Rounding down keeps it within the room, and the floor of 1 keeps the pixel size
        // valid.
        if (natural > room)
            font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * room / natural))));
        p.setFont(font);
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
}
