#pragma once
// The main window's title bar in the system's light or dark app setting (Qt-free).

#include <optional>

namespace win32 {

// The system's app setting, HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize
// "AppsUseLightTheme" (a DWORD): 0 gives a dark title bar (true), any other value a light one
// (false); nothing when the value cannot be read.
std::optional<bool> darkTitleBarSetting();

// Sets the window's immersive-dark-mode attribute from that setting; leaves the window as the
// system draws it when there is no setting.
void applySystemTitleBarTheme(void* window);

// For a native message (a MSG) that announces a change of the system's colours (the DWM
// colourisation change, or the "ImmersiveColorSet" setting change of a light/dark switch):
// applies the setting again to the message's window.
void followSystemThemeChange(const void* message);

} // namespace win32
