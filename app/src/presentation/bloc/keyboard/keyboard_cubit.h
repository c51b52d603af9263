#pragma once
// KeyboardCubit: the on-screen keyboard's inset at the bottom of the window, in physical pixels
// (whole part), and whether it is shown (height > 0). It follows the input method's keyboard
// rectangle from its creation until it is closed; on a desktop without an on-screen keyboard it
// stays 0.

#include "foundation/state/cubit.h"

#include <QRectF>

class LogHub;

struct KeyboardState {
    bool isVisible = false;
    int height = 0;

    static constexpr bool kValueEquality = true;
    friend bool operator==(const KeyboardState&, const KeyboardState&) = default;
};

class KeyboardCubit : public Cubit<KeyboardState> {
    Q_OBJECT
public:
    explicit KeyboardCubit(LogHub& log);

    // One change of the window's metrics: the keyboard now covers `keyboard` (logical pixels)
    // on a screen of the given pixel ratio.
    void onMetricsChanged(const QRectF& keyboard, qreal devicePixelRatio);

private:
    [[maybe_unused]] LogHub& log_;
};
