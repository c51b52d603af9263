#pragma once
// The account pages on the real holders in a router's window: subscription, devices, sign-in,
// side panes, stories and the app holder over the fake backend, provided as the window's
// holders; the router is the root navigator and the popup host. Profiles come from the
// stand-in backend's demo data (the premium answer as served, changed by the test).

#include "holder_fixture.h"
#include "kit_fixture.h"
#include "screenshot.h"

#include "demo_data.h"
#include "standin_routes.h"
#include "each_theme_and_language.h"
#include "fake_launcher.h"
#include "recording_chat.h"
#include "view_helpers.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/share_service.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/app_repository.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/screens/promocode/promocode_screen.h"
#include "presentation/screens/subscription/account/account_panes.h"
#include "presentation/screens/subscription/account/personal_account_popup.h"
#include "presentation/screens/subscription/account/unsubscription_popups.h"
#include "presentation/screens/story/story_viewer_screen.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/window_holders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>

// The rating prompt's stores on the preference file, with the given popups and chat.
inline RatingCubit::Repositories ratingRepositories(LogHub& log, Clock& clock, const std::shared_ptr<PreferenceStore>& store,
                                                    std::shared_ptr<PopupRepository> popups, std::shared_ptr<ChatSource> chat)
{
    return {.appVersion = std::make_shared<AppVersionRepository>(log, nullptr, std::make_shared<AppVersionStorage>(clock, store)),
            .popups = std::move(popups),
            .firstRun = std::make_shared<FirstRunRepository>(std::make_shared<IsFirstRunStorage>(store)),
            .vpn = std::make_shared<VpnRepository>(std::make_shared<VpnStorage>(clock, store)),
            .chat = std::move(chat)};
}

struct AccountFixture : HolderFixture {
    static constexpr qint64 kGb = 1'073'741'824;

    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<SubaccountCubit> devices;
    std::shared_ptr<AuthCubit> auth;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<StoryCubit> stories;
    std::shared_ptr<AppCubit> app;
    std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();
    QStringList ratingLinks; // links the rating holder opened
    std::shared_ptr<RatingCubit> rating;
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost; // the router
    QObject scrollBarLook; // the window's, for as long as the test runs
    std::unique_ptr<QWidget> view;
    ServiceLocator holders{QStringLiteral("test window")};
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<LinkService> links;
    std::shared_ptr<DeviceInfoCubit> deviceInfo;
    std::shared_ptr<OverlaySnackBarHost> snackBars = std::make_shared<OverlaySnackBarHost>(Clock::current());

