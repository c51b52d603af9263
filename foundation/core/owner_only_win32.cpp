/*
 * Passes the absolute path in native separators to the platform call and maps its code to a
 * result: 0 succeeds, and a missing path yields 2 without the call.
 */
#include "foundation/core/owner_only.h"

#include "platform/win32/owner_only_win32.h"

#include <QDir>
#include <QFileInfo>

bool restrictToOwner(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const std::wstring native = QDir::toNativeSeparators(info.absoluteFilePath()).toStdWString();
    const unsigned long code = info.exists() ? win32::restrictToOwner(native.c_str(), info.isDir()) : 2; // ERROR_FILE_NOT_FOUND
    if (code == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot restrict the access to %1 (error %2)").arg(path).arg(code);
    return false;
}
