// The main window: hidden and frameless until the application shows it, the plugin table in the
// engine, the forward request of a second start, and the end of the loop when it is destroyed.

#include "engine/engine.h"
#include "host/host_window.h"
#include "host/plugin_registration.h"

#include "async_test.h"

#include <QPointer>
#include <gtest/gtest.h>

TEST(HostWindow, IsAHiddenFramelessZantoVpnWindowWithTheEngineViewInside)
{
    HostWindow window;
    ASSERT_TRUE(window.create(EngineProject::forProgramFolder(QStringLiteral("/nonexistent"))));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zanto VPN"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 800, 600));
    EXPECT_FALSE(window.isVisible());
    ASSERT_NE(window.engine(), nullptr);
    EXPECT_EQ(window.engine()->view()->parentWidget(), &window);
    EXPECT_EQ(window.focusProxy(), window.engine()->view());
}

TEST(HostWindow, RegistersTheSeventeenPluginsInOrderAndTheMissingOnesAnswerUnavailable)
{
    HostWindow window;
    ASSERT_TRUE(window.create(EngineProject::forProgramFolder(QStringLiteral("/nonexistent"))));
    Engine& engine = *window.engine();
    EXPECT_EQ(engine.registeredPlugins(), pluginRegistrarNames());
    ASSERT_EQ(pluginRegistrarNames().size(), 17);

    // Crash reporting only asks for its registrar; the inspector answers its own channel.
    EXPECT_FALSE(engine.messenger().hasHandler(QStringLiteral("CrashReportingPlugin")));
    EXPECT_TRUE(engine.messenger().hasHandler(QStringLiteral("windows_app_inspector")));
    try {
        runTask(engine.messenger().send(QStringLiteral("TrayPlugin"), QStringLiteral("setIcon"), {}));
        ADD_FAILURE() << "the call did not fail";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.code, QStringLiteral("unavailable"));
        EXPECT_TRUE(e.message.contains(QStringLiteral("TrayPlugin is not available"))) << e.message.toStdString();
    }
}

TEST(HostWindow, BringForwardRestoresAShownWindowAndLeavesANeverShownOneHidden)
{
    HostWindow window;
    window.bringForward();
    EXPECT_FALSE(window.isVisible()); // the application has not shown it yet

    window.show();
    window.hide(); // hidden to the tray
    window.bringForward();
    EXPECT_TRUE(window.isVisible());

    window.showMinimized();
    window.bringForward();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST(HostWindow, DestroyingItEndsTheLoopWithCode0)
{
    QPointer<HostWindow> window = new HostWindow;
    window->setQuitWhenClosed(true);
    window->show();
    QTimer::singleShot(0, window, &QObject::deleteLater);
    QTimer cap; // should the window not end the loop
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    cap.start(60000);
    // The application's own loop, as in the program (it also clears the exit state afterwards).
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(window.isNull());
}
