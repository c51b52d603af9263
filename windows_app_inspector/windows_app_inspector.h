#pragma once
// The two calls of the method channel "windows_app_inspector" (no arguments):
//
//   getRunningProcesses()  one map per running application; an empty list when the native
//                          side answers none.
//   getPickedFileData()    the native side lets the user pick an executable; its map, or none
//                          when the user cancelled.
//
// Each map has the text keys "exe" (the executable's base name, e.g. "firefox.exe"), "name"
// (the display name), "icon" (a PNG picture in Base64) and optionally "outbound". The maps are
// read by AppExceptionModel::fromJson.
//
// Nothing is caught here: a channel failure (no native handler, an error answer) arrives as a
// PlatformError, an answer of the wrong shape as a TypeError.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <optional>

class BinaryMessenger;

class WindowsAppInspector {
public:
    static inline const QString kChannel = QStringLiteral("windows_app_inspector");

    // The messenger to call through; nullptr means the running engine's, looked up per call.
    explicit WindowsAppInspector(BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}

    [[nodiscard]] QCoro::Task<QList<QVariantMap>> getRunningProcesses() const;
    [[nodiscard]] QCoro::Task<std::optional<QVariantMap>> getPickedFileData() const;

private:
    [[nodiscard]] QCoro::Task<QVariant> call(const QString& method) const;

    BinaryMessenger* messenger_;
};
