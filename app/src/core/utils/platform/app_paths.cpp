/*
 * Derives file paths from the one folder it holds and clears old files out of it.
 */
#include "core/utils/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The application object must exist first, since Qt works out the folder from it.
AppPaths AppPaths::ofRunningProgram() { return AppPaths(QCoreApplication::applicationDirPath()); }

QCoro::Task<QString> AppPaths::getAppDirectory() const
{
    co_return programFolder_;
}

QCoro::Task<QString> AppPaths::getFileSavingPath(QString name) const
{
    co_return QDir(programFolder_).filePath(name);
}

QStringList AppPaths::removeOpenLeftovers() const
{
    QStringList kept;
    for (const QString& name : {QStringLiteral("config.json"), QStringLiteral("xray.log"), QStringLiteral("xray.pid"),
                                QStringLiteral("app_logs.txt")}) {
        const QString path = QDir(programFolder_).filePath(name);
        // A file that is absent counts as done; a failed deletion is noted and the loop goes on.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            kept << name;
    }
    return kept;
}
