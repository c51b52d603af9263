// Pictures of the buying side's pages, cards and popups in both themes and languages, for a
// person to look at (build/screenshots/purchase_*.png).

#include "each_theme_and_language.h"
#include "purchase_screens_fixture.h"

#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/shared/plans/package_list.h"
#include "presentation/screens/subscription/timer_discount.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "presentation/screens/webview/web_view_screen.h"

#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Loads packets, a discounted subscription and a chosen plan once, then walks the same row of
// pages and popups for each look, saving a picture at every stop. The loaded state lives in the
// fixture's cubits and outlasts each router made anew. The view does not, so every reset is
// followed by filling the new view before the next picture.
struct PurchaseScreenshotsTest : PurchaseScreensFixture {
    void shoot(const QString& name, const Look& look) { PurchaseScreensFixture::shoot("purchase", name, look); }
    // A page of a column of widgets with the kit's margins.
    static QWidget* column(std::initializer_list<QWidget*> widgets)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        // The layout is already set on the page, so adding a widget also makes the page its parent
        // and owner.
        for (QWidget* w : widgets)
            layout->addWidget(w);
        // Takes the spare height, so the widgets stay at the top instead of spreading over the
        // window.
        layout->addStretch();
        return page;
    }
};

TEST_F(PurchaseScreenshotsTest, ScreenshotsOfTheCardsPopupsAndPaymentPage)
{
    backend.on("GET", "/payment/whitelist-packets",
               FakeAnswer::json(QJsonDocument(QJsonArray{packetJson(1, "wl-10", 10, 150), packetJson(2, "wl-50", 50, 400, true, 15),
                                                         packetJson(3, "wl-100", 100, 700)})
                                    .toJson()));
    runTask(purchase->loadWhiteListPackages());
    answerSubscription({.discount = true});
    runTask(subscription->initializeActualSubscriptionInfo());
    purchase->setPurchasedProduct(planModel("premium30days", 30, 100));

    inEachThemeAndLanguage([&](const Look& look) {
        fillView();

        discount->initTimer(3h);
        showPage(column({new TimerDiscount(subscription.get(), discount.get()), new PackageList(purchase.get(), *flow)}));
        shoot("packages_and_banner", look);

        resetRouter();
        fillView();
        openPopup(tosPopup());
        shoot("tos_popup", look);

        for (const char* country : {"", "RU"}) {
            resetRouter();
            fillView();
            auto* payment = new ChangePaySubscriptionPopup({.purchase = *purchase, .log = logs.log}, QString::fromLatin1(country));
            openPopup(payment);
            shoot(QStringLiteral("payment_method_%1").arg(*country ? "ru" : "other"), look);
            // SBP is offered for RU but is not among the foreign methods, so each pass selects a
            // service that its own popup lists.
            payment->selectService(*country ? PaymentService::sbp : PaymentService::stripe);
            shoot(QStringLiteral("payment_method_%1_selected").arg(*country ? "ru" : "other"), look);
        }

        resetRouter();
        fillView();
        openPopup(new WebPermissionPopup({QUrl("https://bank.example"), WebFeature::camera}));
        shoot("web_permission_popup", look);
        // Leaves the next look a window without popups, since the loop's first step shows its page
        // without a reset of its own.
        resetRouter();
    });
}

} // namespace
