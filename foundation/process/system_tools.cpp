/*
 * Runs a named system tool from one folder and suspends the calling coroutine until it ends. run()
 * has programPath() check the name and build the path, starts the process, waits for the start
 * through awaitProcessStart(), then waits for the exit under a time limit and collects the output.
 * Up to the start, failures are thrown as ToolNotStarted; a timeout is thrown as a plain
 * Exception, so a caller can tell whether the tool ran.
 */
#include "foundation/process/system_tools.h"

#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <qcoro/qcoroprocess.h>
#include <QPointer>
#include <QTimer>

#include <coroutine>

#include <memory>

namespace {
// Resumes its coroutine once, on the next event-loop turn after the process has left Starting.
// (Awaiting stateChanged through qCoro() queues one resume per emission, and Starting -> Running
// -> NotRunning can emit twice before the first is delivered.)
struct StartAwaiter {
    QProcess& process;
    QMetaObject::Connection connection;

    // A start that has already succeeded or failed when start() returns emits nothing more to wait
    // for, so the coroutine goes on without suspending.
    bool await_ready() const { return process.state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resumed = std::make_shared<bool>(false);
        connection = QObject::connect(&process, &QProcess::stateChanged, &process, [this, handle, resumed](QProcess::ProcessState s) {
            if (s == QProcess::Starting || *resumed)
                return;
            *resumed = true;
            QObject::disconnect(connection);
            // Resuming here directly would run the coroutine inside the process's own signal
            // emission, where it could delete the process that is still emitting.
            QTimer::singleShot(0, [handle] { handle.resume(); });
        });
    }
    void await_resume() const {}
};
} // namespace

QCoro::Task<bool> awaitProcessStart(QProcess& process)
{
    // Becomes null when the process is deleted during the wait; the result is then false instead
    // of a read through a dangling reference.
    QPointer<QProcess> guard(&process);
    co_await StartAwaiter{process, {}};
    co_return guard && guard->state() == QProcess::Running;
}

SystemTools::SystemTools(QString toolFolder) : folder_(std::move(toolFolder)) {}

QString SystemTools::programPath(const QString& tool) const
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    if (folder_.isEmpty())
        throw ToolNotStarted(QStringLiteral("system tool folder is not set, %1 is not available").arg(tool));
    // The pattern admits no slash, backslash or colon, but lets dots follow the first character,
    // so "a..b" matches it and needs the second test.
    if (!plainName.match(tool).hasMatch() || tool.contains(QStringLiteral("..")))
        throw ToolNotStarted(QStringLiteral("not a system tool name: %1").arg(tool));
    // A relative folder is resolved against the current directory. With the folder
    // "C:/Windows/System32" and the suffix ".exe", "tasklist" becomes
    // "C:/Windows/System32/tasklist.exe".
    const QString folder = QFileInfo(folder_).absoluteFilePath();
    return QDir::cleanPath(folder + QLatin1Char('/') + tool + executableSuffix());
}

// The parameters are taken by value because the coroutine uses them after suspending, when a
// caller's temporaries may be gone.
QCoro::Task<ToolResult> SystemTools::run(QString tool, QStringList arguments, QList<QPair<QString, QString>> environment) const
{
    const QString program = programPath(tool);
    if (!QFileInfo(program).isFile())
        throw ToolNotStarted(QStringLiteral("%1 not found").arg(QDir::toNativeSeparators(program)));

    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    setArguments(*process, arguments);
    if (!environment.isEmpty()) {
        // setProcessEnvironment() replaces the whole environment, so the inherited variables are
        // copied first; a passed name that already exists overrides the inherited value.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment)
            variables.insert(name, value);
        process->setProcessEnvironment(variables);
    }
    process->setWorkingDirectory(workingFolder());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // A tool that reads its input gets end of file at once instead of waiting for text until the
    // timeout.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    const bool started = co_await awaitProcessStart(*process);
    if (!started)
        throw ToolNotStarted(QStringLiteral("%1 could not be started: %2").arg(tool, process->errorString()));

    const auto timeout = timings().systemToolTimeout;
    const bool finished = co_await qCoro(*process).waitForFinished(timeout);
    if (!finished) {
        process->kill();
        // This wait blocks the thread, for at most killedProcessExit, so that the killed process
        // can end before the throw destroys its QProcess.
        process->waitForFinished(int(timings().killedProcessExit.count()));
        throw Exception(QStringLiteral("%1 did not finish within %2 ms").arg(tool).arg(timeout.count()));
    }
    ToolResult result;
    result.standardOutput = process->readAllStandardOutput();
    result.standardError = process->readAllStandardError();
    // exitCode() means something only after a normal exit, so a crash is reported as -1. A nonzero
    // code is returned, not thrown.
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    co_return result;
}
