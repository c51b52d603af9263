// Pictures of the home screen's parts and of the subscription popups, in both themes and both
// languages, on the holders loaded from the stand-in backend's demo data (the premium profile as
// served, and free, expired and last-day variants of it). For a person to look at.

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/permissions_service.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/common_widgets/account/available_traffic_indicator.h"
#include "presentation/screens/shared/popups/stop_counting_traffic_popup.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/screens/subscription/widgets/recommend_box.h"
#include "presentation/screens/shared/account/white_list_traffic_data.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/window_holders.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/server_extended_list_popup.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "view_geometry.h"
#include "subscription_roads.h"
#include "view_helpers.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include "async_test.h"
#include "demo_data.h"
#include "each_theme_and_language.h"
#include "holder_fixture.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "screenshot.h"
#include "standin_routes.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

namespace {

// The home screen's start-up on the loaded holders: the subscription at the application start,
// the catalogue and the counters load as the holders' port loads them, the notification
// permission is asked for, and the rest of the start-up finds nothing to do and opens no popup.
class LoadingHomePort : public HomePort {
public:
    // Shares ownership of the same two holders the test itself watches, so a load started through
    // this port shows up in the states the test waits on.
    LoadingHomePort(std::shared_ptr<SubscriptionInfoCubit> subscription, std::shared_ptr<ServerCubit> servers)
        : subscription_(std::move(subscription)), servers_(std::move(servers))
    {
    }
    QCoro::Task<> initializeNotifications() override { co_return; }
    QCoro::Task<> initializeSubscriptionAtAppStart() override { return subscription_->initializeActualSubscriptionInfo(false, true); }
    QCoro::Task<> getServers() override { return servers_->getServers(); }
    QCoro::Task<> getWebsiteMirror() override { co_return; }
    QCoro::Task<> initializeSubscriptionPlan() override { co_return; }
    QCoro::Task<> applyPromocode(QPointer<QWidget>) override { co_return; }
    QCoro::Task<> initTrafficInfo() override { return subscription_->initTrafficInfo(); }
    QCoro::Task<> checkUnreadMessages() override { co_return; }
    QCoro::Task<> checkIsNotificationsAllowed() override { co_await PermissionsService::checkIsNotificationsAllowed(); }
    QCoro::Task<> loadDevices() override { co_return; }
    QCoro::Task<> initDnsValue(bool) override { co_return; }
    SubscriptionInfoState subscription() const override { return subscription_->state(); }
    // Answers with a default-made state and not with a holder's; the screen gets the real VPN
    // holder separately, through its own dependencies. The update state below is answered the same
    // way.
    VpnState vpn() const override { return {}; }
    ServerState servers() const override { return servers_->state(); }
    UpdateAppState update() const override { return {}; }
    bool isFirstRun() const override { return false; }
    bool isCheckRunning() const override { return false; }
    QCoro::Task<bool> checkIsSubscriptionExpiring() override { co_return false; }
    QCoro::Task<> saveExpiringSubscriptionLastShownDay() override { co_return; }
    // The one yes among the plain yes/no answers here: true says the popup has been shown already,
    // while the questions around it are answered with false.
    QCoro::Task<bool> getIsEndSubscriptionPopupShown() override { co_return true; }
    QCoro::Task<> saveIsEndSubscriptionPopupShown() override { co_return; }
    void clearShouldShowNoSubscriptionPopup() override {}
    QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool, bool) override { co_return std::nullopt; }
    QCoro::Task<QList<NotificationModel>> getNotifications(qint64) override { co_return QList<NotificationModel>{}; }
    void stopAndResetDiscountTimer() override {}
    void initDiscountTimer(std::chrono::seconds) override {}
    QCoro::Task<> checkAndShowRatingPopup() override { co_return; }
    void resetRating() override {}
    QCoro::Task<> selectWhiteListServer() override { co_return; }
    QCoro::Task<> connect(bool) override { co_return; }
    void resetShouldSwitchToWhiteListServer() override {}
    QCoro::Task<> saveConfigResults() override { co_return; }
    // Hands back the default configuration at once, so no speed measurement takes place.
    QCoro::Task<ConfigModel> getBestConfig() override { co_return SpeedtestState::defaultConfig(); }
    void clearServerError() override {}
    QCoro::Task<> disconnect() override { co_return; }
    void clearCheckCanConnectError() override {}
    void showWhiteListTrafficPane() override {}
    void clearUnavailableServerForPopup() override {}
    void pushAuth() override {}
    // Finishes at once without opening anything, so a popup that the screen asks for through this
    // port does not cover the picture.
    QCoro::Task<> openPopup(HomePopup) override { co_return; }

private:
    std::shared_ptr<SubscriptionInfoCubit> subscription_;
    std::shared_ptr<ServerCubit> servers_;
};

