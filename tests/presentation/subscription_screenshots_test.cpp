// Pictures of the subscription pages, the traffic page, the promo-code page and its result
// popups, and the payment page's frame, in both themes and languages (build/screenshots/).

#include "each_theme_and_language.h"
#include "subscription_roads.h"
#include "fake_launcher.h"
#include "purchase_screens_fixture.h"

#include "data/datasource/remote/promocode_api.h"
#include "data/repositories/promotions_repository.h"
#include "foundation/core/clock.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/promocode/promocode_screen.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/screens/subscription/widgets/about_us_block.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/shared/plans/product_card.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/subscription/subscription_screen.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/screens/traffic/traffic_screen.h"
#include "presentation/screens/webview/web_view_screen.h"

namespace {

using namespace std::chrono_literals;

// A page view that loads nothing and answers any address with a fixed title, so the payment page's
// frame can be pictured without a network.
class TitledWebView : public WebViewPort {
public:
    // The widget is a member, so its pointer is good only as long as this object lives.
    QWidget* view() override { return &view_; }
    // The title is sent through the event queue, so it arrives after load() has returned, as it
    // would from a real page. With `this` as the context, Qt drops the call if the view is gone by
    // then.
    void load(const QUrl&) override { QMetaObject::invokeMethod(this, [this] { Q_EMIT titleChanged("Demo payment"); }, Qt::QueuedConnection); }
    void setBackgroundColor(const QColor&) override {}

private:
    QWidget view_;
};

// Builds the notification through the model's own JSON reader, with texts in both languages so the
// popup can pick one. It serves the two friend modes: whatever is not friendSubscribed gets the
// "used your code" text and type.
NotificationModel friendNotification(PromocodePopupMode mode)
{
    const bool subscribed = mode == PromocodePopupMode::friendSubscribed;
    return NotificationModel::fromJson(QJsonObject{
        {"id", 41},
        {"message_en", subscribed ? "Your friend has subscribed: 14 days have been added to your subscription."
                                  : "Your friend has used your code: 14 days have been added to your subscription."},
        {"message_ru", subscribed ? "Ваш друг оформил подписку: к вашей подписке добавлено 14 дней."
                                  : "Ваш друг активировал ваш код: к вашей подписке добавлено 14 дней."},
        {"type", subscribed ? "friend_subscribed" : "friend_used_promocode"},
        {"created", "2026-12-01T10:00:00"}});
}

// Adds a promo-code holder and the side panes to the purchase fixture, and resets the window
// between pictures.
struct SubscriptionScreenshotsTest : PurchaseScreensFixture {
    std::shared_ptr<PromocodeCubit> promocode;

