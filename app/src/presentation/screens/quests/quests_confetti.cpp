/*
 * Turns the arrival of a daily prize into a timed shower of stars. The quests state starts a
 * delayed play(), which sets a deadline on the clock and starts the timer; each tick runs frame(),
 * which may emit a blast, moves the stars, drops the finished ones and asks for a repaint. The
 * star list links frame() to paintEvent(). The timer outlasts the deadline until the last star has
 * gone.
 */
#include "presentation/screens/quests/quests_confetti.h"

#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/quests/quests_cubit.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
constexpr int kFrameMs = 16;
constexpr int kEmitMs = 3000;
constexpr int kParticlesPerEmission = 50;
constexpr qreal kMinForce = 5;
constexpr qreal kMaxForce = 20;
constexpr qreal kGravity = 0.01;
constexpr qreal kDrag = 0.05;
constexpr qreal kGravityScale = 60; // gravity 0.01 as px per frame squared at this scale
const QColor kColors[] = {QColor(0x01, 0x33, 0x69), QColor(0xFD, 0xFD, 0xFD), QColor(0xFF, 0x06, 0x33)};
} // namespace

QPainterPath confettiStarPath(qreal w)
{
    const qreal outer = w / 2;
    const qreal inner = outer / 2.5;
    const QPointF centre(w / 2, w / 2);
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer circle, odd ones on the inner. For w = 20 the radii are 10
        // and 4 around (10, 10), so the path starts at (20, 10).
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = i * 36 * std::numbers::pi / 180;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QuestsConfetti::QuestsConfetti(QuestsCubit* quests, Clock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock), random_(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("quests_confetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    timer_.setInterval(kFrameMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { frame(); });
    // Without a cubit nothing starts the layer by itself; play() still works.
    if (!quests)
        return;
    listen(quests, this, [](const QuestsState& prev, const QuestsState& next) { return !prev.dailyPrize && next.dailyPrize; },
           [this](const QuestsState&) {
               // The layer may be deleted during the sleep, so the task keeps a guarded pointer to
               // it and its own reference to the clock.
               QPointer<QuestsConfetti> self(this);
               spawn([self, &clock = clock_]() -> QCoro::Task<> {
                   co_await clock.sleep(timings().questsConfettiDelay);
                   if (self)
                       self->play();
               }, QStringLiteral("quests_confetti play"));
           });
}

void QuestsConfetti::play()
{
    emitUntilNs_ = clock_.monotonicNs() + kEmitMs * 1'000'000LL;
    // Times from an earlier burst would stretch the span and pause emission at once.
    frameTimesNs_.clear();
    raise();
    timer_.start();
}

std::optional<qreal> QuestsConfetti::frameRate() const
{
    if (frameTimesNs_.size() < 2)
        return std::nullopt;
    const qint64 spanNs = frameTimesNs_.last() - frameTimesNs_.first();
    if (spanNs <= 0)
        return std::nullopt;
    // Eleven times span ten intervals: over 160 ms that is 10 / 0.16 s = 62.5 frames a second.
    return (frameTimesNs_.size() - 1) * 1e9 / spanNs;
}

bool QuestsConfetti::isEmissionPaused() const
{
    const std::optional<qreal> rate = frameRate();
    // No rate yet counts as not paused, so the first frame can already emit.
    return rate && *rate < kMinEmitFps;
}

void QuestsConfetti::emitBlast()
{
    for (int i = 0; i < kParticlesPerEmission; ++i) {
        const qreal direction = random_.bounded(2 * std::numbers::pi);
        const qreal force = kMinForce + random_.bounded(kMaxForce - kMinForce);
        const qreal w = 20 + random_.bounded(15.0);
        const qreal h = 10 + random_.bounded(25.0);
        particles_.push_back({emitter_, QPointF(force * std::cos(direction), force * std::sin(direction)), QSizeF(w, h),
                              kColors[random_.bounded(3)], random_.bounded(360.0), -8 + random_.bounded(16.0)});
    }
}

void QuestsConfetti::frame()
{
    const qint64 now = clock_.monotonicNs();
    frameTimesNs_.push_back(now);
    if (frameTimesNs_.size() > kRateFrames + 1)
        frameTimesNs_.removeFirst();
    const bool emitting = now < emitUntilNs_;
    // At 16 ms a frame, 3 s give about 187 frames, so a chance of 0.03 yields five or six blasts.
    if (emitting && !isEmissionPaused() && random_.generateDouble() < frequency_)
        emitBlast();
    const QRectF bounds = QRectF(rect()).adjusted(-60, -60, 60, 60);
    for (Particle& p : particles_) {
        // Drag takes 5% and gravity adds 0.6 px per frame, so a falling star levels off near 0.6 /
        // 0.05 = 12 px per frame.
        p.velocity *= 1 - kDrag;
        p.velocity.ry() += kGravity * kGravityScale;
        p.position += p.velocity;
        p.angle += p.spin;
    }
    particles_.removeIf([&](const Particle& p) { return !bounds.contains(p.position) || (p.velocity.manhattanLength() < 0.05); });
    if (!emitting && particles_.isEmpty())
        timer_.stop();
    // Also needed on the last frame, to wipe the stars just removed.
    update();
}

void QuestsConfetti::paintEvent(QPaintEvent*)
{
    if (particles_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Particle& particle : particles_) {
        p.save();
        p.translate(particle.position);
        p.rotate(particle.angle);
        // The star in the square of the particle's width, squeezed to its height.
        p.scale(1, particle.size.height() / particle.size.width());
        // Applied to the path first: it puts the star's centre at the origin, so the squeeze and
        // the turn happen around it.
        p.translate(-particle.size.width() / 2, -particle.size.width() / 2);
        p.setBrush(particle.color);
        p.drawPath(confettiStarPath(particle.size.width()));
        p.restore();
    }
}
