#pragma once
// The handler of the method channel "windows_app_inspector".
//
//   getRunningProcesses  list of maps {exe, name, icon}, one per distinct running executable,
//                        sorted by display name. The enumeration runs on a worker thread; the
//                        icons are made on the UI thread.
//   getPickedFileData    asks the file picker for an executable; none when the user cancels,
//                        else the map of that file.
// Any other method ends with MethodNotImplementedError.

#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#if !defined(_WIN32)
#  define WINDOWS_APP_INSPECTOR_PLUGIN_CXX_API __attribute__((visibility("default")))
#elif defined(WINDOWS_APP_INSPECTOR_PLUGIN_BUILD)
#  define WINDOWS_APP_INSPECTOR_PLUGIN_CXX_API __declspec(dllexport)
#else
#  define WINDOWS_APP_INSPECTOR_PLUGIN_CXX_API __declspec(dllimport)
#endif

class PluginRegistrar;

namespace app_inspector {

// Resolves to the picked file's path, or none when the user cancelled.
using FilePicker = std::function<QCoro::Task<std::optional<QString>>()>;

// The system file dialog, filtered to executables.
FilePicker dialogFilePicker(PluginRegistrar* registrar);

// Registers the channel handler with the given picker (tests pass their own).
WINDOWS_APP_INSPECTOR_PLUGIN_CXX_API void registerPlugin(PluginRegistrar* registrar, FilePicker picker);

// The map of one executable file: {exe, name, icon}. Throws when the file does not exist.
WINDOWS_APP_INSPECTOR_PLUGIN_CXX_API QVariantMap executableData(const QString& path);

} // namespace app_inspector