    void SetUp() override
    {
        PurchaseScreensFixture::SetUp();
        // The holder is built from the base fixture's log, HTTP client and repositories, so the
        // base SetUp has to run first.
        promocode = makeCubit<PromocodeCubit>(
            logs.log, std::make_shared<PromotionsRepository>(logs.log, std::make_shared<PromocodeApi>(client, dio), repos->deviceInfo));
        holders.replace<PromocodeCubit>(promocode);
        // The factory captures this fixture, which is why TearDown clears the registry before the
        // fixture's parts go.
        registerAboutUsPane([this] { return windowAboutUsDeps(&logs.log, {}); });
        registerSubscriptionPanes();
        registerPromocodePanes();
    }
    void TearDown() override
    {
        SidePaneRegistry::clear();
        // Closed and released before the base fixture, whose log and client it was built on.
        promocode->close();
        promocode.reset();
        PurchaseScreensFixture::TearDown();
    }
    // A new window, filled in the current theme.
    void freshView()
    {
        resetRouter();
        fillView();
    }
    // Hides the base method of the same name, so the base one is called by its full name; the
    // pictures all go under "subscription".
    void shoot(const QString& name, const Look& look) { PurchaseScreensFixture::shoot("subscription", name, look); }
};

TEST_F(SubscriptionScreenshotsTest, ScreenshotsOfThePagesAndPopups)
{
    // Three plans share the 30-day period, so the page has a period with several cards beside the
    // yearly and weekly ones. Each plan has an English and a Russian name for the two sets of
    // pictures.
    backend.on("GET", "/payment/plans",
               FakeAnswer::json(QJsonDocument(QJsonArray{planJson("simple30days", 30, 299, "Base", 0, "Базовый"),
                                                         planJson("premium30days", 30, 499, "Premium", 20, "Премиум"),
                                                         planJson("legend30days", 30, 799, "Legend", 0, "Легенда"),
                                                         planJson("premium365days", 365, 3990, "Premium year", 0, "Премиум на год"),
                                                         planJson("legend365days", 365, 5990, "Legend year", 0, "Год"),
                                                         planJson("simple7days", 7, 99, "Week", 0, "Неделя")})
                                    .toJson()));
    backend.on("GET", "/payment/whitelist-packets",
               FakeAnswer::json(QJsonDocument(QJsonArray{packetJson(1, "wl-10", 10, 150), packetJson(2, "wl-50", 50, 400, true, 15)}).toJson()));
    // The limit is 10 × 1024³ bytes and the used part 3.5 × 1024³, so the page shows a partly used
    // allowance and not an empty or a full bar.
    backend.on("GET", "/used-data/*",
               FakeAnswer::json(R"({"traffic_limit":10737418240,"used_traffic":3758096384,"data_strategy":"day","reset_time":1800000000})"));
    // The backend's answers are all in place before the holders load, and the holders load once:
    // each look below draws from the same data.
    answerSubscription({.planCallback = QStringLiteral("premium30days"), .discount = true});
    runTask(subscription->initializeActualSubscriptionInfo());
    runTask(subscription->initTrafficInfo());
    runTask(purchase->initializeSubscriptionPlan());
    runTask(purchase->loadWhiteListPackages());
    backend.on("GET", "/subaccount/*", FakeAnswer::json(R"([{"device_name":"Laptop","mac":"m1"},{"device_name":"Phone","mac":"m2"}])"));
    // This holder belongs to the test, not to the fixture, so the test closes it itself at the
    // end.
    auto devices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
    runTask(devices->loadDevices());
    // The body runs once for each look. It returns nothing, so a failed ASSERT inside ends only
    // that look's run, not the test.
    inEachThemeAndLanguage([&](const Look& look) {
        freshView();
        // The countdown is started again for each look, so the time already spent on earlier
        // pictures does not show in later ones.
        discount->initTimer(2h);
        purchase->setPlanCategory(30);
        showPage(subscriptionPage());
        // The period tabs carry the plans' names in the picture's language.
        ASSERT_TRUE(view->findChild<ButtonMain*>("period_30"));
        // The 30-day tab takes the name of the legend plan, the dearest of the three at 799, and
        // shows it in capitals: "Легенда" becomes "ЛЕГЕНДА".
        EXPECT_EQ(view->findChild<ButtonMain*>("period_30")->shownText(), QString(look.language) == "ru" ? QString("ЛЕГЕНДА") : QString("LEGEND"));
        shoot("page", look);

        // The tab with its side pane: the default block, the promo-code page, a code's result.
        freshView();
        showPage(new SubscriptionScreenDesktop(*panes), QStringLiteral("/subscription_desktop"));
        shoot("tab", look);
        // The tab stays open while only its side pane changes, so these pictures need no new
        // window.
        panes->setSubscriptionWidget(PaneDescriptor{PaneKind::promocodeScreen, {}});
        shoot("tab_promocode", look);
        panes->setSubscriptionWidget(ApplyPromocodePopup::pane(PromocodePopupMode::youUsedGiftPromocode, 30));
        shoot("tab_promocode_result", look);

        freshView();
        showPage(trafficPage());
        shoot("traffic_page", look);

        freshView();
        auto* promocodePage = PromocodeScreen::page();
        showPage(promocodePage);
        {
            // The page keeps its margins: the field stands clear of the window's edges.
            const QRect field(promocodePage->textField()->mapTo(view.get(), QPoint()), promocodePage->textField()->size());
            // The field's corner is mapped into the window's coordinates first. At least 24 pixels
            // must remain on the left, the right and below.
            EXPECT_GE(field.left(), 24);
            EXPECT_LE(field.right(), view->width() - 24);
            EXPECT_LE(field.bottom(), view->height() - 24);
        }
        shoot("promocode_page", look);

        // Every result mode; the friend modes as the home screen opens them, with the
        // backend's notification.
        for (PromocodePopupMode mode : {PromocodePopupMode::youUsedGiftPromocode, PromocodePopupMode::youUsedFriendPromocode,
                                        PromocodePopupMode::friendUsedPromocode, PromocodePopupMode::friendSubscribed,
                                        PromocodePopupMode::errorAlreadyAppliedPromo, PromocodePopupMode::errorAlreadyAppliedRef,
                                        PromocodePopupMode::errorCommon}) {
            freshView();
            // Only the two friend modes come with a notification; the others are shown from their
            // parameters alone.
            const bool fromNotification = mode == PromocodePopupMode::friendUsedPromocode || mode == PromocodePopupMode::friendSubscribed;
            ApplyPromocodePopup::Params params = promoResult(mode);
            if (fromNotification) {
                // With the days at 0, the 14 days can come only from the notification's text.
                params.days = 0;
                params.notification = friendNotification(mode);
            }
            openPopup(new ApplyPromocodePopup(params), {.isFullScreen = true});
            shoot("apply_" + promocodePopupModeName(mode), look);
        }

        // The popups that carry a plan card: the upgrade offer, the sign-in success, a
        // subscription popup.
        freshView();
        // The offer's way to the subscription page goes nowhere, as the picture needs no press.
        openPopup(new DeviceLimitExceededPopup(*devices, *subscription, purchase.get(), noSubscriptionPage, popupHost));
        shoot("device_limit_offer_popup", look);
        freshView();
        openPopup(new AuthSuccessPopup(*auth, *devices, *subscription, purchase.get(), Navigator(NavigatorKey::root())), {.isDismissible = false});
        shoot("auth_success_plan_popup", look);
        freshView();
        openPopup(new RecurringActivePopup({.state = subscription->state(), .subscription = subscription.get(), .purchase = purchase.get()}));
        shoot("recurring_plan_popup", look);
        freshView();
        {
            // A plan bought at a discount: the badge beside the price.
            SubscriptionInfoState bought = subscription->state();
            bought.plan->discountAmount = 20;
            bought.plan->discountedPrice = 399;
            openPopup(new SubscriptionSuccessPopup({.state = bought, .subscription = subscription.get(), .purchase = purchase.get()}), {.isDismissible = false});
            // The card has room for its name and each condition on one line.
            ProductCard* card = nullptr;
            // The window may hold cards that are not on screen, so only one that is shown is
            // taken.
            for (auto* shownCard : view->findChildren<ProductCard*>("plan_card"))
                if (shown(shownCard))
                    card = shownCard;
            ASSERT_TRUE(card);
            for (TextApp* text : card->findChildren<TextApp*>())
                if (text->isVisibleTo(card)) {
                    // A label as wide as its size hint is not squeezed, and one no taller than the
                    // hint has not wrapped. Hidden labels are passed over.
                    EXPECT_GE(text->width(), text->sizeHint().width()) << text->text().toStdString();
                    EXPECT_LE(text->height(), text->sizeHint().height()) << text->text().toStdString();
                }
        }
        shoot("success_plan_popup", look);

        freshView();
        showPage(new WebViewScreen("https://pay.example/p/1", popupHost,
                                   std::make_shared<WebViewFactory>(WebViewFactory{[] { return std::make_unique<TitledWebView>(); }}), &logs.log));
        shoot("web_view", look);
    });
    // The window goes first: its last popups were given the device holder, which is closed only
    // afterwards.
    resetRouter();
    devices->close();
}

} // namespace
