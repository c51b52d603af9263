/*
 * Switches starting at logon on and off in two ways: one drives schtasks through SystemTools, the
 * other writes or removes a desktop entry file. Neither remembers whether autostart is on;
 * enable() and disable() make their change and then return what isEnabled() finds. On the file
 * side, entryPath() names the one file that all three operations work on.
 */
#include "core/utils/platform/autostart_service.h"

#include "foundation/core/app_error.h"
#include "foundation/process/system_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString kSchtasks = QStringLiteral("schtasks");
} // namespace

LogonTaskAutostart::LogonTaskAutostart(std::shared_ptr<SystemTools> tools, QString taskName, QString executablePath)
    : tools_(std::move(tools)), taskName_(std::move(taskName)), executablePath_(std::move(executablePath))
{
}

QCoro::Task<bool> LogonTaskAutostart::isEnabled()
{
    // A non-zero exit code is the ordinary answer for a missing task, so it is read as false and
    // not as a failure.
    const ToolResult r = co_await tools_->run(kSchtasks, {QStringLiteral("/Query"), QStringLiteral("/TN"), taskName_});
    co_return r.exitCode == 0;
}

// /F lets /Create overwrite a task of the same name without asking, so enabling twice, or after
// the program has moved, registers the current path.
QCoro::Task<bool> LogonTaskAutostart::enable()
{
    // The path goes in quotes, so a folder with blanks (Program Files) stays one program path.
    co_await tools_->run(kSchtasks, {QStringLiteral("/Create"), QStringLiteral("/TN"), taskName_, QStringLiteral("/TR"),
                                     QLatin1Char('"') + QDir::toNativeSeparators(executablePath_) + QLatin1Char('"'),
                                     QStringLiteral("/SC"), QStringLiteral("ONLOGON"), QStringLiteral("/RL"),
                                     QStringLiteral("HIGHEST"), QStringLiteral("/F")});
    co_return co_await isEnabled();
}

QCoro::Task<bool> LogonTaskAutostart::disable()
{
    co_await tools_->run(kSchtasks, {QStringLiteral("/Delete"), QStringLiteral("/TN"), taskName_, QStringLiteral("/F")});
    co_return co_await isEnabled();
}

XdgAutostart::XdgAutostart(QString autostartFolder, QString fileName, QString productName, QString executablePath)
    : folder_(std::move(autostartFolder)),
      fileName_(std::move(fileName)),
      productName_(std::move(productName)),
      executablePath_(std::move(executablePath))
{
}

QString XdgAutostart::entryPath() const { return QDir(folder_).filePath(fileName_ + QStringLiteral(".desktop")); }

QString XdgAutostart::userAutostartFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("autostart"));
}

QByteArray XdgAutostart::entryText(const QString& productName, const QString& executablePath)
{
    // Both texts land on lines of their own in the entry, so a newline in either would start a
    // further key. They are checked together before anything is built.
    for (const QChar c : executablePath + productName) {
        if (c.category() == QChar::Other_Control)
            throw Exception(QStringLiteral("the autostart entry cannot hold a control character"));
    }
    // Exec: the path in double quotes, with ", `, $ and \ escaped by a backslash and % doubled;
    // then every backslash doubled once more, as every string value of the entry is escaped.
    QString quoted;
    // For /opt/a$b/100% this loop gives /opt/a\$b/100%%, and the doubling after it gives
    // /opt/a\\$b/100%%. A backslash in the path ends up as four. The doubling has to come second,
    // or the backslashes added here would stay single.
    for (const QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Name stands without quotes, so it needs only the backslash doubling.
    QString name = productName;
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                         QStringLiteral("\nExec=\"") + quoted + QStringLiteral("\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

QCoro::Task<bool> XdgAutostart::isEnabled()
{
    co_return QFileInfo::exists(entryPath());
}

QCoro::Task<bool> XdgAutostart::enable()
{
    // Composed first, so a path that is refused throws before the folder or file is touched.
    const QByteArray text = entryText(productName_, executablePath_);
    if (!QDir().mkpath(folder_))
        throw Exception(QStringLiteral("cannot create ") + folder_);
    // QSaveFile writes to a temporary file and replaces the entry only in commit(); if any step
    // fails, an earlier entry stays as it was.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(QStringLiteral("cannot write ") + entryPath() + QStringLiteral(": ") + file.errorString());
    co_return co_await isEnabled();
}

QCoro::Task<bool> XdgAutostart::disable()
{
    QFile file(entryPath());
    // An entry that is already gone is not an error, so disabling twice succeeds.
    if (file.exists() && !file.remove())
        throw Exception(QStringLiteral("cannot remove ") + entryPath() + QStringLiteral(": ") + file.errorString());
    co_return co_await isEnabled();
}
