/*
 * Sets up a real window through WindowApp, compares its size, flags and position, then tries both
 * ways of closing it. An ordinary close is refused and reported by a signal, while destroy() gets
 * past that refusal.
 */
#include "core/config/window/window_app.h"
#include "core/config/window/window_controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WindowSetUp, FixedFramelessCentredShownAndACloseRequestDoesNotClose)
{
    // Closing the last window must not post a quit into later tests.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    auto* view = new QWidget(&window);
    view->resize(800, 600);
    QtWindowController controller(&window);
    QSignalSpy closeRequested(&controller, &WindowController::closeRequested);

    WindowApp::setUp(controller, view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The view came in at 800 by 600; after setUp both the window and the view are 52 pixels
    // taller.
    EXPECT_EQ(window.size(), QSize(800, 652));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zanto VPN"));
    EXPECT_EQ(view->size(), QSize(800, 652));
    EXPECT_TRUE(controller.isPreventClose());
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE((window.geometry().center() - area.center()).manhattanLength(), 2) << "centred, up to rounding";

    // The taskbar's close or Alt+F4: refused and reported, the window stays.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closeRequested.count(), 1);

    // destroy() closes for good.
    controller.destroy();
    EXPECT_FALSE(window.isVisible());
    // Still one, as destroy() is not reported as a close request.
    EXPECT_EQ(closeRequested.count(), 1);
    // Put back only once the window is gone, because its closing is what could post the quit.
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
}

} // namespace
