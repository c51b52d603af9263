#pragma once
// A round button showing one vector icon, no inner margin. Plain: transparent with the icon in
// the hint colour; filled: a hint-colour disc with the icon in the primary colour. The keyboard
// focus turns the colours over (iconButtonColors). Mouse presses never take the focus.
// Focus: registers under the focus id when one is given; keyboard select runs the action only
// then.

#include "core/config/focus/dpad_direction.h"

#include <QAbstractButton>

#include <functional>

class Focusable;

class IconButtonApp : public QAbstractButton {
public:
    struct Params {
        bool filled = false;
        QString icon;
        std::function<void()> action;
        QString focusId;
        FocusNeighbours neighbours;
        qreal size = 40;     // the button's side
        qreal iconSize = 24;
    };

    explicit IconButtonApp(Params params, QWidget* parent = nullptr);

    const Params& params() const { return params_; }
    Focusable* focusable() const { return focusable_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Params params_;
    Focusable* focusable_;
};