// A window-sized stand-in for the home page: the connect button with the banner and the selected
// server's tile at the left, the side pane at the right.
class HomeStage : public QWidget {
public:
    // Both widgets become children of the stage through the layout and are deleted with it. The
    // equal stretch shares the width: at 800 pixels, less two margins of 24 and the gap of 24, 728
    // remain, or 364 for each side when the widgets' minimum sizes allow it.
    HomeStage(QWidget* left, QWidget* right)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(24);
        row->addWidget(left, 1);
        row->addWidget(right, 1);
    }

protected:
    // The colour is read at each paint, so the background follows the theme set at that moment.
    // The temporary painter ends with the statement, before the children paint themselves.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
};

// Keeps one set of holders for a whole test, while the widgets are built anew for every picture. A
// test moves the holders to a state with loadProfile or emit, then calls shootHome or shootPopup,
// which repeat that same state in each look.
class HomeScreenshots : public HolderFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the holders below are built on the
        // repositories in repos.
        HolderFixture::SetUp();
        servers = makeCubit<ServerCubit>(logs.log, Clock::current(), repos->servers, repos->subscriptions, repos->language);
        subscription = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                        repos->subaccounts, repos->popups);
        vpn = makeCubit<StateOnlyVpnCubit>(logs.log);
        // Built with empty dependencies: the tests put this holder in the wanted state themselves,
        // with emit.
        networkError = makeCubit<NetworkErrorCubit>(logs.log, Clock::current(), NetworkErrorCubit::Deps{});
        panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
        panes->resetAllScreensWidgets();
        themeEveryScrollBar(&scrollBarLook);
        RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        // An empty page is enough here, since this router only serves to carry the popups that
        // shootPopup opens.
        config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
        // The fill is a function and not a colour, so it can be asked for again after a theme
        // change. A colour taken here would stay that of the theme in force during set-up.
        config.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(config));
    }
    void TearDown() override
    {
        // Started work is ended before anything is taken down, since a detached popup task may
        // still use the router and the holders.
        endStartedWork();
        sl.reset();
        router.reset();
        // Language and theme are set through static calls and outlive the fixture, so both are put
        // back for whichever test runs next in this process.
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        CurrentTheme::set(ThemeApp::items().at(0));
        HolderFixture::TearDown();
    }

    // Loads the demo subscription, changed by `edit`, and the counters.
    void loadProfile(const std::function<void(QJsonObject&)>& edit, qint64 trafficLimit, qint64 used)
    {
        // The backend's answers must be in place before the three loads below, which read them.
        // When this check fails it leaves only this helper: the calling test is marked as failed
        // but goes on with its next line.
        ASSERT_TRUE(answerDemoSubscription(backend, edit, trafficLimit, used));
        runTask(subscription->initializeActualSubscriptionInfo());
        runTask(subscription->initTrafficInfo());
        runTask(servers->getServers());
    }

    // What the home parts are handed, on these holders.
    ConnectButtonDeps buttonDeps() const
    {
        // Mostly bare pointers to holders that the fixture owns. That holds because the widgets
        // made from them are destroyed at the end of each look, long before the fixture goes.
        return {.vpn = vpn.get(), .servers = servers.get(), .networkError = networkError.get(), .subscription = subscription.get(),
                .dns = dns.get(), .update = update.get(), .port = std::make_shared<RecordingButtonPort>(), .clock = &Clock::current()};
    }
    HomeBannerDeps bannerDeps() const
    {
        return {.subscription = subscription.get(),
                .signIn = {.auth = auth.get(), .navigator = Navigator(NavigatorKey::root())},
                .update = {.update = update, .popups = popups}};
    }
    // The port is the caller's choice: shootHome passes one that records, while the test of the
    // whole screen passes one made from the server and VPN holders.
    ServerPanelDeps panelDeps(std::shared_ptr<ServerTilePort> port) const
    {
        return {.servers = servers.get(), .vpn = vpn.get(), .subscription = subscription.get(), .panes = panes.get(), .port = std::move(port),
                .clock = &Clock::current()};
    }
    WhiteListPaneDeps whiteListDeps() const
    {
        return {.subscription = subscription.get(), .panes = panes.get(), .navigator = Navigator(NavigatorKey::root())};
    }

    // Pictures the left column and the server list for whatever state the holders are in now. It
    // changes no holder, so the caller has to emit the wanted state first and undo it afterwards.
    void shootHome(const QString& name, bool shouldUpdate = false)
    {
        inEachThemeAndLanguage([&](const Look& look) {
            auto* left = new QWidget;
            auto* column = new QVBoxLayout(left);
            column->setContentsMargins(0, 0, 0, 0);
            auto* button = new ButtonConnectVpn(buttonDeps());
            // The same flag goes to the button and to the banner further down, so that the two
            // agree within one picture.
            button->setShouldUpdate(shouldUpdate);
            column->addWidget(button, 0, Qt::AlignHCenter);
            // The choice between the two layouts is made here, from the network holder: with the
            // flag set, the notice takes the place of both the banner and the selected server's
            // tile.
            if (networkError->state().shouldUpdateData) {
                column->addSpacing(24);
                column->addWidget(new NoInternetConnection);
            } else {
                auto* banner = new BannerBelowMainButton(bannerDeps());
                banner->setShouldUpdate(shouldUpdate);
                column->addWidget(banner);
                column->addSpacing(16);
                column->addWidget(new SelectedServerTile({.servers = servers.get(),
                                                          .vpn = vpn.get(),
                                                          .subscription = subscription.get(),
                                                          .update = update.get(),
                                                          .port = std::make_shared<RecordingTilePort>(),
                                                          .clock = &Clock::current()}));
            }
            // Takes up the spare height, so the parts stay together at the top instead of
            // spreading over the column.
            column->addStretch();
            // The stage lives on the stack and owns both columns, so everything is gone before the
            // next look is set and nothing keeps an earlier theme or language.
            HomeStage stage(left, new ServerListContainer(panelDeps(std::make_shared<RecordingTilePort>())));
            stage.resize(800, 652);
            stage.show();
            // A failed ASSERT returns without a value, so it needs a lambda returning void, and it
            // ends only the look in hand.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            // Lets pending layout and paint events run, so the picture does not catch the widgets
            // half arranged.
            QCoreApplication::processEvents();
            // An empty result counts as a failed save. This proves that a picture was written, not
            // that it looks right.
            EXPECT_FALSE(saveScreenshot(stage, QStringLiteral("home_%1_%2").arg(name, look.name())).isEmpty());
        });
    }

    // check, when given, looks at the shown popup in the window before it is pictured.
    void shootPopup(const QString& name, const std::function<QWidget*()>& make,
                    const std::function<void(const QWidget& view, QWidget& popup)>& check = {})
    {
        inEachThemeAndLanguage([&](const Look& look) {
            std::unique_ptr<QWidget> view(router->createView());
            // The page under the popup in the picture's theme.
            view->setAutoFillBackground(true);
            // The view fills its background from its palette, which is taken anew for each look
            // because the router serves them all.
            view->setPalette(ThemeApp::palette(CurrentTheme::data()));
            view->resize(800, 652);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            // A fresh popup is made for every look, which is why callers pass a function and not a
            // widget. The pointer is used only until the pop below.
            QWidget* popup = make();
            // Started without waiting, because the popup has to be still open while it is checked
            // and pictured. The shared pointer has a deleter that does nothing: the fixture's
            // unique_ptr remains the router's only owner.
            runDetached(openSubscriptionPopup(std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {}), popup));
            // Two passes, so that work queued during the first gets its turn before the popup is
            // measured.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (check)
                check(*view, *popup);
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("popup_%1_%2").arg(name, look.name())).isEmpty());
            // The next look uses the same router, so the popup is closed and the work that its
            // closing queues is run while this view still exists.
            router->pop();
            ASSERT_TRUE(runQueuedWork());
        });
    }

    // Shared pointers, because the home screen, its port and the service locator each take their
    // own share of these holders.
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<StateOnlyVpnCubit> vpn;
    std::shared_ptr<NetworkErrorCubit> networkError;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    // The holders the parts follow without these pictures changing them.
    std::shared_ptr<DnsCubit> dns = makeCubit<DnsCubit>(logs.log, nullptr, nullptr, nullptr);
    std::shared_ptr<StateOnlyUpdateCubit> update = makeCubit<StateOnlyUpdateCubit>(logs.log);
    // The last two arguments are null, so this holder serves the pictures for its state alone.
    std::shared_ptr<AuthCubit> auth = makeCubit<AuthCubit>(logs.log, Clock::current(), nullptr, nullptr);
    std::shared_ptr<RatingCubit> rating =
        makeCubit<RatingCubit>(logs.log, Clock::current(), RatingCubit::Repositories{}, [](QString) -> QCoro::Task<> { co_return; });
    std::shared_ptr<FakePopupHost> popups = std::make_shared<FakePopupHost>();
    std::unique_ptr<Router> router;
    QObject scrollBarLook; // the window's, for as long as the test runs
};

