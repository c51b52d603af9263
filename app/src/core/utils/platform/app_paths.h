#pragma once
// The program folder and the paths of the files in it. The running program's folder is that of
// its executable; tests hand in a folder of their own.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class AppPaths {
public:
    explicit AppPaths(QString programFolder) : programFolder_(std::move(programFolder)) {}
    // The folder of the running program.
    static AppPaths ofRunningProgram();

    const QString& appDirectory() const { return programFolder_; }
    [[nodiscard]] QCoro::Task<QString> getAppDirectory() const;
    // The program folder joined with name.
    [[nodiscard]] QCoro::Task<QString> getFileSavingPath(QString name) const;

    // Deletes what versions before the owner-only folder (privateFolderOf) left in the program
    // folder itself, open to everyone who can read the folder: config.json (every server's keys),
    // xray.log, xray.pid and app_logs.txt; nothing else. Returns the names of those that are
    // there and could not be deleted.
    QStringList removeOpenLeftovers() const;

private:
    QString programFolder_;
};
