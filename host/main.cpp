// zanto_vpn_desktop: the program the user starts. It prepares the process, creates the (hidden)
// main window, lets the engine load data/app.so, registers the plugins and runs the message loop.

#include "host/plugin_registration.h"
#include "engine/engine.h"
#include "engine/engine_application.h"

#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    // The web view needs a shared OpenGL context; it must be set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zanto VPN"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zanto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZANTO_APP_VERSION));

    // Hidden until the application has set it up.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zanto VPN"));
    window.setGeometry(10, 10, 800, 600);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    ViewController controller(800, 600, EngineProject::forProgramFolder(QCoreApplication::applicationDirPath(), arguments), &window);
    registerPlugins(*controller.engine());
    if (!controller.engine()->run()) {
        std::fprintf(stderr, "Zanto VPN could not load its application: %s\n", qPrintable(controller.engine()->errorString()));
        return 1;
    }
    return app.exec();
}
