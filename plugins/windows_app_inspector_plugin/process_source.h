#pragma once
// The platform part of the inspector: which executables are running and how one is named.
// One implementation per platform, chosen by the build file (/proc here, Toolhelp on Windows).

#include <QList>
#include <QString>

namespace app_inspector {

struct ProcessInfo {
    QString path; // full path of the executable image
    QString exe;  // its base name, e.g. "firefox.exe"; what the routing rules match
    QString name; // the display name (the file description where the platform has one)
};

// Every distinct running executable this process may inspect. Safe to call off the UI thread.
QList<ProcessInfo> enumerateProcesses();

// The executable at path (which exists), named as enumerateProcesses() would name it.
ProcessInfo describeExecutable(const QString& path);

// The file picker's name filter for executables.
QString executableFilter();

} // namespace app_inspector
