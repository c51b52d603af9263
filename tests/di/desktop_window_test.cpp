// The desktop window as the program sets it up: the real window controller and system tray
// around the root element, with the menus' stand-ins of this build.

#include "core/config/tray/system_tray.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/config/window/window_app.h"
#include "core/config/window/window_controller.h"
#include "di/app_router.h"
#include "di/zanto_vpn.h"
#include "foundation/core/clock.h"
#include "foundation/router/router.h"
#include "presentation/context_menu/context_menu_app.h"
#include "presentation/context_menu/context_menu_wiring.h"

#include "async_test.h"
#include "log_capture.h"
#include "screenshot.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A catalogue that has no servers yet.
struct EmptyCatalogue : MenuServerCatalogue {
    // Default facts stand for a catalogue with nothing loaded, so the menu is built with no
    // servers to list.
    MenuServerFacts facts() const override { return {}; }
    QCoro::Task<> selectQuickConnect() override { co_return; }
    QCoro::Task<> selectServer(ServerModel) override { co_return; }
    // The callback is dropped, so this catalogue sends the menus no change and a menu shows what
    // the facts gave when it was built.
    void onChange(QObject*, std::function<void()>) override {}
};

// Members are built in the order written: the controller takes a raw pointer to the window, so the
// window has to come before it.
struct DesktopWindow : ::testing::Test {
    LogCapture capture;
    QStringList exits;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<QtWindowController> controller = std::make_shared<QtWindowController>(window.get());
    std::shared_ptr<QtSystemTray> tray = std::make_shared<QtSystemTray>();
    Router router{AppRouter::config()};
    ContextMenuApp* menus = nullptr;
    // Read while the fixture is constructed, before SetUp changes the application-wide setting, so
    // that TearDown can put the old value back.
    bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();

    void SetUp() override
    {
        // The tests send close requests and hide windows. With this setting on, closing the last
        // visible window would ask the whole test application to quit.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        auto* view = new QWidget(window.get());
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        // Nothing is registered in this locator, so the root element is built without any window
        // holders. The tests therefore set the theme and the route directly.
        auto holders = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
        menus = new ContextMenuApp(new ZantoVpn({}, std::move(holders), router, capture.log), Clock::current(),
                                   {.connection = menuConnectionOf(nullptr, capture.log),
                                    .servers = std::make_shared<EmptyCatalogue>(),
                                    .tray = tray,
                                    .window = controller,
                                    .go = [this](const QString& l) { router.go(l); },
                                    .exit = [this] { exits << QStringLiteral("exit"); }});
        // The layout makes the menus a descendant of the window, which deletes them with it. The
        // raw pointer is valid until TearDown resets the window.
        layout->addWidget(menus);
        WindowApp::setUp(*controller, view);
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // global settings.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(runQueuedWork());
    }
    void TearDown() override
    {
        // The window goes first, while the router and the log that the root element was given
        // still exist. Left to the destructor, the router would be destroyed before the window.
        window.reset();
        CurrentTheme::set(ThemeApp::items()[0]);
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    }
};

TEST_F(DesktopWindow, WithoutASystemTrayACloseRequestMinimisesAndTheMenuStillOpens)
{
    // The outcome of a close request depends on the desktop the test runs on, so the test body is
    // left out where a tray exists.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a system tray; the fakes' test covers hiding to it";
    EXPECT_FALSE(tray->isAvailable()) << "no tray icon is created";
    // A false result means the close event was refused, so the window still exists and can be
    // minimised.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isMinimized() || window->windowState().testFlag(Qt::WindowMinimized));
    // The exit action adds an entry to this list, so an empty list shows that the close request
    // did not end the program.
    EXPECT_TRUE(exits.isEmpty());

    QTest::mousePress(menus, Qt::RightButton, {}, QPoint(100, 100));
    ASSERT_NE(menus->contextMenu(), nullptr);
    // The count is for an empty catalogue and no connection holder. Separators are actions too, so
    // adding one to the menu changes it.
    EXPECT_EQ(menus->contextMenu()->actions().size(), 13);
    menus->contextMenu()->hide();
}

TEST_F(DesktopWindow, ScreenshotsOfTheWindowWithItsContextMenu)
{
    for (const ThemeInfo& theme : ThemeApp::items()) {
        // The theme is global and the loop ends on the last one in the list. TearDown sets the
        // first again for whatever runs next.
        CurrentTheme::set(theme);
        router.go("/home");
        QTest::mousePress(menus, Qt::RightButton, {}, QPoint(200, 150));
        ASSERT_NE(menus->contextMenu(), nullptr);
        // A popup menu is a top-level window of its own: it needs its own wait before it is
        // painted, and its own picture below.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menus->contextMenu()));
        EXPECT_FALSE(saveScreenshot(*window, "desktop_window_" + theme.name).isEmpty());
        EXPECT_FALSE(saveScreenshot(*menus->contextMenu(), "desktop_window_menu_" + theme.name).isEmpty());
        menus->contextMenu()->hide();
    }
}

} // namespace