    void SetUp() override
    {
        HolderFixture::SetUp();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        subscription = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                        repos->subaccounts, repos->popups);
        devices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
        auth = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
        panes->resetAllScreensWidgets();
        stories = makeCubit<StoryCubit>();
        app = makeCubit<AppCubit>(logs.log, std::make_shared<AppRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest))));
        provide(subscription);
        provide(devices);
        provide(auth);
        provide(panes);
        provide(stories);
        provide(app);
        rating = makeCubit<RatingCubit>(
            logs.log, Clock::current(),
            ratingRepositories(logs.log, Clock::current(), store, repos->popups, chat),
            [this](QString url) -> QCoro::Task<> {
                ratingLinks << url;
                co_return;
            });
        provide(rating);
        // The about block reads the program's version from it.
        deviceInfo = makeCubit<DeviceInfoCubit>(logs.log, repos->deviceRepository);
        provide(deviceInfo);
        setWindowHolders(&holders, &logs.log);

        RouterConfig c;
        c.initialLocation = QStringLiteral("/home");
        for (const char* path : {"/home", "/auth", "/subscription"})
            c.routes.push_back(PageRoute{QString::fromLatin1(path), [](const RouteState&) { return new QWidget; }});
        c.routes.push_back(PageRoute{QStringLiteral("/story/:id"), [](const RouteState& s) -> QWidget* {
                                         return new StoryViewerScreen(s.pathParameters.value(QStringLiteral("id")));
                                     }});
        c.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(c));
        NavigatorKey::root().attach(router.get());
        sl.replace<LogHub>(std::shared_ptr<LogHub>(&logs.log, [](LogHub*) {}));
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        holders.replace<PopupHost>(popupHost);
        // No share popup: sharing fails as without one.
        holders.replace<ShareService>(std::make_shared<ShareService>(popupHost, nullptr));
        links = std::make_shared<LinkService>(launcher, logs.log);
        holders.replace<LinkService>(links);
        holders.replace<SnackBarHost>(snackBars);
        // The account panes as the subscription tab builds them.
        registerSubscriptionPanes();
        registerPromocodePanes();
        themeEveryScrollBar(&scrollBarLook);
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        backend.on("GET", "/subaccount/*", FakeAnswer::json(QJsonDocument(demoAnswer("/subaccount/*").toArray()).toJson()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] {
            settle();
            return subscription->state().status != SubscriptionInfoStatus::loading && devices->state().status != SubaccountStatus::loading;
        }));
        view.reset();
        settle();
        NavigatorKey::root().attach(nullptr);
        router.reset();
        SidePaneRegistry::clear();
        setWindowHolders(nullptr);
        sl.reset();
        subscription->close();
        devices->close();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        Timings::reset();
        HolderFixture::TearDown();
    }

    template <typename T>
    void provide(const std::shared_ptr<T>& holder)
    {
        holders.registerLazySingleton<T>([holder] { return holder; });
    }

    // A subscription side pane's view of `kind`, built as the tab builds it.
    QWidget* pane(const QString& kind) { return SidePaneRegistry::build(PaneDescriptor{kind, {}}); }
    // The roads as the program's window makes them (no server or split-tunnelling holder here).
    LogoutRoad logoutRoad()
    {
        return LogoutRoad::of({.auth = *auth,
                               .devices = *devices,
                               .subscription = *subscription,
                               .snackBars = *snackBars,
                               .navigator = Navigator(NavigatorKey::root())});
    }
    UnsubscribeRoad unsubscribeRoad() { return windowAccountHolders().unsubscribeRoad(); }

    // The object names of the open popups' contents, bottom to top.
    QStringList openPopups() const { return openPopupNames(view.get()); }
    template <typename T>
    T* shownPopup(const QString& name) const
    {
        for (auto* overlay : view->findChildren<PopupOverlay*>())
            if (overlay->isVisibleTo(view.get()) && overlay->content() && overlay->content()->objectName() == name)
                return dynamic_cast<T*>(overlay->content());
        return nullptr;
    }
    void open(QWidget* popup, PopupOptions options = {})
    {
        runDetached(openPopup(popupHost, popup, options));
        settle();
    }

    // The demo premium subscription changed by `edit`, the traffic counters, and the devices;
    // with an account id the user is registered.
    void loadProfile(const std::function<void(QJsonObject&)>& edit, std::optional<QString> accountId = QStringLiteral("demo-account-7"),
                     qint64 trafficLimit = 100 * kGb, qint64 used = 5 * kGb)
    {
        ASSERT_TRUE(answerDemoSubscription(backend, edit, trafficLimit, used));
        loadAnswers(accountId);
    }
    // The subscription and traffic answers of a stand-in profile ("free", "expired", ...) as the
    // stand-in serves them, for the demo account.
    void loadStandinProfile(const QString& profile)
    {
        QFile file(QStringLiteral(ZANTO_DEMO_DATA));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject data = standinProfile(QJsonDocument::fromJson(file.readAll()).object(), profile);
        for (const QJsonValue& entry : data.value("routes").toArray()) {
            const QJsonObject route = entry.toObject();
            const QString path = route.value("path").toString();
            if (path == QLatin1String("/subscription/*") || path == QLatin1String("/used-data/*"))
                backend.on("GET", path, FakeAnswer::json(QJsonDocument(expandStandinTimes(route.value("json")).toObject()).toJson()));
        }
        loadAnswers(QStringLiteral("demo-account-7"));
    }
    // The holders' loads of what the backend answers now, signed in with accountId (none: signed out).
    void loadAnswers(const std::optional<QString>& accountId)
    {
        if (accountId)
            runTask(repos->deviceInfo->saveAccountId(*accountId));
        else
            runTask(repos->deviceInfo->delAccountId());
        runTask(subscription->initializeActualSubscriptionInfo(true));
        runTask(subscription->initTrafficInfo());
        runTask(devices->loadDevices());
        settle();
    }
    // The devices answer: this device (by its short id) first, then the given ones.
    void answerDevices(const QList<std::pair<QString, QString>>& others)
    {
        QJsonArray list{QJsonObject{{"device_name", "This PC"}, {"mac", repos->shortDeviceId()}}};
        for (const auto& [name, mac] : others)
            list << QJsonObject{{"device_name", name}, {"mac", mac}};
        backend.on("GET", "/subaccount/*", FakeAnswer::json(QJsonDocument(list).toJson()));
    }

};

// A window-sized stage: the given views side by side, on the page background.
class AccountStage : public QWidget {
public:
    explicit AccountStage(QList<QWidget*> columns)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(24);
        for (QWidget* column : columns)
            row->addWidget(column, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
};
