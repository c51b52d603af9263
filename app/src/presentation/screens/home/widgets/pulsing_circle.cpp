/*
 * Draws a glowing ring that seems to turn, by looking up colours for a fixed set of pixels instead
 * of painting a gradient for each frame. A timeline yields the fraction of the turn, the
 * constructor's handler cuts it into steps, and a new step asks for a repaint of the ring's band
 * alone. Painting first goes through prepare(), which rebuilds the cached pixels when its key
 * changes, then showFrame(), which writes one frame's colours into the image, and last copies the
 * exposed rectangles. Input changes, show, hide and the watched window's events all end in
 * refreshTurning(), which starts, pauses, resumes or stops the timeline.
 */
#include "presentation/screens/home/widgets/pulsing_circle.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/style/kit_colors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimeLine>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr qreal kStroke = 8;
constexpr qreal kThinStroke = 2;

// Three box blurs of radius r have the variance r(r + 1): they approximate a Gaussian of sigma.
void boxBlur(QImage& image, qreal sigma)
{
    // r = sigma - 0.5 nearly solves r(r + 1) = sigma². Sigma 4 rounds 3.5 up to radius 4, variance
    // 20 against the wanted 16. At least 1, so that a tiny sigma still blurs.
    const int radius = std::max(1, int(std::round(sigma - 0.5)));
    const int w = image.width();
    const int h = image.height();
    // Holds the unblurred row or column, because the result is written in place while the window
    // still needs the old values behind it. The longer side's length serves both directions.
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
                    // Pixels beyond the edge count as transparent. The divisor stays the full
                    // span, so the blur fades out towards the image's border.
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
                    // All four channels are averaged alike, so premultiplied input stays
                    // premultiplied, with no colour above its alpha.
                    at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                    // Slides the window instead of summing it anew, which makes the cost
                    // independent of the radius. With radius 4, going from pixel 10 to 11 drops
                    // pixel 6 and adds pixel 15.
                    add(i - radius, -1);
                    add(i + radius + 1, 1);
                }
            }
        }
    }
}

// The sweep's colour at each of `steps` angles, clockwise from 3 o'clock (unpremultiplied).
std::vector<QRgb> sweepColours(int steps, bool active, const ThemeData& theme)
{
    std::vector<QRgb> out(steps);
    if (!active) {
        QColor red = KitColors::accentRed();
        red.setAlpha(120);
        std::fill(out.begin(), out.end(), red.rgba());
        return out;
    }
    const QRgb stops[] = {theme.disabledColor.rgba(), KitColors::accentRed().rgba(), theme.disabledColor.rgba(),
                          KitColors::accentRed().rgba(), theme.disabledColor.rgba()};
    for (int i = 0; i < steps; ++i) {
        // With 4096 steps, i = 512 gives t = 0.5: span 0, halfway from the disabled colour to red.
        // i = 1024 gives t = 1: span 1 with f = 0, pure red. The cap of 3 keeps span + 1 within
        // the five stops.
        const qreal t = qreal(i) / steps * 4; // four equal spans between the stops 0, .25, .5, .75, 1
        const int span = std::min(3, int(t));
        const qreal f = t - span;
        const QRgb a = stops[span], b = stops[span + 1];
        const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
        out[i] = qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), mix(qAlpha(a), qAlpha(b)));
    }
    return out;
}
} // namespace

