// Windows: the Toolhelp snapshot of platform/win32, limited to processes with a visible
// top-level window (the applications a user would route), named by their file description.

#include "process_source.h"

#include "platform/win32/app_inspector_win32.h"

#include <QFileInfo>

namespace app_inspector {

namespace {
ProcessInfo fromWin32(const std::wstring& path)
{
    const QString qpath = QString::fromStdWString(path);
    const QString base = QString::fromStdWString(win32::baseName(path));
    QString name = QString::fromStdWString(win32::fileDescription(path)).trimmed();
    if (name.isEmpty())
        name = base;
    return ProcessInfo{qpath, base, name};
}
} // namespace

ProcessInfo describeExecutable(const QString& path)
{
    return fromWin32(QFileInfo(path).absoluteFilePath().replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString());
}

QList<ProcessInfo> enumerateProcesses()
{
    QList<ProcessInfo> out;
    for (const win32::RunningProcess& p : win32::listRunningProcesses(true))
        out << fromWin32(p.imagePath);
    return out;
}

QString executableFilter() { return QStringLiteral("Programs (*.exe)"); }

} // namespace app_inspector
