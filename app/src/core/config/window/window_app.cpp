#include "core/config/window/window_app.h"

#include "engine/engine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QCoro::Task<> WindowApp::initializeWindow()
{
    Engine* engine = Engine::instance();
    if (!engine || !engine->view())
        co_return;
    QWidget* window = engine->view()->window();
    window->setFixedSize(kWidth, kHeight);
    engine->view()->resize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    window->show();
    co_return;
}
