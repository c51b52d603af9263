#pragma once
// The program's main window: a frameless top-level window titled "Zanto VPN" at (10, 10) with a
// client size of 800 x 600 logical pixels (Qt scales logical pixels by the monitor's DPI), holding
// the engine's view. The host never shows it: the application shows it when it has set it up.
//
// On Windows it also keeps the title bar in the system's light or dark setting (read again when
// the system announces a colour change, and whenever the native window is made anew).

#include "engine/engine_project.h"

#include <QWidget>

#include <memory>

class Engine;
class ViewController;

class HostWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Zanto VPN";

    HostWindow();
    ~HostWindow() override;

    // Creates the engine and its view with the project, registers the plugins and puts the view
    // into the window. False when the engine or its view could not be made.
    bool create(EngineProject project);
    Engine* engine() const;

    // When set, destroying the window ends the event loop with code 0.
    void setQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }

    // Restores the window and brings it to the front, as for a second start of the program. A
    // window the application has not shown yet stays hidden: the application shows it when ready.
    void bringForward();

protected:
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The platform's part (host_window_win32.cpp / host_window_posix.cpp): once the engine's view
    // is in the window, and whenever the native window is made anew.
    void prepareNativeWindow();
    void nativeWindowChanged();

    std::unique_ptr<ViewController> controller_;
    bool quitWhenClosed_ = false;
    bool shownByApplication_ = false;
};
