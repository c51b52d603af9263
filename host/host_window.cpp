#include "host/host_window.h"

#include "engine/engine.h"
#include "host/plugin_registration.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#if defined(_WIN32)
#  include "host/win32_single_instance.h"
#  include "host/win32_title_bar.h"
#endif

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
    controller_.reset();
    controller_ = std::make_unique<ViewController>(width(), height(), std::move(project), this);
    if (!controller_->engine() || !controller_->view())
        return false;
    registerPlugins(*controller_->engine());
    layout()->addWidget(controller_->view());
    setFocusProxy(controller_->view());
#if defined(_WIN32)
    // The native window exists from the start (hidden), so that a second start finds it by its
    // title and the title bar follows the system setting before it is first shown.
    win32::applySystemTitleBarTheme(reinterpret_cast<void*>(winId()));
#endif
    return true;
}

Engine* HostWindow::engine() const { return controller_ ? controller_->engine() : nullptr; }

void HostWindow::bringForward()
{
    if (!shownByApplication_)
        return;
    if (isMinimized() || isHidden())
        showNormal();
    raise();
    activateWindow();
}

bool HostWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        shownByApplication_ = true;
        break;
#if defined(_WIN32)
    case QEvent::WinIdChange:
        // A change of window flags makes a new native window, which starts with the system's bar.
        if (internalWinId())
            win32::applySystemTitleBarTheme(reinterpret_cast<void*>(internalWinId()));
        break;
#endif
    default:
        break;
    }
    return QWidget::event(event);
}

#if defined(_WIN32)
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType == "windows_generic_MSG") {
        if (win32::isActivationRequest(message)) {
            bringForward();
            *result = 0;
            return true;
        }
        win32::followSystemThemeChange(message);
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif
