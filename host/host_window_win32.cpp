#include "host/host_window.h"

#include "host/win32/single_instance_win32.h"
#include "host/win32/title_bar_win32.h"

void HostWindow::prepareNativeWindow()
{
    // The native window exists from the start (hidden), so that a second start finds it by its
    // title and the title bar follows the system setting before it is first shown.
    win32::applySystemTitleBarTheme(reinterpret_cast<void*>(winId()));
}

void HostWindow::nativeWindowChanged()
{
    // A change of window flags makes a new native window, which starts with the system's bar.
    if (internalWinId())
        win32::applySystemTitleBarTheme(reinterpret_cast<void*>(internalWinId()));
}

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
