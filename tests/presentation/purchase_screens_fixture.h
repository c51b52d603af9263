#pragma once
// The buying side's screens with the window's holders on real repositories (the fake backend
// answers), the real router on a shown window at the client's size, and the router's popup host.

#include "view_helpers.h"
#include "holder_fixture.h"
#include "subscription_roads.h"

#include "core/config/focus/focus_service.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "core/config/texts/app_localizations.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/navigation/purchase_flow.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/subscription/subscription_screen.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "presentation/screens/traffic/traffic_screen.h"
#include "presentation/window_holders.h"

#include "each_theme_and_language.h"
#include "fake_launcher.h"
#include "screenshot.h"

#include <QApplication>
#include <QTest>

// The Russian name is the English one unless given.
inline QJsonObject planJson(const QString& callback, int period, int price, const QString& name = {}, int discount = 0,
                            const QString& nameRu = {})
{
    const QString en = name.isEmpty() ? callback : name;
    QJsonObject o{{"id", price}, {"name", QJsonObject{{"en", en}, {"ru", nameRu.isEmpty() ? en : nameRu}}},
                  {"callback", callback}, {"period", period}, {"price", price}, {"supported_devices", 5}};
    if (discount) {
        o.insert("discount_amount", discount);
        o.insert("discounted_price", price * (100 - discount) / 100);
    }
    return o;
}

inline QJsonObject packetJson(int id, const QString& callback, int gb, int price, bool best = false, int discount = 0)
{
    QJsonObject o{{"id", id},         {"name", QJsonObject{{"en", QStringLiteral("%1 GB").arg(gb)}, {"ru", QStringLiteral("%1 ГБ").arg(gb)}}},
                  {"callback", callback}, {"traffic_gb", gb}, {"traffic_bytes", qint64(gb) << 30}, {"price", price}};
    if (best)
        o.insert("best_choice", true);
    if (discount)
        o.insert("discount_amount", discount);
    return o;
}

inline SubscriptionPlanModel planModel(const QString& callback, int period, int price)
{
    return SubscriptionPlanModel::fromJson(planJson(callback, period, price));
}

// The popup host of whichever router the fixture has at the time, so what holds it outlives a
// router made anew.
class CurrentRouterHost : public PopupHost {
public:
    explicit CurrentRouterHost(const std::unique_ptr<Router>& router) : router_(router) {}
    QCoro::Task<QVariant> open(PopupRequest request) override { return router_->open(std::move(request)); }
    bool pop(const QVariant& result = {}) override { return router_->pop(result); }

private:
    const std::unique_ptr<Router>& router_;
};

struct PurchaseScreensFixture : HolderFixture {
    std::shared_ptr<PurchaseCubit> purchase;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<DiscountTimerCubit> discount;
    std::shared_ptr<AuthCubit> auth;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<DeviceInfoCubit> device;
    std::shared_ptr<SubaccountCubit> accountDevices; // the account card's, never loaded
    std::shared_ptr<ServerCubit> servers; // the catalogue a code's result reloads
    ServiceLocator holders{QStringLiteral("the test window")};
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost = std::make_shared<CurrentRouterHost>(router);
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<LinkService> links;
    // The buy road on the window's holders, as the program's window provides it.
    std::shared_ptr<PurchaseFlow> flow;
    QObject scrollBarLook; // the window's, for as long as the test runs
    std::unique_ptr<QWidget> view;

