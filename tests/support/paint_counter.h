#pragma once
// Paint events, counted by an event filter.

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>

// Counts the paint events a widget receives (every widget of the application without one) and
// what they repaint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched = qApp) : watched_(watched) { watched->installEventFilter(this); }
    ~PaintCounter() override { watched_->removeEventFilter(this); }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QObject* watched_;
};
