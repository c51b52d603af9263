#pragma once
// The desktop window set-up: 800 x 652 logical pixels, minimum = maximum (not resizable),
// frameless (the application draws its own title bar), centred, titled "Zanto VPN", shown and
// focused, with prevent-close on for the whole run, so that a close request from the system
// reaches the tray wrapper instead of ending the process. The engine's view fills the window.

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class WindowController;
class QWidget;

class WindowApp {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 652;
    static inline const QString kTitle = QStringLiteral("Zanto VPN");

    // Sets up the window given (nothing when there is none) and the engine's view.
    [[nodiscard]] static QCoro::Task<> initializeWindow(std::shared_ptr<WindowController> window);
    // The steps on one window and its view (view may be null).
    static void setUp(WindowController& window, QWidget* view);
};
