// The root screen's payment and new-device listeners on the real purchase, subscription and device holders
// against the fake backend, with a real router that records its navigation.

#include "presentation/screens/root/root_screen.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"

#include "core/config/routing/route_paths.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/router.h"

#include "fake_popup_host.h"
#include "holder_fixture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Puts a RootScreen on a real router with holders that share the fixture's repositories, so a test
// scripts the backend, calls a holder and reads the effect from `navigation`, `popups` and the
// holders' states. The order in SetUp matters: the shell builder copies the shared pointers into
// the screen, so the holders have to exist before the view is created.
struct PaymentFlow : HolderFixture {
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<SubaccountCubit> devices;
    std::shared_ptr<PurchaseCubit> purchase;
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<FakePopupHost> popups = std::make_shared<FakePopupHost>();
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> view;
    QStringList navigation; // "push /webview", "pop /exceptions?popup=1", ...

    void SetUp() override
    {
        HolderFixture::SetUp();
        subscription = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                        repos->subaccounts, repos->popups);
        devices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
        purchase = makeCubit<PurchaseCubit>(logs.log, Clock::current(), repos->payments, repos->subscriptions);
        servers = makeCubit<ServerCubit>(logs.log, Clock::current(), repos->servers, repos->subscriptions, repos->language);
        // Default answers for a whole successful payment. A test that needs another plan or a
        // failure sets its own answer later for the same path, and that one is used.
        answerSubscription(SubscriptionAnswerFields{});
        backend.on("GET", "/used-data/*", FakeAnswer::json(R"({"traffic_limit":0,"used_traffic":0,"data_strategy":"month"})"));
        backend.on("GET", "/subaccount/*", FakeAnswer::json("[]"));
        backend.on("GET", "/payment/generate/*/*", FakeAnswer::json(R"({"url":"https://pay.example/p/1","payment_id":"pay1"})"));
        backend.on("GET", "/payment/status/*", FakeAnswer::json(R"({"status":"paid"})"));

        RouterConfig c;
        c.initialLocation = RoutePaths::exceptions;
        ShellRoute shell;
        for (const NavigationItem& item : NavigationItems::getNavigationItems())
            shell.branches.push_back(PageRoute{item.path, [](const RouteState&) { return new QWidget; }});
        shell.builder = [this](NavigationShell& s) -> QWidget* {
            RootScreen::Deps d;
            d.panes = panes;
            d.subscription = subscription;
            d.devices = devices;
            d.purchase = purchase;
            d.servers = servers;
            d.popups = popups;
            d.subscriptionSuccessPopup = [] {
                auto* w = new QLabel;
                w->setObjectName(QStringLiteral("subscription_success_popup"));
                return w;
            };
            d.authSuccessPopup = [] {
                auto* w = new QLabel;
                w->setObjectName(QStringLiteral("auth_success_popup"));
                return w;
            };
            return new RootScreen(s, d);
        };
        c.routes = {shell, PageRoute{RoutePaths::webview, [](const RouteState&) { return new QWidget; }}};
        c.observers.push_back([this](const NavigationEvent& e) {
            // Indexed by the numeric value of the action, so the order of the names has to follow
            // the enum. A push of the payment page is recorded as "push /webview".
            static const char* const names[] = {"push", "pop", "replace", "remove"};
            navigation << QString::fromLatin1(names[int(e.action)]) + QLatin1Char(' ') + e.location;
        });
        router = std::make_unique<Router>(c);
        view.reset(router->createView());
        view->show();
    }
    void TearDown() override
    {
        // Closing a popup lets the flow that waits on it go on, for example to the home page. The
        // queued work runs here, while the view, the router and the holders still exist.
        popups->close();
        runQueuedWork();
        // The view goes before the router that created it. The holders follow, once the screen
        // that was given them is gone.
        view.reset();
        router.reset();
        purchase.reset();
        servers.reset();
        devices.reset();
        subscription.reset();
        sl.reset();
        HolderFixture::TearDown();
    }

    // The failure's text, none when a link came.
    std::optional<QString> askForLink()
    {
        SubscriptionPlanModel plan;
        plan.callback = QStringLiteral("premium365days");
        purchase->setPurchasedProduct(plan);
        return runTask(purchase->getPaymentLink(PaymentService::sberpay));
    }
};

// Follows the link from the holder to the screen: a new link makes the listener pop the page that
// asked, if there is one, then push the payment page; closing that page starts the status poll.
TEST_F(PaymentFlow, ALinkClosesThePopupThatAskedOpensThePaymentPageAndPollsAfterIt)
{
    struct Row {
        const char* name;
        bool pageAbove; // the payment popup stands above the tab page
        QStringList navigation;
    };
    const Row rows[] = {
        {"a page to close", true, {"pop /exceptions?popup=payment", "push /webview"}},
        // Nothing to close: the payment page opens all the same.
        {"nothing to close", false, {"push /webview"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        router->go(RoutePaths::exceptions);
        if (row.pageAbove)
            runDetached(router->push(RoutePaths::exceptions + QStringLiteral("?popup=payment")));
        // Drops the entries made while setting up this row, so the comparison sees just the
        // reaction to the link.
        navigation.clear();
        ASSERT_EQ(askForLink(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return router->location() == RoutePaths::webview; }));
        EXPECT_EQ(navigation, row.navigation);
        EXPECT_FALSE(purchase->isPaymentPollRunning()); // not while the page is open
        router->pop();
        ASSERT_TRUE(waitUntil([&] { return purchase->isPaymentPollRunning(); }));
        // The fake backend gives the same link in both rows, so it is reset before the next row
        // asks again.
        purchase->resetPaymentLink();
    }
}

TEST_F(PaymentFlow, APaidPaymentReloadsInOrderShowsTheSuccessPopupAndEndsHome)
{
    // On the base plan the premium server is locked; the payment makes the plan premium.
    const QJsonArray catalogue{serverJson(QStringLiteral("Netherlands"), 900), serverJson(QStringLiteral("Germany"), 800, QStringLiteral("premium"))};
    answerSubscription({.planCallback = QStringLiteral("simple30days"), .servers = catalogue});
    runTask(servers->getServers());
    const auto germanyAvailable = [&] { return isListedAvailable(servers->state().servers, QStringLiteral("Germany")); };
    ASSERT_FALSE(germanyAvailable());
    // The new plan is in the backend from here on, but the server list in memory still has Germany
    // locked. It can become available just by loading the list again, which is what the check near
    // the end proves.
    answerSubscription({.servers = catalogue});
    ASSERT_EQ(askForLink(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return router->location() == RoutePaths::webview; }));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return purchase->isPaymentPollRunning(); }));
    // A pane other than aboutUsBlock, so the later check for that kind shows a reset that really
    // took place.
    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    backend.clearRequests();
    navigation.clear();

    // Calling the tick directly spares the wait for the poll's own timer.
    purchase->checkPaymentTick(); // the status answer says paid
    // The checks that follow run as soon as the popup is open, so they also require the reloads to
    // be finished before it is shown.
    ASSERT_TRUE(waitUntil([&] { return popups->openNow == 1; }));
    EXPECT_EQ(popups->opened, (QStringList{"subscription_success_popup"}));
    EXPECT_EQ(popups->dismissible, (QList<bool>{false}));
    ASSERT_TRUE(panes->state().subscriptionScreenWidget);
    EXPECT_EQ(panes->state().subscriptionScreenWidget->kind, PaneKind::aboutUsBlock);
    EXPECT_FALSE(purchase->state().paymentUrl);
    // Keeps the first path segment: "/used-data/7" splits at the slashes into "", "used-data" and
    // "7", and section 1 is "used-data". Status requests are left out because they belong to the
    // poll and not to the reload.
    QStringList loads;
    for (const FakeRequest& r : backend.requests())
        if (!r.path.startsWith("/payment/status/"))
            loads << r.path.section('/', 1, 1);
    // The catalogue asks for the subscription answer too. Without a signed-in account the device
    // list is read without a request.
    EXPECT_EQ(loads, (QStringList{"subscription", "used-data", "used-data", "subscription"}));
    EXPECT_TRUE(germanyAvailable()) << "the premium server follows the new plan";
    EXPECT_EQ(devices->state().status, SubaccountStatus::loaded);
    EXPECT_TRUE(navigation.isEmpty()); // nothing moves until the popup is closed

    popups->close();
    ASSERT_TRUE(waitUntil([&] { return router->location() == RoutePaths::home; }));
    EXPECT_EQ(navigation, (QStringList{"replace /home"}));
}

