#pragma once
// The confetti over the prize wheel: timings().questsConfettiDelay after a prize arrives (the held
// prize goes from none to one), one burst from the emitter point: for 3 s, on each frame with a
// chance of 0.03, 50 five-pointed stars fly out in every direction with a force of 5 to 20,
// slowed by drag 0.05 and pulled down by gravity 0.01; sizes from 20 x 10 to 35 x 35, colours
// #013369, #FDFDFD and #FF0633. The layer takes no pointer input and paints nothing when idle.

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

class QuestsCubit;

// A five-pointed star in a square of side w: outer points on the circle of radius w / 2 around
// its centre at 0, 72, .. degrees, inner points at radius (w / 2) / 2.5, 36 degrees further.
QPainterPath confettiStarPath(qreal w);

class QuestsConfetti : public QWidget {
public:
    QuestsConfetti(QuestsCubit* quests, QWidget* parent);

    // Where the particles start, in this widget.
    void setEmitter(QPointF point) { emitter_ = point; }
    // Starts the burst now.
    void play();
    // One frame: emits while the burst lasts, then moves every particle.
    void frame();
    bool isPlaying() const { return timer_.isActive(); }
    int particleCount() const { return int(particles_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Particle {
        QPointF position;
        QPointF velocity;
        QSizeF size;
        QColor color;
        qreal angle = 0;
        qreal spin = 0;
    };
    void emitBlast();

    QPointF emitter_;
    QList<Particle> particles_;
    QTimer timer_;
    int framesLeftToEmit_ = 0;
    QRandomGenerator random_;
};
