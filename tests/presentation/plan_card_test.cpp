// A plan as a product card: what it shows from the plan and the two holders' states.

#include "purchase_screens_fixture.h"
#include "subscription_roads.h"

#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "foundation/core/clock.h"
#include "painted_text.h"

#include <QMouseEvent>

namespace {

// Builds the plan through JSON and fromJson, the way a backend's answer is read. The price is the
// one before the discount, which is a percentage: 500 with 20 is shown as 400. The device count is
// inserted last, so it replaces a value that planJson may have set.
SubscriptionPlanModel plan(const QString& callback, int period, int price, int discount = 0, int devices = 5)
{
    QJsonObject o = planJson(callback, period, price, {}, discount);
    o.insert("supported_devices", devices);
    return SubscriptionPlanModel::fromJson(o);
}

// Needs no widgets: planCardParams works out the whole content of a card from the plan, the two
// states and the options, so each rule can be read off one row.
TEST(PlanCardDerivation, RowsLabelPriceAndFlagsFromThePlanAndTheStates)
{
    // An empty accountPlan or selected leaves that holder's plan unset, and an empty label means a
    // card without a top label. The price is the one after the discount.
    struct Row {
        const char* name;
        SubscriptionPlanModel plan;
        std::optional<QString> accountPlan; // the subscription's plan callback
        std::optional<QString> selected;    // the purchase holder's selected plan
        PlanCardOptions options;
        QStringList titles;
        std::optional<QString> label;
        int price;
        QString unit;
        QString button;
        bool emphasized, selectable, isSelected;
    };
    // The unit follows the period: 7, 30 and 365 days give week, month and year, and 90 gives the
    // bare currency. The account's own plan takes the label "Current plan" and the button "extend"
    // and cannot be selected; in the list it also loses its emphasis, which it keeps when
    // standalone. The yearly premium plan is "Popular" in the list but carries "365" when
    // standalone. A discount of 1 percent turns 3000 into 2970.
    const std::vector<Row> rows{
        {"legend in the list, selected", plan("legend30days", 30, 900, 0, 10), std::nullopt, QStringLiteral("legend30days"), {},
         {"Up to 10 devices", "100+ servers", "White list server"}, std::nullopt, 900, "RUB/month", "buy", true, true, true},
        {"simple in the list", plan("simple7days", 7, 100), std::nullopt, std::nullopt, {},
         {"Up to 5 devices", "80+ servers"}, std::nullopt, 100, "RUB/week", "buy", true, true, false},
        {"the account's plan", plan("premium30days", 30, 500, 20), QStringLiteral("premium30days"), std::nullopt, {},
         {"Up to 5 devices", "100+ servers"}, QStringLiteral("Current plan"), 400, "RUB/month", "extend", false, false, false},
        {"popular in the list", plan("premium365days", 365, 3000), std::nullopt, std::nullopt, {},
         {"Up to 5 devices", "100+ servers"}, QStringLiteral("Popular"), 3000, "RUB/year", "buy", true, true, false},
        {"standalone", plan("premium365days", 365, 3000, 1), std::nullopt, std::nullopt, {.isStandalone = true, .isBuyButtonForced = true},
         {"Up to 5 devices", "100+ servers"}, QStringLiteral("365"), 2970, "RUB/year", "buy", true, true, false},
        {"standalone account's plan", plan("premium365days", 365, 3000), QStringLiteral("premium365days"), std::nullopt,
         {.isStandalone = true}, {"Up to 5 devices", "100+ servers"}, QStringLiteral("Current plan"), 3000, "RUB/year", "extend",
         true, false, false},
        {"another period", plan("simple90days", 90, 700), std::nullopt, std::nullopt, {}, {"Up to 5 devices", "80+ servers"},
         std::nullopt, 700, "RUB", "buy", true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SubscriptionInfoState subscription;
        // Period 30 and price 1 are fillers, so only the callback can match. The yearly premium
        // row still expects "Current plan" and 3000: the match goes by callback, and the price
        // comes from the card's own plan.
        if (row.accountPlan)
            subscription.plan = plan(*row.accountPlan, 30, 1);
        PurchaseState purchase;
        if (row.selected)
            purchase.selectedPlan = plan(*row.selected, 30, 1);
        const ProductCard::Params p = planCardParams(row.plan, subscription, purchase, row.options, nullptr);
        QStringList titles;
        for (const ProductConditionModel& c : p.conditions)
            titles << c.title;
        EXPECT_EQ(titles, row.titles);
        EXPECT_EQ(p.topLabel, row.label);
        EXPECT_EQ(p.price, row.price);
        EXPECT_EQ(p.priceUnit, row.unit);
        EXPECT_EQ(p.buttonText, row.button);
        EXPECT_EQ(p.isEmphasized, row.emphasized);
        EXPECT_EQ(p.isSelectable, row.selectable);
        EXPECT_EQ(p.isSelected, row.isSelected);
        EXPECT_EQ(p.isStandalone, row.options.isStandalone);
        EXPECT_EQ(p.isBuyButtonForced, row.options.isBuyButtonForced);
    }
}


struct PlanCardTest : PurchaseScreensFixture {};

TEST_F(PlanCardTest, ATapSelectsThePlanAndTheCardFollowsTheHolders)
{
    const SubscriptionPlanModel premium = plan("premium30days", 30, 500);
    auto* page = new QWidget;
    auto* card = new PlanCard(premium, {}, *purchase, *subscription, page);
    int bought = 0;
    // The same plan and the same holders as the first card, so any difference between the two
    // comes from the options.
    auto* standalone = new PlanCard(premium, {.isStandalone = true, .isBuyButtonForced = true, .onBuyPressed = [&] { ++bought; }},
                                    *purchase, *subscription, page);
    // Children without a layout both start at the page's origin, so the second card has to be
    // moved off the first.
    standalone->move(0, 300);
    showPage(page);
    // A card in the list has a buy button only while its plan is selected; the tap below makes it
    // appear.
    EXPECT_EQ(card->buyButton(), nullptr);
    ASSERT_NE(standalone->buyButton(), nullptr); // forced, though not selected

    // Taps near the lower left corner, 4 pixels in from both edges, so the card itself has to
    // answer and not just its texts.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, card->height() - 4));
    ASSERT_TRUE(waitUntil([&] { return card->buyButton() != nullptr; }));
    EXPECT_EQ(purchase->state().selectedPlan->callback, "premium30days");
    EXPECT_FALSE(ProductCard::hasRedBorder(standalone->params())); // never on a standalone card

    standalone->buyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return bought == 1; }));

    // The account's plan: "Current plan" and "extend", once the subscription says so.
    answerSubscription({.planCallback = QStringLiteral("premium30days")});
    // The answer has to be in place before this call, which fetches the subscription; the card
    // then follows the holder's new state, hence the wait.
    runTask(subscription->initializeActualSubscriptionInfo());
    ASSERT_TRUE(waitUntil([&] { return card->params().topLabel == QStringLiteral("Current plan"); }));
    EXPECT_EQ(card->params().buttonText, "extend");
}


