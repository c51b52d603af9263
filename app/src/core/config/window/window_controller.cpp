/*
 * Drives one top-level widget and watches its events through an event filter. The widget is held
 * by a QPointer, so once it is deleted the calls that use it do nothing. A close request goes
 * through eventFilter(), which either refuses it and emits closeRequested() or, after destroy(),
 * lets it pass.
 */
#include "core/config/window/window_controller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QtWindowController::QtWindowController(QWidget* window) : window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

void QtWindowController::setUp(QSize size, const QString& title)
{
    if (!window_)
        return;
    window_->setWindowTitle(title);
    // Changing a window flag hides a window that is already visible, so setUp() belongs before
    // show().
    window_->setWindowFlag(Qt::FramelessWindowHint, true);
    window_->setFixedSize(size);
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For a size of 800 x 652 on an available area of 1920 x 1040 at (0, 0), the centre is
        // (959, 519) and the window goes to (559, 193).
        window_->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void QtWindowController::show()
{
    if (!window_)
        return;
    // show() alone would leave a minimised window minimised.
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
}

void QtWindowController::focus()
{
    if (!window_)
        return;
    window_->raise();
    window_->activateWindow();
}

void QtWindowController::hide()
{
    if (window_)
        window_->hide();
}

void QtWindowController::minimize()
{
    if (window_)
        window_->showMinimized();
}

bool QtWindowController::isFocused() const
{
    return window_ && window_->isActiveWindow();
}

void QtWindowController::destroy()
{
    if (!window_)
        return;
    // Must be set before close(), which sends the close event through eventFilter() at once;
    // otherwise prevent-close would refuse it.
    destroying_ = true;
    window_->close();
}

bool QtWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Nothing of a minimised window is repainted (a window manager may keep it mapped, or none
    // may be there to unmap it); restored, it repaints once, whole.
    if (watched == window_ && event->type() == QEvent::WindowStateChange)
        window_->setUpdatesEnabled(!window_->isMinimized());
    if (watched == window_ && event->type() == QEvent::Close && preventClose_ && !destroying_) {
        // Ignoring the event tells Qt that the close was refused, and returning true keeps it from
        // the widget's own handler.
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return false;
}
