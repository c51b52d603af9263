// zanto_vpn_desktop: the program the user starts. It keeps one running instance, prepares the
// process, creates the (hidden) main window with the engine, lets the engine load data/app.so,
// registers the plugins and runs the event loop until the main window is destroyed.

#include "engine/engine.h"
#include "engine/engine_application.h"
#include "host/exit_codes.h"
#include "host/host_platform.h"
#include "host/host_window.h"
#include "host/process_environment.h"
#include "host/program_arguments.h"
#include "zanto_version.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace {

// Off unless asked for (QT_LOGGING_RULES="zanto.host.*=true"); on Windows the debugger sees it.
Q_LOGGING_CATEGORY(lcHost, "zanto.host", QtWarningMsg)

// A second start ends silently with 0 whether or not it could bring the running window forward:
// the first instance may still be starting.
int endSecondStart(HostPlatform::Claim claim)
{
    if (claim == HostPlatform::Claim::secondUnanswered)
        qCInfo(lcHost) << "Zanto VPN is already running, but no window of it was found to bring forward; it may still be starting";
    return 0;
}

// Something that is not this program holds the name one running instance is kept by: the start
// ends and says so, instead of passing for a second start.
int endStartOnTakenName()
{
    const QString text = QStringLiteral(
        "Zanto VPN cannot start: another program holds the name Zanto VPN uses to keep a single copy running. "
        "Restart the computer; if this message comes again, check the computer for unwanted programs.");
    std::fprintf(stderr, "Error: %s\n", qPrintable(text));
    QMessageBox::critical(nullptr, QString::fromLatin1(HostWindow::kTitle), text);
    return kStartFailedExitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // What Qt and the web engine load comes from the program folder, not from the environment.
    secureProcessEnvironment();
    // Qt reads options of its own from its arguments; it is given the program's name alone.
    ProgramArguments arguments = splitProgramArguments(argc, argv);
    HostPlatform platform(arguments.afterProgram);
    const HostPlatform::Claim claim = platform.claim();
    if (claim == HostPlatform::Claim::secondForwarded || claim == HostPlatform::Claim::secondUnanswered)
        return endSecondStart(claim);

    // The web view needs a shared OpenGL context; it must be set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // No compiled shaders kept in (and loaded back from) the user's cache folder, which the
    // elevated program must neither write nor trust.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    EngineApplication app(arguments.qtArgc, arguments.qtArgv);
    securePluginSearch();
    // Whatever folder started it, relative names (a picture's, a file's) mean the program's own.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    if (claim == HostPlatform::Claim::nameTaken)
        return endStartOnTakenName();
    QCoreApplication::setApplicationName(QStringLiteral("Zanto VPN"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zanto"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kZantoFullVersion));
    // Hiding the window (to the tray) or closing a popup never ends the program; destroying the
    // main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    platform.withApplication();

    QPointer<HostWindow> window = new HostWindow;
    if (!window->create(EngineProject::forProgramFolder(QCoreApplication::applicationDirPath(), platform.arguments()))) {
        std::fprintf(stderr, "Zanto VPN could not create its main window.\n");
        delete window;
        return kStartFailedExitCode;
    }
    window->setQuitWhenClosed(true);
    platform.serve(*window);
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