// Where a standalone card stands: the device-limit popup's upgrade offer (the yearly legend plan,
// with its own buy action), the sign-in success popup and the subscription popups (the account's
// plan, no buy button).
TEST_F(PlanCardTest, TheUpgradeOfferAndThePopupsShowTheirPlansCard)
{
    // The offer has to be picked from these three: premium365days has the right period but is
    // another plan, and premium30days is the account's own in two of the rows.
    backend.on("GET", "/payment/plans",
               FakeAnswer::json(QJsonDocument(QJsonArray{planJson("premium365days", 365, 3000), planJson("legend365days", 365, 5000),
                                                         planJson("premium30days", 30, 500)})
                                    .toJson()));
    backend.on("GET", "/subaccount/*", FakeAnswer::json(R"([{"device_name":"A","mac":"m1"}])"));
    auto devices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
    std::vector<std::optional<QString>> opened;
    // Takes the place of the navigation and notes the plan callback of each call in opened, which
    // therefore has to outlive it.
    const GoToSubscription goToSubscription = recordingSubscriptionRoad(opened);
    struct Row {
        const char* name;
        QString accountPlan;
        bool plansLoaded;
        bool offer;
    };
    // An offer needs both an account without the yearly legend plan and loaded plans, so the
    // second and the third row each lack one of these.
    for (const Row& row : {Row{"premium account", "premium30days", true, true}, Row{"legend account", "legend365days", true, false},
                           Row{"no plans loaded", "premium30days", false, false}}) {
        SCOPED_TRACE(row.name);
        // A row without an offer leaves the loop with its popup still open, so each row starts by
        // resetting the router.
        resetRouter();
        // A new holder knows no plans yet. Reusing the one from the first row would leave plans
        // loaded in the row that is meant to have none.
        purchase = makeCubit<PurchaseCubit>(logs.log, Clock::current(), repos->payments, repos->subscriptions);
        holders.replace<PurchaseCubit>(purchase);
        answerSubscription({.planCallback = row.accountPlan, .period = row.accountPlan.contains("365") ? 365 : 30});
        runTask(subscription->initializeActualSubscriptionInfo());
        auto* popup = new DeviceLimitExceededPopup(*devices, *subscription, purchase.get(), goToSubscription, popupHost);
        openPopup(popup);
        // In every row the popup opens before the plans are there, so the offer has to be added by
        // the popup itself when the holder changes.
        EXPECT_EQ(popup->offerCard(), nullptr);
        if (row.plansLoaded)
            runTask(purchase->initializeSubscriptionPlan());
        settle();
        if (!row.offer) {
            EXPECT_EQ(popup->offerCard(), nullptr);
            continue;
        }
        auto* card = dynamic_cast<PlanCard*>(popup->offerCard());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(productCallback(card->params().product), "legend365days");
        ASSERT_NE(card->buyButton(), nullptr); // forced
        // Leaves just the entry from this click, so the comparison below also catches a second
        // call.
        opened.clear();
        card->buyButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, std::vector<std::optional<QString>>{QStringLiteral("legend365days")});
        EXPECT_FALSE(shown(popup));
    }

    // The account's plan, standalone and without a buy button.
    const auto cardOf = [](QWidget* popup) -> PlanCard* {
        const QList<PlanCard*> cards = widgetsOf<PlanCard>(popup);
        // Zero cards or several give null, so the assertion in the loop stands for exactly one
        // card.
        return cards.size() == 1 ? cards.first() : nullptr;
    };
    // Relies on the last row above: the subscription is premium30days again and the purchase
    // holder has no plans, so the card can only come from the subscription. The popups are never
    // opened, so nothing else owns them and the loop deletes them itself.
    for (QWidget* popup : std::initializer_list<QWidget*>{new AuthSuccessPopup(*auth, *devices, *subscription, purchase.get(), Navigator(NavigatorKey::root())),
                                                          new SubscriptionSuccessPopup({.state = subscription->state(),
                                                                                                        .subscription = subscription.get(),
                                                                                                        .purchase = purchase.get()})}) {
        PlanCard* card = cardOf(popup);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(productCallback(card->params().product), "premium30days");
        EXPECT_TRUE(card->params().isStandalone);
        EXPECT_EQ(card->buyButton(), nullptr);
        delete popup;
    }
    devices->close();
}

