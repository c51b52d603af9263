// The plain subscription page: its period buttons, plan cards and restore button follow the
// purchase and subscription holders.

#include "purchase_screens_fixture.h"

#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/screens/subscription/subscription_screen.h"

namespace {

struct SubscriptionPageTest : PurchaseScreensFixture {};

TEST_F(SubscriptionPageTest, PeriodsCardsAndTheRestoreButtonFollowTheHolders)
{
    backend.on("GET", "/payment/plans",
               FakeAnswer::json(QJsonDocument(QJsonArray{planJson("simple7days", 7, 100, "Week"), planJson("premium30days", 30, 500, "Month"),
                                                         planJson("legend30days", 30, 900, "Month legend"),
                                                         planJson("premium365days", 365, 3000, "Year")})
                                    .toJson()));
    answerSubscription({.planCallback = QStringLiteral("demo")});
    runTask(subscription->initializeActualSubscriptionInfo());
    auto* page = subscriptionPage();
    showPage(page);
    EXPECT_TRUE(page->findChild<QWidget*>("plan_list")->findChildren<QWidget*>("plan_card").isEmpty()); // a spinner
    EXPECT_TRUE(page->restoreButton()->isVisibleTo(page)); // trial

    runTask(purchase->initializeSubscriptionPlan());
    const auto periods = [&] {
        QStringList out;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->objectName().startsWith("period_") && w->isVisibleTo(page))
                out << dynamic_cast<ButtonMain*>(w)->shownText();
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return periods().size() == 3; }));
    EXPECT_EQ(periods(), QStringList({"WEEK", "MONTH LEGEND", "YEAR"}));
    const auto cards = [&] {
        QList<PlanCard*> out;
        for (PlanCard* c : widgetsOf<PlanCard>(page))
            if (c->isVisibleTo(page))
                out << c;
        return out;
    };
    // The trial counts as the yearly premium: its period is shown.
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(productCallback(cards()[0]->params().product), "premium365days");

    // A period of two plans selects its second; its cards come highest price first.
    dynamic_cast<ButtonMain*>(page->findChild<QWidget*>("period_30"))->click();
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 2; }));
    EXPECT_EQ(purchase->state().selectedPlan->callback, "premium30days");
    // A period of one plan selects that plan.
    dynamic_cast<ButtonMain*>(page->findChild<QWidget*>("period_7"))->click();
    ASSERT_TRUE(waitUntil([&] { return purchase->state().selectedPlan->callback == "simple7days"; }));

    answerSubscription({.planCallback = QStringLiteral("premium30days")});
    runTask(subscription->initializeActualSubscriptionInfo());
    EXPECT_FALSE(page->restoreButton()->isVisibleTo(page)); // a paying account
}

} // namespace
