/*
 * Sets up a shown window whose one route is the page under test, and lets a test drive the speed
 * test by hand. SetUp builds the router, the panes and the speed-test holder, registers them in
 * `holders`, and creates the view last, so the page finds them in place. The holder's dependencies
 * are lambdas over the fixture's fields: a test sets a field such as failReport or storedTelegram,
 * triggers the holder, then reads downloads and reports. A started download stays open until
 * finishDownload feeds its channel. TearDown goes the other way: view, holders, then router.
 */
#pragma once
// The settings screen's fixture: the real connection controller with the fake core, the real
// speed-test holder on a scripted download and report, the real side-pane, subscription and
// other holders of the window, and the real router with its view.

#include "vpn_fakes.h"

#include "core/config/texts/current_language.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"
#include "core/config/theme/current_theme.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/repositories/speedtest_repository.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/settings/widgets/config_check.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/window_holders.h"

#include "core/config/focus/focusable.h"
#include "foundation/state/listen.h"

#include "core/utils/platform/link_service.h"
#include "presentation/common_widgets/popups/snack_bar.h"

#include "fake_launcher.h"
#include "log_capture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class SettingsFixture : public VpnFixture {
protected:
    void SetUp() override
    {
        VpnFixture::SetUp();
        make();
        f.setCoreScript("hang\n");
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        RouterConfig config;
        config.initialLocation = QStringLiteral("/settings");
        // `page` is read when the route is built, not here, so a fixture may still assign it after
        // this line.
        config.routes.push_back(PageRoute{QStringLiteral("/settings"), [this](const RouteState&) { return page ? page() : new QWidget; }});
        config.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(config), &NavigatorKey::root());
        sl.replace<LogHub>(std::shared_ptr<LogHub>(&log.log, [](LogHub*) {}));
        // The empty deleter leaves ownership with `router`: copies of this pointer do not keep the
        // router alive, so their holders must go before it.
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        holders.replace<PopupHost>(popupHost);
        panes = makeCubit<AdaptiveScreenCubit>(&log.log);
        panes->resetAllScreensWidgets();
        holders.replace<AdaptiveScreenCubit>(panes);
        holders.replace<SubscriptionInfoCubit>(subscriptionCubit);
        holders.replace<VpnCubit>(std::static_pointer_cast<VpnCubit>(cubit));
        holders.replace<SnackBarHost>(std::make_shared<OverlaySnackBarHost>(Clock::current()));
        holders.replace<LinkService>(std::make_shared<LinkService>(launcher, log.log));
        // Needs popupHost and panes made above, because the dependencies copy both pointers as
        // they are at this moment.
        makeSpeedtest();
        // Runs after the standard holders are registered, so an override can use speedtest and
        // panes or replace an entry.
        addWindowHolders();
        setWindowHolders(&holders, &log.log);
        themeEveryScrollBar(&scrollBarLook);
        view.reset(router->createView());
        view->resize(800, 652); // the window's size
        view->show();
        QApplication::setActiveWindow(view.get());
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // Requests the page started end while the holders and the log they report to stand.
        HttpClient::endAllTransfers();
        // The widgets go first: popups such as SpeedtestCheckPopup hold plain references to the
        // holders.
        view.reset();
        runQueuedWork();
        // The window keeps a raw pointer to `holders`, so it is cleared before the locator is
        // emptied.
        setWindowHolders(nullptr);
        holders.reset();
        speedtest.reset();
        panes.reset();
        // After speedtest and `holders`, which carry non-owning copies of popupHost.
        router.reset();
        sl.reset();
        // The language is shared by the whole process; a test that switched it must not pass it on
        // to the next.
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        runQueuedWork();
        VpnFixture::TearDown();
    }

    // A test may call this again for other configs: it replaces the member and the entry in
    // `holders`, but does not re-point a widget that already took the earlier holder.
    void makeSpeedtest(QList<ConfigModel> tests = {})
    {
        configTests = std::move(tests);
        SpeedtestDependencies deps;
        deps.vpn = cubit;
        deps.results = std::make_shared<SpeedtestRepository>(std::make_shared<SpeedtestStorage>(prefs));
        deps.panes = panes;
        // Reads the field at call time, so a test can change storedTelegram after SetUp. The body
        // never suspends; with a co_await added, the captured `this` would depend on the lambda
        // object outliving the task.
        deps.getUserTelegram = [this]() -> QCoro::Task<QString> { co_return QString(storedTelegram); };
        deps.getAvailableConfigTests = [this]() -> QCoro::Task<QList<ConfigModel>> { co_return QList<ConfigModel>(configTests); };
        deps.getUserId = []() -> QCoro::Task<QString> { co_return QStringLiteral("abc_def_1"); };
        deps.serverLocation = [] { return QStringLiteral("de-1"); };
        deps.download = [this](QString, QString) {
            ++downloads;
            // A new channel for each download; finishDownload reaches just the latest one.
            channel = std::make_shared<EventChannel<SpeedtestResult>>();
            return channel;
        };
        deps.sendReport = [this](QString text, bool withLogs) -> QCoro::Task<> {
            // Recorded before the failure check, so a failed report is listed too. The text "slow"
            // sent with logs becomes "with logs: slow".
            reports << (withLogs ? QStringLiteral("with logs: ") : QStringLiteral("without logs: ")) + text;
            if (failReport)
                throw DioErrorModel(QStringLiteral("Network error"), 0);
            co_return;
        };
        // Completes at once, so tests spend no time on this pause.
        deps.settle = []() -> QCoro::Task<> { co_return; };
        deps.smallFileUrl = QStringLiteral("https://objects.example/1MB");
        deps.largeFileUrl = QStringLiteral("https://speed.example/100MB");
        deps.downloadPath = f.programFile(QStringLiteral("speedtest"));
        deps.speedtestPopup = [panes = panes](SpeedtestCubit& s) { return new SpeedtestCheckPopup(s, *panes); };
        deps.configCheckPopup = [panes = panes](SpeedtestCubit& s) { return new ConfigCheckPopup(s, *panes); };
        deps.openPopup = [host = popupHost](QWidget* content, PopupOptions options) { return ::openPopup(host, content, options); };
        speedtest = makeCubit<SpeedtestCubit>(log.log, Clock::current(), deps);
        holders.replace<SpeedtestCubit>(speedtest);
        runTask(speedtest->init());
    }

    // Registers a fixture's own holders of the window, before its page is made (the window's
    // holders stand before its screens).
    virtual void addWindowHolders() {}

    // The current state with changes applied, emitted.
    template <typename F>
    void setSpeedtest(F change)
    {
        // Works on a copy, so fields that `change` leaves alone keep their values. `change` must
        // take the state by reference, or its edits are lost.
        SpeedtestState next = speedtest->state();
        change(next);
        speedtest->emit(next);
    }

    QString pane() const { return settingsPaneKind(*panes); }
    // The holders the settings items follow, as the window gives them.
    virtual SettingsHolders items() const { return {.panes = *panes, .subscription = subscriptionCubit.get(), .speedtest = speedtest.get()}; }
    // Searches the whole widget tree for the first W that counts as a shown popup; null when there
    // is none, so callers check before use.
    template <typename W>
    W* shown() const
    {
        for (QWidget* child : view->findChildren<QWidget*>()) // the views have no meta-object of their own
            if (auto* w = dynamic_cast<W*>(child); w && isPopupShown(w))
                return w;
        return nullptr;
    }
    // Ends the running download with a final speed.
    void finishDownload(double mbps)
    {
        // Needs a download already started, as `channel` is null until then. The first result
        // carries progress without a speed, the second the final figures.
        channel->push({40, std::nullopt, std::nullopt});
        channel->push({100, 900, mbps});
        // Ends the stream; another finishDownload needs a new download first.
        channel->close();
    }

    std::function<QWidget*()> page; // the "/settings" page: an empty one when not given
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost; // the router
    QObject scrollBarLook; // the window's, for as long as the test runs
    std::unique_ptr<QWidget> view;
    ServiceLocator holders{QStringLiteral("test window")};
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<SpeedtestCubit> speedtest;
    std::shared_ptr<EventChannel<SpeedtestResult>> channel;
    QList<ConfigModel> configTests; // what the holder's loading finds
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    // Counts downloads started, whether or not they finished.
    int downloads = 0;
    QStringList reports;
    QString storedTelegram;
    bool failReport = false;
};