// 1024 * 1024 * 1024 bytes. The tests multiply it by fractions too: 6.5 * kGb is 6,979,321,856,
// which a double holds exactly, so the cast to qint64 loses nothing.
constexpr qint64 kGb = 1'073'741'824;

// The steps build on one another: each emit or load starts from the holders as the step before
// left them, so moving or removing one can change the pictures that follow.
TEST_F(HomeScreenshots, ScreenshotsOfTheHomePartsForEachProfileAndState)
{
    // Before any list: the loading look.
    shootHome(QStringLiteral("loading"));

    // The demo profile unchanged, with 5 of 100 used, so 95 remain.
    loadProfile([](QJsonObject&) {}, 100 * kGb, 5 * kGb);
    shootHome(QStringLiteral("premium_disconnected"));
    vpn->emit(vpn->state().copyWith({.status = VpnStatus::connecting}));
    shootHome(QStringLiteral("premium_connecting"));
    // 3,725,000 ms is 3,725 s, or 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds
    // are all different from zero.
    vpn->emit(vpn->state().copyWith({.status = VpnStatus::connected, .sessionDuration = std::chrono::milliseconds(3'725'000)}));
    shootHome(QStringLiteral("premium_connected"), true);
    // Back to disconnected before the next states, two of which are pictured under names that say
    // so.
    vpn->emit(vpn->state().copyWith({.status = VpnStatus::disconnected}));

    networkError->emit(networkError->state().copyWith({.shouldUpdateData = true}));
    shootHome(QStringLiteral("premium_network_lost"));
    // Without this reset every later shootHome call would take the branch with the network notice
    // and show neither banner nor tile.
    networkError->emit(networkError->state().copyWith({.shouldUpdateData = false}));

    // 6.5 of 10 used leaves 3.5, so the counters have a fractional part to show.
    loadProfile([](QJsonObject& a) { a.insert("status", "inactive"); }, 10 * kGb, qint64(6.5 * kGb));
    shootHome(QStringLiteral("free_disconnected"));

    loadProfile([](QJsonObject& a) {
        a.insert("status", "expired");
        // 3 * 86,400 s puts the end exactly three days before now. It is counted from the clock,
        // so the profile stays expired whenever the test runs.
        a.insert("exp_date", QDateTime::currentSecsSinceEpoch() - 3 * 86'400);
    }, 0, 0);
    shootHome(QStringLiteral("expired_disconnected"));

    // 5,400 s is 90 minutes ahead: the subscription is still running, with less than a day left.
    loadProfile([](QJsonObject& a) { a.insert("exp_date", QDateTime::currentSecsSinceEpoch() + 5'400); }, 100 * kGb, 5 * kGb);
    vpn->emit(vpn->state().copyWith({.status = VpnStatus::connected}));
    shootHome(QStringLiteral("last_day_connected"));

    // A search without a match: the list is empty, the button stays as it is.
    servers->emit(servers->state().copyWith({.filteredServers = QList<ServerModel>{}, .queryText = QStringLiteral("zz")}));
    shootHome(QStringLiteral("last_day_connected_no_match"));

    // The white-list server chosen, with its counters: its tile under the button and in the list.
    ServerModel whiteList;
    whiteList.name = QStringLiteral("Switzerland");
    // The Russian name is kept apart from the plain one, so the tile has a text for each language.
    whiteList.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Швейцария")}};
    whiteList.location = QStringLiteral("ch-wl");
    whiteList.speed = 120;
    whiteList.isWhiteList = true;
    TrafficInfoModel counters;
    // The texts and the share are separate fields filled by hand and have to agree: 0.70 left of 1
    // is a share of 0.7.
    counters.remainingTraffic = QStringLiteral("0.70");
    counters.trafficLimit = QStringLiteral("1");
    counters.remainingShare = 0.7;
    counters.isLimited = true;
    subscription->emit(subscription->state().copyWith({.whiteListTrafficInfo = counters}));
    QList<ServerModel> withWhiteList = servers->state().servers;
    // Works on a copy of the state's list; the holder sees the new server only with the emit
    // below.
    withWhiteList.prepend(whiteList);
    // Sets the full and the filtered list together and empties the query, which also undoes the
    // search without a match. Quick connect is switched off so that the state names this server as
    // the choice.
    servers->emit(servers->state().copyWith({.servers = withWhiteList, .filteredServers = withWhiteList, .queryText = QString(),
                                             .selectedServer = whiteList, .isQuickConnectSelected = false}));
    shootHome(QStringLiteral("white_list_selected"));
}

TEST_F(HomeScreenshots, ScreenshotsOfTheSubscriptionPopupsAndPanes)
{
    loadProfile([](QJsonObject&) {}, 10 * kGb, qint64(6.5 * kGb));
    TrafficInfoModel wl;
    wl.remainingTraffic = QStringLiteral("3.50");
    wl.trafficLimit = QStringLiteral("10");
    // 3.50 left of 10 is 0.35, kept in step with the two texts above by hand.
    wl.remainingShare = 0.35;
    wl.resetTime = QStringLiteral("01.02.2027");
    subscription->emit(subscription->state().copyWith({.whiteListTrafficInfo = wl}));
    // A copy taken after the emit, so it includes the white-list counters. The popups below are
    // built from it or from changed copies, and the holder is left alone.
    const SubscriptionInfoState s = subscription->state();
    // With no servers loaded the flag is an empty string, which avoids calling first() on an empty
    // list.
    const QString flag = servers->state().servers.isEmpty() ? QString() : servers->state().servers.first().icon;

    // Each advantage's icon stands beside its label, centred on it, and the whole popup shows in
    // the window without scrolling: no icon and not the button cut at the bottom.
    const auto advantagesBesideTheirLabels = [](const QWidget& view, QWidget& popup) {
        QList<SvgIconApp*> icons;
        // The width of 40 tells the advantages' icons from any others in the popup. If that size
        // changes in the popup, the count below fails.
        for (SvgIconApp* icon : widgetsOf<SvgIconApp>(&popup))
            if (icon->width() == 40)
                icons << icon;
        ASSERT_EQ(icons.size(), 5);
        // Direct children only, so labels nested deeper are left out. Icon i is later compared
        // with label i, which needs both lists in the same order; the two size checks keep the
        // indexing in range.
        const QList<TextApp*> labels = icons.first()->parentWidget()->findChildren<TextApp*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 5);
        // Brings both rectangles into the view's coordinates, since positions under different
        // parents cannot be compared.
        const auto place = [&](const QWidget* w) { return QRect(w->mapTo(&view, QPoint(0, 0)), w->size()); };
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(labels[i]->text().toStdString());
            // One pixel is allowed because QRect::center rounds to whole pixels: an icon 40 high
            // at 0 has its centre at 19, and a label 21 high placed at 10 has it at 20.
            EXPECT_LE(std::abs(place(icons[i]).center().y() - place(labels[i]).center().y()), 1);
            // QRect::right is the last pixel inside the rectangle: an icon at 0 with width 40 ends
            // at 39, so a label starting at 40 passes and one at 39 overlaps.
            EXPECT_GT(place(labels[i]).left(), place(icons[i]).right());
            EXPECT_TRUE(wholeInView(view, *icons[i]));
        }
        const QList<ButtonMain*> buttons = popup.findChildren<ButtonMain*>();
        ASSERT_FALSE(buttons.isEmpty());
        // The last button found stands for the bottom of the popup.
        EXPECT_TRUE(wholeInView(view, *buttons.last())) << "the button is cut";
    };
    // The plans are read only when a tariff is chosen, which these pictures do not do.
    const auto noPlans = [] { return ServerExtendedListPopup::Plans{}; };
    shootPopup(QStringLiteral("server_extended_list_premium"),
               [this, flag, noPlans] { return new ServerExtendedListPopup(PlanCallbackType::premium, flag, &logs.log, noPlans, noSubscriptionPage); },
               advantagesBesideTheirLabels);
    shootPopup(QStringLiteral("server_extended_list_legend"),
               [this, flag, noPlans] { return new ServerExtendedListPopup(PlanCallbackType::legend, flag, &logs.log, noPlans, noSubscriptionPage); },
               advantagesBesideTheirLabels);
    shootPopup(QStringLiteral("start_demo"), [] { return new StartDemoPopup; });
    shootPopup(QStringLiteral("reach_traffic_limit"), [s] { return new ReachTrafficLimitPopup({.state = s, .navigator = Navigator(NavigatorKey::root()), .goToSubscription = noSubscriptionPage}); });
    shootPopup(QStringLiteral("end_subscription"), [s] { return new EndSubscriptionPopup({.state = s, .navigator = Navigator(NavigatorKey::root()), .goToSubscription = noSubscriptionPage}); });
    for (int days : {2, 3}) {
        SubscriptionInfoState expiring = s;
        // Changes the copy made for this round, so s keeps the loaded number of days for the
        // popups after it.
        expiring.daysRemaining = days;
        shootPopup(QStringLiteral("subscription_expiring_%1").arg(days), [expiring] { return new SubscriptionExpiringPopup({.state = expiring, .goToSubscription = noSubscriptionPage}); });
    }
    SubscriptionInfoState recurring = s;
    recurring.daysRemaining = 3;
    shootPopup(QStringLiteral("recurring_active"), [recurring] { return new RecurringActivePopup({.state = recurring}); });
    shootPopup(QStringLiteral("subscription_success"), [s] { return new SubscriptionSuccessPopup({.state = s}); });
    shootPopup(QStringLiteral("unsubscription_success"), [s] { return new UnsubscriptionSuccessPopup({.state = s}); });
    shootPopup(QStringLiteral("stop_counting_traffic"), [] { return new StopCountingTrafficPopup(noSubscriptionPage); });

    // The white-list pane in the home side pane, and the plan and traffic blocks.
    inEachThemeAndLanguage([&](const Look& look) {
        auto* blocks = new QWidget;
        auto* column = new QVBoxLayout(blocks);
        column->setSpacing(24);
        column->addWidget(new WhiteListTrafficData({.withButton = true, .navigator = Navigator(NavigatorKey::root())}, *subscription));
        column->addWidget(new WhiteListTrafficData({.withDate = true}, *subscription));
        column->addWidget(new RecommendBox(true, *panes));
        // The same share as in the loaded profile, 6.5 of 10, but given directly and not read from
        // the holder.
        column->addWidget(new AvailableTrafficIndicator({.share = 0.65}));
        column->addStretch();
        HomeStage stage(blocks, new WhiteListTrafficLimitReachedPopup(whiteListDeps()));
        stage.resize(800, 652);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        QCoreApplication::processEvents();
        EXPECT_FALSE(saveScreenshot(stage, QStringLiteral("home_blocks_white_list_pane_%1").arg(look.name())).isEmpty());
    });
}

// The home screen itself for each account profile of the stand-in backend, as its own start-up
// loads it (without the popups it opens), in both themes and languages.
class HomeScreenScreenshots : public HomeScreenshots, public ::testing::WithParamInterface<const char*> {};

TEST_P(HomeScreenScreenshots, ScreenshotsOfTheHomeScreen)
{
    // The parameter both picks the backend's answers and goes into the picture's name.
    const QString profile = QString::fromLatin1(GetParam());
    QFile file(QStringLiteral(ZANTO_DEMO_DATA));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The routes are loaded before any screen exists, because the screen's start-up sends its
    // requests as soon as it runs.
    loadStandinRoutes(backend, standinProfile(QJsonDocument::fromJson(file.readAll()).object(), profile));
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
    // Unlike the fixture's router, this one is tied to the root key, which the navigators in the
    // panes' dependencies use. Its view is kept alive but not shown.
    Router root(std::move(config), &NavigatorKey::root());
    const std::unique_ptr<QWidget> rootView(root.createView());
    // The side pane's server panel takes the window's holders.
    ServiceLocator window;
    // Registered under the general types, also where the holder is a state-only one, because the
    // type given here is the one a lookup has to name.
    window.registerSingleton<ServerCubit>(servers);
    window.registerSingleton<SubscriptionInfoCubit>(subscription);
    window.registerSingleton<VpnCubit>(vpn);
    window.registerSingleton<AdaptiveScreenCubit>(panes);
    window.registerSingleton<UpdateAppCubit>(update);
    setWindowHolders(&window, &logs.log);
    // Functions, so the dependencies are put together when a pane asks for them. They capture the
    // fixture and are usable only while it lives.
    registerHomePanes([this] { return panelDeps(serverTilePortOf(servers, vpn)); }, [this] { return whiteListDeps(); });
    inEachThemeAndLanguage([&](const Look& look) {
        HomeScreen screen({.vpn = vpn,
                           .servers = servers,
                           .networkError = networkError,
                           .subscription = subscription,
                           .rating = rating,
                           .dns = dns,
                           .panes = panes,
                           .auth = auth,
                           .update = update,
                           .popups = popups,
                           .port = std::make_shared<LoadingHomePort>(subscription, servers),
                           .buttonPort = std::make_shared<RecordingButtonPort>(),
                           .log = &logs.log});
        screen.resize(800, 652); // the window's size
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        // Each condition answers to its own load in LoadingHomePort: the servers, the traffic
        // counters and the subscription. The holders are shared by all looks, so from the second
        // look on they already carry data and the wait can pass at once.
        ASSERT_TRUE(waitUntil([&] {
            const SubscriptionInfoState& st = subscription->state();
            return !servers->state().servers.isEmpty() && st.trafficInfo.has_value() && st.status == SubscriptionInfoStatus::loaded;
        }));
        // Runs what the loads have queued, so the screen has caught up with the holders before it
        // is pictured.
        ASSERT_TRUE(runQueuedWork());
        EXPECT_FALSE(saveScreenshot(screen, QStringLiteral("home_screen_%1_%2").arg(profile, look.name())).isEmpty());
    });
    // The locator is a local object, so the global pointer to it is cleared before it goes. A
    // failed ASSERT inside the lambda leaves only the lambda, so this line is still reached.
    setWindowHolders(nullptr);
}

// Each value must be a profile that standinProfile knows. Four profiles in two themes and two
// languages make 16 pictures. The hyphen in the last one is harmless, since GoogleTest names the
// cases by index by default.
INSTANTIATE_TEST_SUITE_P(Profiles, HomeScreenScreenshots, ::testing::Values("premium", "free", "expired", "white-list"));

} // namespace
