// /proc stands in for the Windows process snapshot: the image of each process is the target of
// /proc/<pid>/exe. Processes whose image cannot be read (kernel threads, other users' processes
// without the rights) are left out.

#include "process_source.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace app_inspector {

namespace {
QString imagePath(const QString& pid)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // An image replaced on disk while running reads as "<path> (deleted)".
    if (target.endsWith(QStringLiteral(" (deleted)")))
        target.chop(10);
    return target;
}
} // namespace

ProcessInfo describeExecutable(const QString& path)
{
    const QString base = QFileInfo(path).fileName();
    return ProcessInfo{path, base, base};
}

QList<ProcessInfo> enumerateProcesses()
{
    QList<ProcessInfo> out;
    QSet<QString> seen;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString path = imagePath(entry);
        if (path.isEmpty())
            continue;
        ProcessInfo info = describeExecutable(path);
        if (info.exe.isEmpty() || seen.contains(info.exe))
            continue;
        seen.insert(info.exe);
        out << std::move(info);
    }
    return out;
}

QString executableFilter() { return QStringLiteral("Programs (*)"); }

} // namespace app_inspector
