#pragma once
// The program's own flag pictures for the servers' icon addresses.
//
// loadIcon(url) takes the last path segment of url (percent-decoded) as the flag's file name and
// gives the Base64 text of the compiled-in resource "assets/flags/<name>", or "" on failure:
//   - no path segment (or not a URI): "icon_loader_service _extractFlagNameFromUrl error: <text>"
//     and an empty name;
//   - a name that is not a plain file name ([A-Za-z0-9_.-], no "..") or names no flag:
//     "icon_loader_service _loadSvgFromAssets error: <text>".
// Only the program's resources are looked at, never the file system.

#include <QString>
#include <qcoro/qcorotask.h>

class LogHub;

class IconLoaderService {
public:
    explicit IconLoaderService(LogHub& log) : log_(log) {}

    [[nodiscard]] QCoro::Task<QString> loadIcon(QString url);

    static bool isPlainFileName(const QString& name);

private:
    QString _extractFlagNameFromUrl(const QString& url);
    QString _loadSvgFromAssets(const QString& name);

    LogHub& log_;
};
