/*
 * Replaces all permission bits of an existing path with owner read and write, plus execute for a
 * folder, without which its owner could not enter it.
 */
#include "foundation/core/owner_only.h"

#include <QFile>
#include <QFileInfo>

bool restrictToOwner(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           (info.isDir() ? QFileDevice::ExeOwner : QFileDevice::Permissions());
    if (info.exists() && QFile::setPermissions(path, owner))
        return true;
    if (error)
        *error = QStringLiteral("cannot restrict the access to ") + path;
    return false;
}