TEST_F(PaymentFlow, AChangedErrorAloneLeadsNowhere)
{
    // Takes the place of the successful link answer from SetUp. The failed request still changes
    // the holder's state, so the listener gets a change that carries an error and no link.
    backend.on("GET", "/payment/generate/*/*", FakeAnswer::json(R"({"detail":"no"})", 500));
    navigation.clear();
    EXPECT_TRUE(askForLink().has_value());
    // Gives a queued reaction the chance to run; otherwise the checks that nothing moved could
    // pass too early.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(purchase->state().errorMessage.has_value());
    EXPECT_EQ(router->location(), RoutePaths::exceptions);
    EXPECT_TRUE(navigation.isEmpty());
}

using NewDeviceListener = PaymentFlow;

TEST_F(NewDeviceListener, EachRaisedFlagIsLoweredAndOpensOnePopup)
{
    for (int round = 0; round < 2; ++round) {
        devices->setShowNewDeviceAddedPopup(true);
        runQueuedWork();
        EXPECT_FALSE(devices->state().showNewDeviceAddedPopup);
        // The list of opened popups isn't cleared between rounds, so its size is 1 and then 2. The
        // second round shows that a lowered flag can be raised again.
        EXPECT_EQ(popups->opened.size(), round + 1);
        popups->close();
        runQueuedWork();
    }
    EXPECT_EQ(popups->opened, QStringList({"auth_success_popup", "auth_success_popup"}));
}

} // namespace
