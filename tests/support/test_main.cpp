// Test entry point shared by every test executable: a QApplication on the offscreen platform
// (unless a display is asked for), so widgets, timers and sockets work in every test.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zanto VPN Tests"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.9.0"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Every test has torn down its fixture by now. What a test may leave behind is work that
    // has not ended, such as a domain race's slower probes: resuming it would run code whose
    // test is gone, and a network thread still at work while the application object is
    // destroyed takes the process down. So the process ends here, without that teardown.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
