#pragma once
// The environment variables through which a process of the same user could make the elevated
// program load or run code of its choosing, or read its files from elsewhere: the names of Qt's
// and QtWebEngine's plugin, library, helper-process, resource and import paths, the plugins they
// choose (platform, theme, style, input method, OpenGL and scene-graph back ends), Chromium's
// switches and sandbox, and the configuration and key-log files of the TLS libraries underneath.
// On Windows the host removes every one of them before Qt starts (process_environment_win32.cpp);
// other Qt variables (logging rules, scaling) stay. Qt-free, so the Windows check compiles it.

#include <array>
#include <string>
#include <string_view>

namespace host {

// Whether the variable is one of them. Windows compares names without regard to case.
inline bool isLoadControlVariable(std::string_view name)
{
    static constexpr std::array<std::string_view, 10> kNames{
        "QT_PLUGIN_PATH",   "QT_STYLE_OVERRIDE", "QT_ANGLE_PLATFORM", "QT_VULKAN_LIB",   "QT_LOGGING_CONF",
        "QT_QUICK_BACKEND", "OPENSSL_CONF",      "OPENSSL_ENGINES",   "OPENSSL_MODULES", "SSLKEYLOGFILE"};
    // QT_QPA_*: the platform plugin, its path, theme, generic plugins and fonts; QT_OPENGL*: the
    // OpenGL choice, its library and its bug list file; QT_IM_MODULE(S): input-method plugins;
    // QTWEBENGINE*: the helper process, its resources, locales, dictionaries, Chromium's switches,
    // its sandbox and remote debugging; QML*: import paths, the disk cache and the old name of the
    // scene-graph back end (QMLSCENE_DEVICE).
    static constexpr std::array<std::string_view, 5> kPrefixes{"QT_QPA_", "QT_OPENGL", "QT_IM_MODULE", "QTWEBENGINE", "QML"};
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const std::string_view known : kNames)
        if (upper == known)
            return true;
    for (const std::string_view prefix : kPrefixes)
        if (upper.starts_with(prefix))
            return true;
    return false;
}

} // namespace host
