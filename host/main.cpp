// zanto_vpn_desktop: the program the user starts. It keeps one running instance, prepares the
// process, creates the (hidden) main window with the engine, lets the engine load data/app.so,
// registers the plugins and runs the event loop until the main window is destroyed.

#include "engine/engine.h"
#include "engine/engine_application.h"
#include "host/exit_codes.h"
#include "host/host_window.h"
#include "host/process_environment.h"
#include "zanto_version.h"

#include <QLoggingCategory>
#include <QPointer>

#include <cstdio>

#if defined(_WIN32)
#  include "host/win32_process.h"
#  include "host/win32_program_folder.h"
#  include "host/win32_single_instance.h"

#  include <QMessageBox>
#else
#  include "host/single_instance.h"
#endif

namespace {

// Off unless asked for (QT_LOGGING_RULES="zanto.host.*=true"); on Windows the debugger sees it.
Q_LOGGING_CATEGORY(lcHost, "zanto.host", QtWarningMsg)

// A second start ends silently with 0 whether or not it could bring the running window forward:
// the first instance may still be starting.
int endSecondStart(bool broughtForward)
{
    if (!broughtForward)
        qCInfo(lcHost) << "Zanto VPN is already running, but no window of it was found to bring forward; it may still be starting";
    return 0;
}

#if defined(_WIN32)
// An elevated program whose folder ordinary users can write can be taken over through that folder.
void warnWhenProgramFolderIsOpen()
{
    if (win32::programFolderAccess() != win32::FolderAccess::openToOrdinaryUsers)
        return;
    const QString text = QStringLiteral(
        "The folder Zanto VPN runs from can be changed by ordinary users. Zanto VPN runs with administrator "
        "rights, so anyone who can change that folder can take over this computer. Install Zanto VPN into a "
        "folder only administrators can change (for example under Program Files).");
    std::fprintf(stderr, "Warning: %s\n", qPrintable(text));
    QMessageBox::warning(nullptr, QString::fromLatin1(HostWindow::kTitle), text);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // What Qt and the web engine load comes from the program folder, not from the environment.
    secureProcessEnvironment();
#if defined(_WIN32)
    // Libraries load only from System32 and the program folder, never from the working folder.
    win32::restrictLibrarySearchPath();
    win32::SingleInstanceMutex instance = win32::claimSingleInstance(win32::kSingleInstanceMutexName);
    if (instance.outcome == win32::SingleInstanceClaim::alreadyHeld)
        return endSecondStart(win32::bringRunningWindowForward(win32::kMainWindowTitle));
    win32::attachParentConsole();
    const win32::ComApartment com;
    QStringList arguments;
    for (const std::string& argument : win32::commandLineArgumentsUtf8())
        arguments << QString::fromStdString(argument);
#else
    SingleInstance instance(SingleInstance::runtimeFolder());
    if (instance.claim() == SingleInstance::Claim::secondary)
        return endSecondStart(instance.activatePrimary());
#endif

    // The web view needs a shared OpenGL context; it must be set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineApplication app(argc, argv);
    securePluginSearch();
    QCoreApplication::setApplicationName(QStringLiteral("Zanto VPN"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zanto"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kZantoFullVersion));
    // Hiding the window (to the tray) or closing a popup never ends the program; destroying the
    // main window does.
    QApplication::setQuitOnLastWindowClosed(false);
#if defined(_WIN32)
    warnWhenProgramFolderIsOpen();
#else
    const QStringList arguments = QCoreApplication::arguments().mid(1);
#endif

    QPointer<HostWindow> window = new HostWindow;
    if (!window->create(EngineProject::forProgramFolder(QCoreApplication::applicationDirPath(), arguments))) {
        std::fprintf(stderr, "Zanto VPN could not create its main window.\n");
        delete window;
        return kStartFailedExitCode;
    }
    window->setQuitWhenClosed(true);
#if !defined(_WIN32)
    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, window, &HostWindow::bringForward);
#endif
    if (!window->engine()->run()) {
        std::fprintf(stderr, "Zanto VPN could not load its application: %s\n", qPrintable(window->engine()->errorString()));
        window->setQuitWhenClosed(false);
        delete window;
        return kStartFailedExitCode;
    }
    const int code = app.exec();
    if (window) {
        window->setQuitWhenClosed(false);
        delete window;
    }
    return code;
}
