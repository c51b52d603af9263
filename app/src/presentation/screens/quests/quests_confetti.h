#pragma once
// The confetti over the prize wheel: timings().questsConfettiDelay after a prize arrives (the held
// prize goes from none to one), one burst from the emitter point: for 3 s, on each frame with a
// chance of 0.03, 50 five-pointed stars fly out in every direction with a force of 5 to 20,
// slowed by drag 0.05 and pulled down by gravity 0.01; sizes from 20 x 10 to 35 x 35, colours
// #013369, #FDFDFD and #FF0633. The layer takes no pointer input and paints nothing when idle.
// Frames are timed on the clock it is handed: the 3 s are its time, and no stars are emitted
// while the frame rate over the last kRateFrames frames is below kMinEmitFps (stars in flight go
// on).

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <optional>

class Clock;
class QuestsCubit;

// A five-pointed star in a square of side w: outer points on the circle of radius w / 2 around
// its centre at 0, 72, .. degrees, inner points at radius (w / 2) / 2.5, 36 degrees further.
QPainterPath confettiStarPath(qreal w);

class QuestsConfetti : public QWidget {
public:
    // Under 30 frames a second over the last 10 the frames are too slow for more stars.
    static constexpr qreal kMinEmitFps = 30;
    static constexpr int kRateFrames = 10;

    struct Particle {
        QPointF position;
        QPointF velocity;
        QSizeF size;
        QColor color;
        qreal angle = 0;
        qreal spin = 0;
    };

    // The clock outlives the layer.
    QuestsConfetti(QuestsCubit* quests, Clock& clock, QWidget* parent);

    // Where the particles start, in this widget.
    void setEmitter(QPointF point) { emitter_ = point; }
    // The chance that a frame of the burst emits (0.03).
    void setFrequency(qreal chance) { frequency_ = chance; }
    // Starts the burst now.
    void play();
    // One frame: emits while the burst lasts, then moves every particle.
    void frame();
    bool isPlaying() const { return timer_.isActive(); }
    // Frames a second over the last kRateFrames frames (fewer at the start); none before the
    // burst's second frame.
    std::optional<qreal> frameRate() const;
    bool isEmissionPaused() const;
    const QList<Particle>& particles() const { return particles_; }
    int particleCount() const { return int(particles_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void emitBlast();

    Clock& clock_;
    QPointF emitter_;
    QList<Particle> particles_;
    QTimer timer_;
    qreal frequency_ = 0.03;
    qint64 emitUntilNs_ = 0;
    QList<qint64> frameTimesNs_; // the last kRateFrames + 1 frames of the burst
    QRandomGenerator random_;
};
