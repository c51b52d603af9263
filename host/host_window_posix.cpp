#include "host/host_window.h"

// The native window stays as the system makes it, and a later start's request comes through
// the single-instance socket (host_platform_posix.cpp).
void HostWindow::prepareNativeWindow() {}
void HostWindow::nativeWindowChanged() {}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    return QWidget::nativeEvent(eventType, message, result);
}
