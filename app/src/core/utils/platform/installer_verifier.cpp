/*
 * Deletes any earlier folder with its contents before the platform half runs, so no old file is
 * carried over.
 */
#include "core/utils/platform/installer_verifier.h"

#include "foundation/core/app_error.h"

#include <QDir>

void makePrivateUpdateFolder(const QString& folder)
{
    QDir existing(folder);
    if (existing.exists() && !existing.removeRecursively())
        throw Exception(QStringLiteral("the update folder %1 could not be removed").arg(folder));
    makeUpdateFolder(folder);
}
