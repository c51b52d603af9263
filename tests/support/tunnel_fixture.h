#pragma once
// A temp program folder with the fake tunnel core installed as `xray`, and a tool folder with the
// recording stand-in installed as netsh, taskkill, tasklist, reg and schtasks.
//
//   TunnelFolders f;
//   f.setCoreScript("out ready\nhang\n");       // what the next core runs do
//   SystemTools tools(f.tools());              // runs land in f.commands()
//   ... start the engine on f.program() ...
//   f.coreRuns()                               // one record per core start
//   f.setToolAnswer("tasklist", "...", 0);     // scripted output of a tool
//
// childProcesses() lists this test process's children, the web engine's helpers left out; tests
// check it is empty at the end.

#include "temp_folders.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class TunnelFolders {
public:
    TunnelFolders();

    QString program() const { return temp_.program(); }
    QString tools() const { return toolFolder_; }
    QString work() const { return temp_.work(); }
    QString corePath() const;
    QString programFile(const QString& name) const { return temp_.file(name); }

    void setCoreScript(const QByteArray& script) const;
    void touch(const QString& nameInProgramFolder) const;

    // One object per start of the fake core: pid, argv, cwd, config.
    QList<QJsonObject> coreRuns() const;
    // One object per run of a stand-in tool: tool, args.
    QList<QJsonObject> commands() const;
    QStringList commandLines() const; // "tool arg arg ..."
    void setToolAnswer(const QString& tool, const QByteArray& out, int exitCode = 0) const;

    QByteArray readProgramFile(const QString& name) const;
    void writeProgramFile(const QString& name, const QByteArray& bytes) const;

    static QString fakeCoreBinary();
    static QString recordingToolBinary();

private:
    TempFolders temp_;
    QString toolFolder_;
};

// Pids of the live (or not yet reaped) children of this process.
QList<qint64> childProcesses();
// Waits briefly for every child of this process to be gone.
bool waitForNoChildProcesses(int timeoutMs = 30000);
