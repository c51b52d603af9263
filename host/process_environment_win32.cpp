#include "host/process_environment.h"

#include "host/win32/environment_win32.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

namespace {

// The program folder's plugin folder; none when the program folder is unknown (a relative path
// would be looked up in the working folder), so that nothing loads.
QStringList pluginFolder(const QString& programFolder)
{
    if (programFolder.isEmpty() || !QDir::isAbsolutePath(programFolder))
        return {};
    return {QDir(programFolder).filePath(QStringLiteral("plugins"))};
}

} // namespace

void secureProcessEnvironment()
{
    win32::removeLoadControlVariables();
    const std::wstring folder = win32::executableFolder();
    QCoreApplication::setLibraryPaths(pluginFolder(QDir::fromNativeSeparators(QString::fromStdWString(folder))));
}

void securePluginSearch()
{
    QCoreApplication::setLibraryPaths(pluginFolder(QCoreApplication::applicationDirPath()));
}
