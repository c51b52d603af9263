#pragma once
// The one way the client runs the operating system's own tools (netsh, taskkill, tasklist, reg,
// cmd.exe).
//
//   SystemTools tools(SystemTools::systemToolFolder());
//   ToolResult r = co_await tools.run("tasklist", {"/FI", "PID eq 42"});
//
// A tool is named by a plain file name and resolved to <tool folder>/<name><suffix>, an
// absolute path; it is started directly with its argument list, never through a shell, so no
// argument is ever interpreted as command text. run() completes once the tool has exited and
// returns its exit code and output (on Windows each argument is written so that cmd.exe reads
// it back unchanged, see platform/win32/command_line_win32.h). It throws ToolNotStarted when the
// folder is not set, the name is not a plain file name, or the program is missing or cannot
// start (nothing ran), and Exception when the tool outlives timings().systemToolTimeout (it is
// then killed, and may have done its work).
//
// Every tool runs in one fixed working folder (workingFolder()), never in the folder this
// process was started from, so that nothing a tool (or a script run by cmd.exe) looks up by a
// bare name can come from a folder the user chose.
//
// The tool folder is a setting: the program sets it to the system folder at start-up; tests point
// it at the recording stand-ins of tests/support. An unset folder fails every run, so a test
// that forgot to set one can never reach a real system tool.

#include "foundation/core/app_error.h"

#include <QByteArray>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QProcess;

// Waits until a process that start() was called on is running (true) or has failed to start
// (false). QCoro's own start wait misses a failed start and runs into its timeout.
[[nodiscard]] QCoro::Task<bool> awaitProcessStart(QProcess& process);

// A tool that did not run at all; its text is that of an Exception.
class ToolNotStarted : public Exception {
public:
    using Exception::Exception;
};

struct ToolResult {
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

class SystemTools {
public:
    explicit SystemTools(QString toolFolder = {});

    void setToolFolder(QString folder) { folder_ = std::move(folder); }
    const QString& toolFolder() const { return folder_; }

    // The absolute program path for a tool name; throws like run() does before starting.
    QString programPath(const QString& tool) const;

    // environment: variables set for the tool on top of this process's environment.
    [[nodiscard]] QCoro::Task<ToolResult> run(QString tool, QStringList arguments,
                                              QList<QPair<QString, QString>> environment = {}) const;

    // The folder of the system's own tools on this platform (System32 on Windows); empty where the
    // platform has no such tools, so that every run fails there as a missing command would.
    static QString systemToolFolder();
    // ".exe" on Windows, "" elsewhere.
    static QString executableSuffix();
    // The working folder of every tool: System32 on Windows, "/" elsewhere.
    static QString workingFolder();

private:
    // The argument list as the platform hands it over: on Windows written out by
    // win32::quoteArgument, so cmd.exe reads each argument back unchanged as well.
    static void setArguments(QProcess& process, const QStringList& arguments);

    QString folder_;
};
