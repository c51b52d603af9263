/*
 * Creates the folder with any missing parents, then narrows the access of the folder itself, not
 * of those parents.
 */
#include "foundation/core/owner_only.h"

#include <QDir>

// restrictToOwner is the platform's (owner_only_win32.cpp / owner_only_posix.cpp).
bool makeOwnerOnlyFolder(const QString& path, QString* error)
{
    if (!QDir().mkpath(path)) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    return restrictToOwner(path, error);
}
