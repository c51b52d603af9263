#include "core/config/window/window_app.h"

#include "core/config/window/window_controller.h"
#include "engine/engine.h"

#include <QWidget>

QCoro::Task<> WindowApp::initializeWindow(std::shared_ptr<WindowController> window)
{
    if (!window)
        co_return;
    Engine* engine = Engine::instance();
    setUp(*window, engine ? engine->view() : nullptr);
}

void WindowApp::setUp(WindowController& window, QWidget* view)
{
    // One window layer here: size, frame, place, show and focus once, before the first frame.
    window.setUp({kWidth, kHeight}, kTitle);
    if (view)
        view->setGeometry(0, 0, kWidth, kHeight);
    window.setPreventClose(true);
    window.show();
    window.focus();
}
