// Test entry point shared by every test executable: a QApplication on the offscreen platform
// (unless a display is asked for), so widgets, timers and sockets work in every test.

#include "foundation/locator/service_locator.h"
#include "zanto_version.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zanto VPN Tests"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kZantoFullVersion));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The process-wide registry lets go of what it holds while the application object still
    // stands. Requests a test left running are not resumed here: their owners are gone.
    sl.reset();
    return result;
}