// The purchase-success popup stays open while the holders go on emitting (the traffic refresh,
// the countdown): every rebuild of its card keeps the top label on the card's edge.
TEST_F(PlanCardTest, TheSuccessPopupsCardKeepsItsLabelThroughARebuild)
{
    answerSubscription({.planCallback = QStringLiteral("premium30days")});
    runTask(subscription->initializeActualSubscriptionInfo());
    openPopup(new SubscriptionSuccessPopup({.subscription = subscription.get(), .purchase = purchase.get()}));
    // On an empty list value(0) gives null, which the next line reports, where first() would not
    // be allowed.
    auto* card = widgetsOf<PlanCard>(view.get()).value(0);
    ASSERT_NE(card, nullptr);
    // Searches the painted texts, because the card's parameters could still hold the label after
    // its widget was lost or hidden.
    const auto labelShown = [&] {
        for (const PaintedText& t : paintedTexts(*view))
            if (t.text == QStringLiteral("Current plan") && t.widget->isVisibleTo(view.get()))
                return true;
        return false;
    };
    ASSERT_TRUE(labelShown());
    // Selects another plan than the card's, so the card is rebuilt while everything it should show
    // stays the same.
    purchase->selectPlan(plan("legend30days", 30, 900)); // any change of a holder rebuilds the card
    settle();
    EXPECT_EQ(card->params().topLabel, QStringLiteral("Current plan"));
    EXPECT_TRUE(labelShown()) << "the rebuilt card lost its label";
}

} // namespace
