#pragma once
// The Windows update: the installer is downloaded into a folder of its own in the program
// folder, checked, and handed to an updater script that runs it elevated and silently and then
// starts the program again; this program ends as soon as the script has started.
//
//   <program folder>/zantovpn_update/              made anew for each update; on Windows only
//                                                  administrators can write into it
//              zantovpn_update_installer.exe       the download
//              app_updater.bat                     the script (fixed text, UTF-8)
//
// initUpdate:
//   1. The program folder, installer and system folder paths are refused (error view) when they
//      hold '"', '%' or a control character (or are empty): the script hands them to cmd and
//      PowerShell.
//   2. The folder is made anew, the installer downloaded into it (downloadUpdate).
//   3. The script is written. It names no path: the installer, the program folder and the host
//      program reach it as the environment variables ZANTO_UPDATE_INSTALLER, ZANTO_UPDATE_DIR and
//      ZANTO_UPDATE_HOST, which PowerShell reads as values, so no path is ever parsed as script;
//      the folder of the system tools (System32) as ZANTO_UPDATE_SYSTEM, from which the script
//      runs chcp and PowerShell by their full paths.
//   4. The installer is checked (InstallerVerifier) immediately before the hand-over; a refused
//      installer shows the error view and nothing is run.
//   5. cmd /d /c start "" /d <update folder> <system folder>\cmd.exe /d /c .\app_updater.bat
//      through the system tools (an absolute path, no shell around it; updaterHandOverArguments);
//      exit code 0 ends the program at once with status 0 (nothing is disconnected first), any
//      other code or failure shows the error view.
//
// At construction, a leftover installer and script from an earlier update are deleted (only
// when both are there), then their folder when it is empty; a failure is only logged.

#include "presentation/bloc/update_app/update_app_cubit.h"

#include <QString>

#include <functional>
#include <memory>

class InstallerVerifier;
class SystemTools;

class UpdateWindowsAppCubit : public UpdateAppCubit {
    Q_OBJECT
public:
    struct Platform {
        QString programFolder;
        std::shared_ptr<SystemTools> tools;
        std::shared_ptr<InstallerVerifier> verifier;
        // Removes and makes the update folder (makePrivateUpdateFolder unless a test gives another).
        std::function<void(const QString&)> makeFolder;
        // Ends the program with a status (exitProcess).
        std::function<void(int)> exit;
        std::function<QCoro::Task<>(QString)> openLink; // LinkService::openLink; required
    };

    UpdateWindowsAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources, Platform platform);

    [[nodiscard]] QCoro::Task<> initUpdate() override;

    QString updateFolder() const;
    QString installerPath() const;
    QString scriptPath() const;
    QString hostPath() const;
    // The folder of the system tools (System32 in the program), which the script runs chcp and
    // PowerShell from.
    QString systemFolder() const;
    static QByteArray scriptText();
    // Whether a path may be handed to the script: no '"', '%' or control character.
    static bool isSafeScriptPath(const QString& path);

    static inline const QString kUpdateFolder = QStringLiteral("zantovpn_update");
    static inline const QString kInstallerName = QStringLiteral("zantovpn_update_installer");
    static inline const QString kScriptName = QStringLiteral("app_updater.bat");
    static inline const QString kHostName = QStringLiteral("zanto_vpn_desktop.exe");

private:
    [[nodiscard]] QCoro::Task<> handOver();
    void deleteOldUpdateFiles();

    Platform platform_;
};

// The factory the locator calls.
std::shared_ptr<UpdateAppCubit> createUpdateAppCubit(LogHub& log, std::shared_ptr<UpdateAppSources> sources,
                                                     UpdateWindowsAppCubit::Platform platform);
