/*
 * Checks that a page change in the router leaves a navigation breadcrumb in the crash reporter and
 * a line in the log. The fixture fills a window locator and makes it current, the test puts the
 * reporter and the log into the global locator, and then the router goes to the settings page.
 */
#include "di/app_router.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/window_holders.h"

#include "fake_popup_host.h"
#include "log_capture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
struct AppRouterBreadcrumbs : ::testing::Test {
    LogCapture capture;
    // The window, with what the settings page cannot do without: the side panes, the popups and
    // the snack bars.
    ServiceLocator window{QStringLiteral("the window")};
    void SetUp() override
    {
        window.replace<AdaptiveScreenCubit>(makeCubit<AdaptiveScreenCubit>());
        window.replace<PopupHost>(std::make_shared<FakePopupHost>());
        window.replace<SnackBarHost>(std::make_shared<OverlaySnackBarHost>(Clock::current()));
        setWindowHolders(&window, &capture.log);
    }
    // The window holders are cleared first, so nothing can reach the locator through them while it
    // is being emptied.
    void TearDown() override
    {
        setWindowHolders(nullptr);
        window.reset();
        sl.reset();
    }
};
} // namespace

TEST_F(AppRouterBreadcrumbs, PageChangesReachTheCrashReporterAndTheLog)
{
    auto reporter = std::make_shared<CrashReporter>();
    sl.replace<CrashReporter>(reporter);
    // The fixture owns the capture, so the shared pointer gets a deleter that does nothing.
    sl.replace<LogHub>(std::shared_ptr<LogHub>(&capture.log, [](LogHub*) {}));

    {
        Router router(AppRouter::config());
        std::unique_ptr<QWidget> view(router.createView());
        router.go(QStringLiteral("/settings"));
        // Must stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(reporter->breadcrumbs().empty());
        const CrashBreadcrumb& last = reporter->breadcrumbs().back();
        EXPECT_EQ(last.category, QStringLiteral("navigation"));
        EXPECT_EQ(last.data.value(QStringLiteral("to")), QStringLiteral("/settings"));
        EXPECT_TRUE(capture.contains(QStringLiteral("-> /settings")));
    }
}