    void SetUp() override
    {
        HolderFixture::SetUp();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        purchase = makeCubit<PurchaseCubit>(logs.log, Clock::current(), repos->payments, repos->subscriptions);
        subscription = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                        repos->subaccounts, repos->popups);
        discount = makeCubit<DiscountTimerCubit>(Clock::current());
        auth = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
        panes->resetAllScreensWidgets();
        holders.replace<PurchaseCubit>(purchase);
        holders.replace<SubscriptionInfoCubit>(subscription);
        holders.replace<DiscountTimerCubit>(discount);
        holders.replace<AuthCubit>(auth);
        holders.replace<AdaptiveScreenCubit>(panes);
        holders.replace<PopupHost>(popupHost);
        // The about pane reads the program's version from it.
        device = makeCubit<DeviceInfoCubit>(logs.log, repos->deviceRepository);
        holders.replace<DeviceInfoCubit>(device);
        links = std::make_shared<LinkService>(launcher, logs.log);
        holders.replace<LinkService>(links);
        flow = std::make_shared<PurchaseFlow>(flowDeps());
        holders.replace<PurchaseFlow>(flow);
        // The subscription tab's account card and about block.
        accountDevices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
        holders.replace<SubaccountCubit>(accountDevices);
        servers = makeCubit<ServerCubit>(logs.log, Clock::current(), repos->servers, repos->subscriptions, repos->language);
        holders.replace<ServerCubit>(servers);
        holders.replace<SnackBarHost>(std::make_shared<OverlaySnackBarHost>(Clock::current()));
        setWindowHolders(&holders, &logs.log);
        sl.replace<LogHub>(std::shared_ptr<LogHub>(&logs.log, [](LogHub*) {}));
        themeEveryScrollBar(&scrollBarLook);
        makeRouter();
    }
    void TearDown() override
    {
        view.reset();
        router.reset();
        setWindowHolders(nullptr);
        holders.reset();
        sl.reset();
        flow.reset();
        for (auto* c : std::initializer_list<CubitBase*>{purchase.get(), subscription.get(), discount.get(), auth.get(), panes.get(),
                                                         accountDevices.get(), servers.get()})
            c->close();
        purchase.reset();
        subscription.reset();
        discount.reset();
        auth.reset();
        panes.reset();
        accountDevices.reset();
        servers.reset();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        Timings::reset();
        HolderFixture::TearDown();
    }

    // Pages by path: an empty page named after the path, or the widget a test hands over.
    std::function<QWidget*(const QString&)> pageFor;

    void makeRouter()
    {
        view.reset();
        router.reset();
        RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        for (const char* path : {"/home", "/auth", "/subscription", "/subscription_desktop", "/page", "/webview"}) {
            const QString p = QString::fromLatin1(path);
            config.routes.push_back(PageRoute{p, [this, p](const RouteState&) -> QWidget* {
                                                  if (pageFor)
                                                      if (QWidget* w = pageFor(p))
                                                          return w;
                                                  // An empty page: the pictures show no route
                                                  // name under a popup.
                                                  auto* page = new QWidget;
                                                  page->setObjectName(p);
                                                  return page;
                                              }});
        }
        config.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(config), &NavigatorKey::root());
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // Back to a fresh "/home" with no popups.
    void resetRouter() { makeRouter(); }

    // Shows a widget as the page at `path` ("/page" unless a page needs its own location).
    void showPage(QWidget* page, const QString& path = QStringLiteral("/page"))
    {
        pageFor = [page, path](const QString& p) -> QWidget* { return p == path ? page : nullptr; };
        router->go(path);
        pageFor = nullptr;
        settle();
    }
    // What the window makes its buy road with, on the fixture's holders and router.
    PurchaseFlow::Deps flowDeps()
    {
        return {.purchase = *purchase,
                .subscription = *subscription,
                .auth = *auth,
                .device = *device,
                .popups = popupHost,
                .navigator = Navigator(NavigatorKey::root()),
                .paymentMethodPopup = [this](std::optional<QString> countryCode) -> QWidget* {
                    return new ChangePaySubscriptionPopup({.purchase = *purchase, .log = logs.log}, std::move(countryCode));
                },
                .termsPopup = [this](std::function<QCoro::Task<>()> onAccepted) -> QWidget* {
                    return new TosPopup({.subscription = *subscription, .links = links, .onAccepted = std::move(onAccepted)});
                }};
    }
    // The pages as the window makes them, on the fixture's holders, buy road and router.
    SubscriptionScreen* subscriptionPage()
    {
        return new SubscriptionScreen({.purchase = *purchase,
                                       .subscription = *subscription,
                                       .discount = *discount,
                                       .auth = *auth,
                                       .flow = flow,
                                       .navigator = Navigator(NavigatorKey::root())});
    }
    TrafficScreen* trafficPage()
    {
        return new TrafficScreen({.purchase = *purchase, .subscription = *subscription, .flow = flow, .navigator = Navigator(NavigatorKey::root())});
    }
    // A code result's popup on the fixture's holders (its main button goes nowhere).
    ApplyPromocodePopup::Params promoResult(PromocodePopupMode mode, qint64 days = 30) const
    {
        return {.mode = mode,
                .days = days,
                .subscription = subscription.get(),
                .servers = servers.get(),
                .panes = panes.get(),
                .navigator = Navigator(NavigatorKey::root()),
                .goToSubscription = noSubscriptionPage,
                .clock = &Clock::current()};
    }
    // The terms popup as the buy road opens it.
    TosPopup* tosPopup()
    {
        return new TosPopup({.subscription = *subscription, .links = links, .onAccepted = [f = flow] { return f->startPurchase(); }});
    }
    void openPopup(QWidget* popup, PopupOptions options = {})
    {
        runDetached(::openPopup(popupHost, popup, options));
        settle();
    }
    // The visible popup content with an object name ending in "_popup" that was opened last.
    QWidget* topPopup() const
    {
        QWidget* top = nullptr;
        for (QWidget* w : view->findChildren<QWidget*>())
            if (w->objectName().endsWith(QLatin1String("_popup")) && w->isVisibleTo(view.get()))
                top = w;
        return top;
    }
    bool shown(const QWidget* w) const { return w && w->isVisibleTo(view.get()); }

    // Screenshots (in inEachThemeAndLanguage): the window filled in the current theme, as a new
    // view after resetRouter() needs again, and its picture saved as "<prefix>_<name>_<look>".
    void fillView()
    {
        view->setAutoFillBackground(true);
        view->setPalette(ThemeApp::palette(CurrentTheme::data()));
    }
    void shoot(const QString& prefix, const QString& name, const Look& look)
    {
        settle();
        for (const TextApp* text : view->findChildren<TextApp*>())
            if (text->isVisibleTo(view.get()))
            {
                EXPECT_FALSE(QStringList({"PLAN", "Plan", "ПЛАН", "План"}).contains(text->text().trimmed())) << "a placeholder plan name";
                EXPECT_NE(text->text(), AppLocalizations::of().version() + QStringLiteral(" 0")) << "the version is shown once it is known";
            }
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("%1_%2_%3").arg(prefix, name, look.name())).isEmpty());
    }
};
