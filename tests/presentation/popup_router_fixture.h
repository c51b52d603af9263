#pragma once
// Popups and panes on the real router: its view as the window at the client's size, the
// locator's log, popup host and URL launcher replaced, a holder registry for the window, and a
// screenshot of a widget in each theme and language.

#include "core/config/texts/current_language.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"
#include "presentation/common_widgets/layout/container_double.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/window_holders.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "fake_launcher.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "screenshot.h"
#include "view_helpers.h"

#include <functional>

class PopupRouterTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
        config.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(config));
        sl.replace<LogHub>(std::shared_ptr<LogHub>(&capture.log, [](LogHub*) {}));
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        holders.replace<PopupHost>(popupHost);
        setWindowHolders(&holders, &capture.log);
        themeEveryScrollBar(&scrollBarLook);
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        setWindowHolders(nullptr);
        view.reset();
        router.reset();
        sl.reset();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        KitTest::TearDown();
    }

    // Opens a popup without waiting for it to close.
    void open(QWidget* popup, PopupOptions options = {})
    {
        runDetached(openPopup(popupHost, popup, options));
        runQueuedWork();
    }
    // Closes the top popup and lets the router delete it (the test's loop is not the program's
    // main loop, so deferred deletions are delivered by hand).
    void popAndSettle()
    {
        router->pop();
        settle();
    }

    // The object names of the open popups' contents, bottom to top.
    QStringList openPopups() const { return openPopupNames(view.get()); }

    // Whether the top popup is a dialog framed by the kit's popup frame; then that frame is the
    // dialog's own edge, not a frame inside the dialog's.
    bool expectOneFrame() const
    {
        const QList<PopupOverlay*> overlays = view->findChildren<PopupOverlay*>();
        if (overlays.isEmpty())
            return false;
        const QList<ContainerDouble*> frames = widgetsOf<ContainerDouble>(overlays.last()->content());
        const auto shown = std::find_if(frames.begin(), frames.end(), [&](const ContainerDouble* f) { return f->isVisibleTo(view.get()); });
        if (shown == frames.end())
            return false;
        const QWidget* dialog = overlays.last()->frame();
        EXPECT_EQ(QRect((*shown)->mapTo(view.get(), QPoint(0, 0)), (*shown)->size()), QRect(dialog->mapTo(view.get(), QPoint(0, 0)), dialog->size()))
            << "a frame inside the dialog's frame";
        return true;
    }

    // Opens each popup made by make() and saves the view as "<name>_<look>" in each look.
    void shootPopup(const QString& name, const std::function<QWidget*()>& make, PopupOptions options = {})
    {
        inEachThemeAndLanguage([&](const Look& look) {
            open(make(), options);
            if (!options.isFullScreen)
                expectOneFrame();
            EXPECT_FALSE(saveScreenshot(*view, name + QLatin1Char('_') + look.name()).isEmpty());
            popAndSettle();
        }, view.get());
    }

    LogCapture capture;
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost; // the router
    ServiceLocator holders{QStringLiteral("test window")};
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    QObject scrollBarLook; // the window's, for as long as the test runs
    std::unique_ptr<QWidget> view;
};
