/*
 * Carries an update from download to launch. initUpdate() refuses unusable paths, remakes the
 * update folder, downloads into it through the base class and then calls handOver(), which writes
 * the script, checks the installer and starts cmd. The order matters, because remaking the folder
 * removes what it held. A failure of these steps ends in a log line and the error state, and the
 * program exits only after cmd has returned 0. The constructor clears files left by an earlier
 * update.
 */
#include "presentation/bloc/update_app/update_windows_app_cubit.h"

#include "core/utils/platform/installer_verifier.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"
#include "foundation/process/system_tools.h"
#include "platform/win32/updater_script.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// These names are a contract with the script text in kUpdaterScript; renaming one here means
// renaming it there too.
const QString kInstallerVariable = QStringLiteral("ZANTO_UPDATE_INSTALLER");
const QString kFolderVariable = QStringLiteral("ZANTO_UPDATE_DIR");
const QString kHostVariable = QStringLiteral("ZANTO_UPDATE_HOST");
const QString kSystemVariable = QStringLiteral("ZANTO_UPDATE_SYSTEM");

} // namespace

// Bases are initialised before members, so platform.openLink is copied before platform is moved
// into platform_.
UpdateWindowsAppCubit::UpdateWindowsAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources, Platform platform)
    : UpdateAppCubit(log, std::move(sources), platform.openLink), platform_(std::move(platform))
{
    if (!platform_.makeFolder)
        platform_.makeFolder = makePrivateUpdateFolder;
    deleteOldUpdateFiles();
}

QString UpdateWindowsAppCubit::updateFolder() const { return QDir(platform_.programFolder).filePath(kUpdateFolder); }
QString UpdateWindowsAppCubit::installerPath() const { return QDir(updateFolder()).filePath(kInstallerName + QStringLiteral(".exe")); }
QString UpdateWindowsAppCubit::scriptPath() const { return QDir(updateFolder()).filePath(kScriptName); }
QString UpdateWindowsAppCubit::hostPath() const { return QDir(platform_.programFolder).filePath(kHostName); }
// Without tools the result is empty, which isSafeScriptPath() refuses, so initUpdate() stops
// before platform_.tools is used.
QString UpdateWindowsAppCubit::systemFolder() const { return platform_.tools ? platform_.tools->toolFolder() : QString(); }

bool UpdateWindowsAppCubit::isSafeScriptPath(const QString& path)
{
    // A quote would end a quoted argument, a percent sign would start variable expansion in cmd,
    // and a line break would end the command. "C:\100%\app" is refused, while spaces pass.
    for (const QChar c : path)
        if (c == QLatin1Char('"') || c == QLatin1Char('%') || c.category() == QChar::Other_Control)
            return false;
    return !path.isEmpty();
}

QByteArray UpdateWindowsAppCubit::scriptText() { return QByteArray(kUpdaterScript); }

QCoro::Task<> UpdateWindowsAppCubit::initUpdate()
{
    // downloadUpdate() makes the same test, but only after the folder would have been remade for
    // nothing.
    if (state().updateLink.isEmpty())
        co_return;
    try {
        for (const QString& path : {QDir::toNativeSeparators(platform_.programFolder), QDir::toNativeSeparators(installerPath()),
                                    QDir::toNativeSeparators(systemFolder())})
            if (!isSafeScriptPath(path))
                throw Exception(QStringLiteral("the path %1 cannot be handed to the updater").arg(path));
        platform_.makeFolder(updateFolder());
    } catch (...) {
        log_.error(QStringLiteral("update_app_cubit initUpdate error: ") + errorText(std::current_exception()));
        emitError();
        co_return;
    }
    if (co_await downloadUpdate(installerPath()))
        co_await handOver();
}

QCoro::Task<> UpdateWindowsAppCubit::handOver()
{
    try {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves no partial script.
        QSaveFile script(scriptPath());
        if (!script.open(QIODevice::WriteOnly) || script.write(scriptText()) < 0 || !script.commit())
            throw Exception(QStringLiteral("the updater script could not be written: ") + script.errorString());
        // No result is read, so a refusal has to come as an exception; it skips the launch below.
        platform_.verifier->verify(installerPath());
        QList<QPair<QString, QString>> environment{{kInstallerVariable, QDir::toNativeSeparators(installerPath())},
                                                   {kFolderVariable, QDir::toNativeSeparators(platform_.programFolder)},
                                                   {kHostVariable, QDir::toNativeSeparators(hostPath())},
                                                   {kSystemVariable, QDir::toNativeSeparators(systemFolder())}};
        // The two texts are joined with no separator added, so inSystemFolder has to bring its
        // own.
        for (const UpdaterSystemVariable& variable : kUpdaterSystemVariables)
            environment.append({QString::fromLatin1(variable.name),
                                QDir::toNativeSeparators(systemFolder()) + QString::fromLatin1(variable.inSystemFolder)});
        QStringList arguments;
        for (const std::wstring& argument :
             updaterHandOverArguments(QDir::toNativeSeparators(updateFolder()).toStdWString(),
                                      QDir::toNativeSeparators(systemFolder()).toStdWString(), kScriptName.toStdWString()))
            arguments << QString::fromStdWString(argument);
        const ToolResult result = co_await platform_.tools->run(QStringLiteral("cmd"), std::move(arguments), std::move(environment));
        // The start command does not wait for the script, so 0 means that it was launched, not
        // that the update succeeded.
        if (result.exitCode != 0)
            throw Exception(QStringLiteral("cmd ended with %1").arg(result.exitCode));
    } catch (...) {
        log_.error(QStringLiteral("update_app_cubit handOver error: ") + errorText(std::current_exception()));
        emitError();
        co_return;
    }
    platform_.exit(0);
}

void UpdateWindowsAppCubit::deleteOldUpdateFiles()
{
    try {
        QFile installer(installerPath());
        QFile script(scriptPath());
        if (!installer.exists() || !script.exists())
            return;
        // When the installer cannot be removed, the script stays as well, so the next start finds
        // both and tries again.
        if (!installer.remove())
            throw Exception(installer.errorString());
        if (!script.remove())
            throw Exception(script.errorString());
        QDir().rmdir(updateFolder());
    } catch (...) {
        log_.error(QStringLiteral("update_app_cubit _deleteOldUpdateFiles failed ") + errorText(std::current_exception()));
    }
}

std::shared_ptr<UpdateAppCubit> createUpdateAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources,
                                                     UpdateWindowsAppCubit::Platform platform)
{
    return makeCubit<UpdateWindowsAppCubit>(log, std::move(sources), std::move(platform));
}