PulsingCircle::PulsingCircle(QWidget* parent) : QWidget(parent), timeline_(new QTimeLine(1000, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A loop count of 0 repeats without end. The linear curve replaces QTimeLine's default easing,
    // which would slow the ring down at the start and end of each turn.
    timeline_->setLoopCount(0);
    timeline_->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(timeline_, &QTimeLine::valueChanged, this, [this](qreal turn) {
        // A turn of 0.5 is step 24. The end value 1.0 would give 48, one past the last step, hence
        // the clamp to 47.
        const int step = std::clamp(int(turn * kFramesPerTurn), 0, kFramesPerTurn - 1);
        if (step == step_)
            return;
        step_ = step;
        update(frameRegion());
    });
}

PulsingCircle::~PulsingCircle()
{
    // The QPointers turn null when a window dies before the ring, so a filter is removed only from
    // an object that still exists.
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    if (watchedHandle_)
        watchedHandle_->removeEventFilter(this);
}

void PulsingCircle::setInputs(const Inputs& inputs)
{
    // Compared before the old inputs are overwritten. Setting the same inputs again returns early
    // and leaves the turn where it is.
    const bool changed = inputs.animating != inputs_.animating || inputs.period != inputs_.period ||
                         inputs.connected != inputs_.connected || inputs.busy != inputs_.busy;
    inputs_ = inputs;
    if (!changed)
        return;
    // Stopped first, so that refreshTurning() finds the timeline not running and starts it from
    // the beginning, in line with step_ = 0.
    timeline_->stop();
    // QTimeLine refuses a duration of 0, which is the default period, so at least 1 ms is set.
    const int period = int(std::max<qint64>(1, inputs.period.count()));
    timeline_->setDuration(period);
    // A period of 4000 ms ticks every 83 ms. Below 768 ms the 16 ms floor applies, and some steps
    // are then skipped.
    timeline_->setUpdateInterval(std::max(16, period / kFramesPerTurn));
    step_ = 0;
    refreshTurning();
    update();
}

int PulsingCircle::animationPeriodMs() const { return timeline_->duration(); }

bool PulsingCircle::isTurning() const { return timeline_->state() == QTimeLine::Running; }

bool PulsingCircle::onScreen() const
{
    const QWidget* top = window();
    const QWindow* handle = top->windowHandle();
    return isVisible() && handle && handle->isExposed() && !(top->windowState() & Qt::WindowMinimized);
}

// Can be called at any time and as often as wanted: it compares the wanted state with the
// timeline's own. Pausing keeps the position for a later resume, stopping gives it up.
void PulsingCircle::refreshTurning()
{
    if (!inputs_.animating) {
        timeline_->stop();
        return;
    }
    if (!onScreen()) {
        // Only a running timeline is paused. One that has not started stays so, and starts on the
        // first call that finds the ring on screen.
        if (timeline_->state() == QTimeLine::Running)
            timeline_->setPaused(true);
        return;
    }
    if (timeline_->state() == QTimeLine::Paused)
        timeline_->resume();
    else if (timeline_->state() == QTimeLine::NotRunning)
        timeline_->start();
}

// Two objects are watched because the top-level widget receives the window state changes while
// Expose goes to its QWindow. When either has been replaced, the filter moves over, so that a
// window the ring has left no longer drives it.
void PulsingCircle::watchWindow()
{
    QWidget* top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
    QWindow* handle = top->windowHandle();
    if (handle != watchedHandle_) {
        if (watchedHandle_)
            watchedHandle_->removeEventFilter(this);
        watchedHandle_ = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

bool PulsingCircle::eventFilter(QObject* watched, QEvent* event)
{
    // The events only prompt a new look at the state. They are passed on, so the window still
    // handles them itself.
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        refreshTurning();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The window and its handle may have changed since the last show, so they are looked up here. If
// the window is not exposed yet, its Expose event starts the turn through eventFilter().
void PulsingCircle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    refreshTurning();
}

void PulsingCircle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshTurning();
}

void PulsingCircle::prepare(int side)
{
    const ThemeData& theme = CurrentTheme::data();
    const bool active = inputs_.connected || inputs_.busy;
    const bool idle = !active;
    const QColor ringColour = idle ? KitColors::accentRed() : theme.disabledColor;
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(side)
                            .arg(dpr)
                            .arg(active)
                            .arg(inputs_.connected)
                            .arg(theme.disabledColor.rgba())
                            .arg(ringColour.rgba());
    if (key == key_)
        return;
    key_ = key;
    // The image below starts blank, so showFrame() must write its pixels even when the step is
    // unchanged.
    drawnFrame_ = -1;
    frames_.assign(kDistinctFrames, {});
    const QSize pixels = size() * dpr;
    const QSize square = QSize(side, side) * dpr;
    const QPoint squareAt = QPoint((width() - side) / 2, (height() - side) / 2) * dpr;
    const QPointF centre(side / 2.0, side / 2.0);
    // For a side of 200 the radius is 80: the stroke covers 76 to 84, and 16 are left outside it
    // for the glow.
    const qreal radius = side / 2.0 - kStroke * 2.5;
    const auto stroked = [&](const QPen& pen) {
        QImage image(square, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        p.drawEllipse(centre, radius, radius);
        return image;
    };
    // The glow's coverage: both blurred strokes in one colour, the thin one over the thick one.
    QImage coverage = stroked(QPen(Qt::white, kStroke));
    // The blur counts in image pixels, so sigma is scaled by the pixel ratio.
    boxBlur(coverage, (inputs_.connected ? 6 : 4) * dpr);
    {
        QImage thin = stroked(QPen(Qt::white, kThinStroke));
        boxBlur(thin, 4 * dpr);
        QPainter p(&coverage);
        p.drawImage(QPointF(0, 0), thin);
    }
    QPen ringPen(ringColour, kStroke);
    ringPen.setCapStyle(Qt::RoundCap);
    const QImage ring = stroked(ringPen);

    frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(dpr);
    frame_.fill(Qt::transparent);
    band_.clear();
    region_ = QRegion();
    const int w = square.width(), h = square.height();
    const qreal cx = w / 2.0, cy = h / 2.0;
    // Counted in pixels, not bytes, because the offsets index the image as one array of QRgb.
    const int stride = frame_.bytesPerLine() / int(sizeof(QRgb));
    // The band's extent per strip of rows, left and right of the centre, for the repaint region.
    const int strip = std::max(1, int(std::lround(8 * dpr)));
    for (int top = 0; top < h; top += strip) {
        // Each half starts inverted (from = w, to = -1), so a half without a pixel adds no
        // rectangle. Separate halves leave the ring's hole out of the repaint region.
        int extent[2][2] = {{w, -1}, {w, -1}};
        for (int y = top; y < std::min(h, top + strip); ++y) {
            const auto* glow = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
            const auto* stroke = reinterpret_cast<const QRgb*>(ring.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (qAlpha(glow[x]) == 0 && qAlpha(stroke[x]) == 0)
                    continue;
                // Taken at the pixel's centre. As y grows downwards, the angle grows clockwise:
                // straight above the centre gives -0.25, which becomes 0.75, step 3072 of 4096.
                qreal angle = std::atan2(y + 0.5 - cy, x + 0.5 - cx) / (2 * M_PI);
                if (angle < 0)
                    angle += 1;
                const quint32 offset = quint32((squareAt.y() + y) * stride + squareAt.x() + x);
                // The modulo catches an angle that rounds to a full 1.0, whose step 4096 would lie
                // past the sweep's end.
                band_.push_back({offset, quint16(int(angle * kSweepSteps) % kSweepSteps), quint8(qAlpha(glow[x])), stroke[x]});
                int* side = extent[x < cx ? 0 : 1];
                side[0] = std::min(side[0], x);
                side[1] = std::max(side[1], x);
            }
        }
        // Rounded outwards to whole widget coordinates. At ratio 1.5, columns 10 to 19 become 6 to
        // 13; the -1 is there because a QRect made from two points includes both.
        for (const auto& [from, to] : extent)
            if (to >= from)
                region_ += QRect(QPoint(int(std::floor(from / dpr)), int(std::floor(top / dpr))),
                                 QPoint(int(std::ceil((to + 1) / dpr)) - 1, int(std::ceil(std::min(h, top + strip) / dpr)) - 1));
    }
    region_.translate((width() - side) / 2, (height() - side) / 2);
    sweep_ = sweepColours(kSweepSteps, active, theme);
}

void PulsingCircle::showFrame(int step)
{
    // Step 30 shares frame 6: the 24 steps between them shift the sweep by exactly 2048, half a
    // turn, after which its colours repeat.
    const int index = step % kDistinctFrames;
    if (index == drawnFrame_)
        return;
    std::vector<QRgb>& colours = frames_[index];
    if (colours.empty()) {
        colours.reserve(band_.size());
        const int shift = step * kSweepSteps / kFramesPerTurn;
        for (const BandPixel& p : band_) {
            // The frame turned clockwise by the step shows the sweep's colour from that far back,
            // the glow under the ring stroke (premultiplied).
            const QRgb c = sweep_[(p.angle - shift + kSweepSteps) % kSweepSteps];
            // Scales the sweep's alpha by the coverage, with 127 added to round to the nearest:
            // alpha 120 at coverage 255 stays 120.
            const int a = (qAlpha(c) * p.coverage + 127) / 255;
            // The share of the glow that shows through the ring: 0 under an opaque stroke, 255
            // where there is none.
            const int keep = 255 - qAlpha(p.ring);
            const auto over = [&](int glow, int ring) { return ring + ((glow * a + 127) / 255 * keep + 127) / 255; };
            colours.push_back(qRgba(over(qRed(c), qRed(p.ring)), over(qGreen(c), qGreen(p.ring)), over(qBlue(c), qBlue(p.ring)),
                                    qAlpha(p.ring) + (a * keep + 127) / 255));
        }
    }
    // Every frame writes the same offsets, so nothing of the frame before remains, and the pixels
    // outside the band stay transparent.
    auto* pixels = reinterpret_cast<QRgb*>(frame_.bits());
    for (std::size_t i = 0; i < band_.size(); ++i)
        pixels[band_[i].offset] = colours[i];
    drawnFrame_ = index;
}

QRegion PulsingCircle::frameRegion()
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return {};
    prepare(side);
    return region_;
}

void PulsingCircle::paintEvent(QPaintEvent* event)
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return;
    // The size, theme or pixel ratio may have changed since the last step. With an unchanged key
    // this costs only the comparison.
    prepare(side);
    showFrame(step_);
    QPainter painter(this);
    // One plain blend per rectangle: a rectangular clip takes the raster engine's direct blend
    // instead of span-wise fills.
    const qreal dpr = frame_.devicePixelRatio();
    // The source rectangle is in image pixels: at ratio 2, a rectangle at (10, 20) of 30 by 40
    // reads from (20, 40), 60 by 80.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(QRectF(r), frame_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
}
