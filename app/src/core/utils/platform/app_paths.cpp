#include "core/utils/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>

AppPaths AppPaths::ofRunningProgram() { return AppPaths(QCoreApplication::applicationDirPath()); }

QCoro::Task<QString> AppPaths::getAppDirectory() const
{
    co_return programFolder_;
}

QCoro::Task<QString> AppPaths::getFileSavingPath(QString name) const
{
    co_return QDir(programFolder_).filePath(name);
}
