/*
 * Keeps a window's title bar in step with the user's light or dark app setting. The registry value
 * is the single source: a change message only triggers a fresh read through
 * applySystemTitleBarTheme, and nothing is cached between calls.
 */
#include "host/win32/title_bar_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <dwmapi.h>

#include <cwchar>

namespace win32 {

namespace {
// Missing from MinGW-w64's dwmapi.h; the value is the system's.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr UINT kColorizationColorChanged = 0x0320; // WM_DWMCOLORIZATIONCOLORCHANGED
} // namespace

std::optional<bool> darkTitleBarSetting()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The flag accepts a DWORD only, so a value of another type counts as unreadable, like a
    // missing one.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

void applySystemTitleBarTheme(void* window)
{
    const std::optional<bool> dark = darkTitleBarSetting();
    if (!dark || !window)
        return;
    // The attribute is read as a four-byte BOOL; a C++ bool would have the wrong size.
    const BOOL attribute = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode, &attribute, sizeof attribute);
}

void followSystemThemeChange(const void* message)
{
    const MSG* msg = static_cast<const MSG*>(message);
    // WM_SETTINGCHANGE may come with a null lParam, so that is tested before the text is compared.
    const bool settingChange = msg->message == WM_SETTINGCHANGE && msg->lParam &&
                               std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"ImmersiveColorSet") == 0;
    if (msg->message == kColorizationColorChanged || settingChange)
        applySystemTitleBarTheme(msg->hwnd);
}

} // namespace win32
