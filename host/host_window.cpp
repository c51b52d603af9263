/*
 * Holds the engine's view in a borderless window and ties the engine's lifetime to it. create()
 * builds the controller, registers the plugins and only then puts the view into the layout. The
 * first show event is remembered, and bringForward() does nothing until it has come.
 */
#include "host/host_window.h"

#include "engine/engine.h"
#include "host/plugin_registration.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace {
constexpr int kX = 10, kY = 10, kWidth = 800, kHeight = 600;
} // namespace

HostWindow::HostWindow()
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QString::fromLatin1(kTitle));
    setGeometry(kX, kY, kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

HostWindow::~HostWindow()
{
    // The engine goes first, while the view and the application's widgets in it still exist.
    controller_.reset();
    if (quitWhenClosed_)
        QCoreApplication::exit(0);
}

bool HostWindow::create(EngineProject project)
{
    // A repeated create() tears the old engine down first; assignment alone would build the new
    // one while the old still exists.
    controller_.reset();
    controller_ = std::make_unique<ViewController>(width(), height(), std::move(project), this);
    if (!controller_->engine() || !controller_->view())
        return false;
    registerPlugins(*controller_->engine());
    layout()->addWidget(controller_->view());
    setFocusProxy(controller_->view());
    prepareNativeWindow();
    return true;
}

Engine* HostWindow::engine() const { return controller_ ? controller_->engine() : nullptr; }

void HostWindow::bringForward()
{
    if (!shownByApplication_)
        return;
    // showNormal() is kept to these two cases because it would also shrink a maximized window.
    if (isMinimized() || isHidden())
        showNormal();
    raise();
    activateWindow();
}

bool HostWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The flag is never cleared, so a window hidden again later can still be brought back.
        shownByApplication_ = true;
        break;
    case QEvent::WinIdChange:
        nativeWindowChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
