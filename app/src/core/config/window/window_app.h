#pragma once
// The desktop window: 800 x 652, not resizable, centred on the screen.

#include <qcoro/qcorotask.h>

class WindowApp {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 652;

    // Sets up and shows the engine's main window.
    [[nodiscard]] static QCoro::Task<> initializeWindow();
};
