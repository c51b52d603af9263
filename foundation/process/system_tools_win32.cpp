/*
 * Gives SystemTools its Windows folder, suffix and working folder, and writes a tool's arguments
 * into one command line.
 */
#include "foundation/process/system_tools.h"

#include "platform/win32/command_line_win32.h"

#include <QProcess>

#include <windows.h>

QString SystemTools::systemToolFolder()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    // A length of MAX_PATH or more is the size needed; the buffer then holds no path.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QString::fromWCharArray(buffer, int(length));
}

QString SystemTools::executableSuffix() { return QStringLiteral(".exe"); }
QString SystemTools::workingFolder() { return systemToolFolder(); }

void SystemTools::setArguments(QProcess& process, const QStringList& arguments)
{
    QStringList written;
    for (const QString& argument : arguments)
        written << QString::fromStdWString(win32::quoteArgument(argument.toStdWString()));
    // Native arguments are passed on as written; setArguments() would add Qt's own quoting.
    process.setNativeArguments(written.join(QLatin1Char(' ')));
}
