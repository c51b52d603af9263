// Pictures of the buying side's pages, cards and popups in both themes and languages, for a
// person to look at (build/screenshots/purchase_*.png).

#include "purchase_screens_fixture.h"

#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/subscription/package_list.h"
#include "presentation/screens/subscription/timer_discount.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "presentation/screens/webview/web_view_screen.h"

#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

struct PurchaseScreenshotsTest : PurchaseScreensFixture {
    void shoot(const QString& name, int theme, const char* language) { PurchaseScreensFixture::shoot("purchase", name, theme, language); }
    // A page of a column of widgets with the kit's margins.
    static QWidget* column(std::initializer_list<QWidget*> widgets)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        for (QWidget* w : widgets)
            layout->addWidget(w);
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

    for (int theme : {0, 1}) {
        for (const char* language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(language) + (theme ? " light" : " dark"));
            useLook(theme, language);

            discount->initTimer(3h);
            showPage(column({new TimerDiscount(subscription.get(), discount.get()), new PackageList(purchase.get())}));
            shoot("packages_and_banner", theme, language);

            resetRouter();
            useLook(theme, language);
            openPopup(new TosPopup);
            shoot("tos_popup", theme, language);

            for (const char* country : {"", "RU"}) {
                resetRouter();
                useLook(theme, language);
                auto* payment = new ChangePaySubscriptionPopup(QString::fromLatin1(country));
                openPopup(payment);
                shoot(QStringLiteral("payment_method_%1").arg(*country ? "ru" : "other"), theme, language);
                payment->selectService(*country ? PaymentService::sbp : PaymentService::stripe);
                shoot(QStringLiteral("payment_method_%1_selected").arg(*country ? "ru" : "other"), theme, language);
            }

            resetRouter();
            useLook(theme, language);
            openPopup(new WebPermissionPopup({QUrl("https://bank.example"), WebFeature::camera}));
            shoot("web_permission_popup", theme, language);
            resetRouter();
        }
    }
}

} // namespace
