#pragma once
// A story player: items shown one after the other, each for its own duration, with one progress
// bar per item along its top (the shown item's bar fills as its time passes, the earlier ones
// are full).
//
//   start()      shows the first item and reports it (onStoryShow(0))
//   next()       the next item (reported), or, on the last one, onComplete once
//   previous()   the item before (reported); on the first one its time starts again
//   tick()       what the player's timer runs: moves on when the shown item's time is up; time
//                comes from the clock of its params (required), so a test with a manual clock
//                calls tick() itself
//
// Widgets put on the player (a page's header row, a caption) stand above every item it shows.
//
// Mouse: a press and release that moves less than a few pixels is a tap (onTap with the
// position); a mostly vertical drag of more than 60 reports onVerticalSwipe (down or up). The
// timer stops with the player.

#include "foundation/core/clock.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <chrono>
#include <functional>

class QPainter;
class QStackedLayout;
class QTimer;

class StoryPlayer : public QWidget {
public:
    struct Item {
        QWidget* view = nullptr;
        std::chrono::milliseconds duration{10'000};
    };
    enum class Swipe { up, down };

    struct Params {
        QList<Item> items;
        QColor barColor = QColor::fromRgba(0xFFC3C2BD);
        qreal barHeight = 5;
        QMargins margins{16, 20, 16, 20};
        std::function<void(int index)> onStoryShow;
        std::function<void()> onComplete;
        std::function<void(QPointF position)> onTap;
        std::function<void(Swipe direction)> onVerticalSwipe;
        Clock* clock = nullptr; // required; outlives the player
    };

    explicit StoryPlayer(Params params, QWidget* parent = nullptr);

    void start();
    void next();
    void previous();
    void tick();

    int currentIndex() const { return index_; }
    int count() const { return int(params_.items.size()); }
    // How much of the shown item's time has passed, 0 to 1.
    qreal progress() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Bars;
    void show(int index);
    void paintBars(QPainter& painter) const;

    Params params_;
    QStackedLayout* stack_ = nullptr;
    QTimer* timer_ = nullptr;
    Bars* bars_ = nullptr;
    Stopwatch shown_;
    int index_ = 0;
    bool started_ = false;
    bool completed_ = false;
    QPointF pressAt_;
};
