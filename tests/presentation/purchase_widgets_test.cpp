// The buying side's screens on the real router and the window's holders, against the fake
// backend: product cards, the packet cards, the payment method popup, the terms popup, the buy
// road and the discount banner.

#include "holder_fixture.h"
#include "subscription_roads.h"
#include "purchase_screens_fixture.h"

#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/shared/plans/package_list.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/screens/subscription/timer_discount.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "presentation/screens/traffic/traffic_screen.h"
#include "presentation/screens/subscription/account/account_card.h"
#include "presentation/screens/shared/account/white_list_traffic_data.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "foundation/core/app_error.h"

#include <QScopeGuard>
#include <QTextDocument>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Checks product cards on their own first, then the buying side's pages, popups and buy road in a
// shown window. A typical test prepares the fake backend's answers, loads a cubit with runTask,
// opens a page or popup, acts on it by mouse, keyboard or click, and waits until the cubit or the
// widgets reach the expected state. Cubits, router and backend are shared through the fixture, so
// an answer has to be registered before the load or click that asks for it, and state left by one
// case of a loop is still there for the next unless it is reset.
ProductCard::Params cardParams(bool selected, bool standalone, bool forced, std::optional<int> discount, bool selectable = true)
{
    // The product, the price and the single condition are fixed, so a difference between two cards
    // can come only from the flags and the discount passed in.
    return ProductCard::Params{.product = WhitelistPackageModel{},
                               .nameView = [] { return new QWidget; },
                               .conditions = {{"10 GB long", "10 GB", "assets/icons/globe.svg"}},
                               .price = 300,
                               .discountAmount = discount,
                               .isSelected = selected,
                               .isSelectable = selectable,
                               .isStandalone = standalone,
                               .isBuyButtonForced = forced,
                               .buttonText = "buy",
                               .onBuyPressed = [] {}};
}

// Needs no fixture, router or backend: each card is built on the stack from its inputs, then read
// both through its child widgets and through the static helpers, which judge the params alone.
TEST(ProductCardLook, ButtonBorderBadgeAndConditionsFollowTheInputs)
{
    struct Row {
        const char* name;
        bool selected, standalone, forced;
        std::optional<int> discount;
        bool button, redBorder, longConditions;
        std::optional<QString> badge;
    };
    // The rows pin these rules: a button appears when the card is forced, or selected in a list;
    // the red border and the long conditions need a selected card in a list; the badge needs a
    // standalone card with a discount. So "standalone, selected" with 20 has no button and no
    // border, but shows "-20%", while "in a list, forced" with 0 has a button and no badge.
    const std::vector<Row> rows{
        {"in a list, not selected", false, false, false, 0, false, false, false, std::nullopt},
        {"in a list, selected", true, false, false, std::nullopt, true, true, true, std::nullopt},
        {"standalone, selected", true, true, false, 20, false, false, false, QStringLiteral("-20%")},
        {"standalone, forced", false, true, true, 1, true, false, false, QStringLiteral("-1%")},
        {"in a list, forced", false, false, true, 0, true, false, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProductCard card(cardParams(row.selected, row.standalone, row.forced, row.discount));
        EXPECT_EQ(card.buyButton() != nullptr, row.button);
        EXPECT_EQ(ProductCard::hasRedBorder(card.params()), row.redBorder);
        EXPECT_EQ(card.findChild<QWidget*>("product_conditions_long") != nullptr, row.longConditions);
        // One of the two condition layouts must exist and the other must not, so a card that built
        // both would fail here.
        EXPECT_EQ(card.findChild<QWidget*>("product_conditions_short") != nullptr, !row.longConditions);
        EXPECT_EQ(ProductCard::discountBadge(card.params()), row.badge);
        EXPECT_EQ(card.findChild<QWidget*>("product_discount_badge") != nullptr, row.badge.has_value());
        // buyButton() is null on a card without a button, so it is read further only in the rows
        // that expect one.
        if (row.button)
            EXPECT_EQ(card.buyButton()->focusable() != nullptr, true);
    }
    // The muted card (the account's plan) has the hint fill and no red border even when selected.
    const ProductCard::Params muted = cardParams(true, false, false, 0, false);
    // Apart from selectable = false, and a discount of 0 instead of none, these are the inputs of
    // the row "in a list, selected", which does have the red border. No card is built, as the
    // helpers need only the params.
    EXPECT_FALSE(ProductCard::hasRedBorder(muted));
    EXPECT_FALSE(ProductCard::hasPrimaryFill(muted));
    EXPECT_FALSE(ProductCard::hasShadow(muted));
}

struct PurchaseWidgetsTest : PurchaseScreensFixture {};

TEST_F(PurchaseWidgetsTest, PacketCardsShowTheirLabelTrafficAndTheButtonOnTheSelectedOne)
{
    backend.on("GET", "/payment/whitelist-packets",
               FakeAnswer::json(QJsonDocument(QJsonArray{packetJson(1, "wl-10", 10, 150, false), packetJson(2, "wl-50", 50, 400, true, 15)}).toJson()));
    // The list is made and shown before anything is loaded, so that its empty state can be seen
    // first. The answer registered above is used by the explicit load further down.
    auto* list = new PackageList(purchase.get(), *flow);
    showPage(list);
    EXPECT_TRUE(list->cards().isEmpty()); // the spinner until loaded

    runTask(purchase->loadWhiteListPackages());
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 2; }));
    // Read in reverse: the 50 GB packet first, selected after the first load.
    struct Row {
        std::optional<QString> label;
        QString traffic;
        bool button;
    };
    const std::vector<Row> rows{{QStringLiteral("Best choice"), "50 GB", true}, {std::nullopt, "10 GB", false}};
    QList<ProductCard*> cards = list->cards();
    // The expected rows go from left to right on the screen. Sorting by x ties index i to that
    // place, whatever order cards() returns them in.
    std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ProductCard::Params& p = cards[i]->params();
        EXPECT_EQ(p.topLabel, rows[i].label);
        // Stops the test before conditions[0] is read from an empty list.
        ASSERT_EQ(p.conditions.size(), 1);
        EXPECT_EQ(p.conditions[0].title, rows[i].traffic);
        EXPECT_EQ(p.conditions[0].value, rows[i].traffic);
        EXPECT_EQ(cards[i]->buyButton() != nullptr, rows[i].button);
        if (rows[i].button)
            EXPECT_EQ(cards[i]->buyButton()->shownText(), "BUY PACKAGE");
    }

    // A tap selects the other packet; the button moves.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(10, 10));
    // The tap is followed in two steps: first the cubit must hold packet 1, then the widgets must
    // show it. selectedPackage can be empty, so it is tested before its id is read.
    ASSERT_TRUE(waitUntil([&] { return purchase->state().selectedPackage && purchase->state().selectedPackage->id == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        // The cards are fetched again on each poll, because a new selection may replace them and
        // the pointers taken before the tap may no longer be valid. The count is of cards that
        // have both a button and the value "10 GB", and exactly one must be left.
        const QList<ProductCard*> now = list->cards();
        return now.size() == 2 && std::count_if(now.begin(), now.end(), [](ProductCard* c) {
                   return c->buyButton() && c->params().conditions[0].value == "10 GB";
               }) == 1;
    }));
}

// No load is called here: showing the page sends the first request and the click on retry sends
// the second, which is why the backend must have seen exactly two at the end.
TEST_F(PurchaseWidgetsTest, TheTrafficPageShowsAFailedPacketsRequestAndRetryLoadsThem)
{
    backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json(R"({"detail":"Not found"})", 404));
    auto* page = trafficPage();
    showPage(page);
    PackageList* list = page->packageList();
    // Asks whether a loader is visible relative to the list, so one that exists but is hidden does
    // not count as spinning.
    const auto spinning = [&] {
        for (auto* loader : list->findChildren<CircularProgressLoader*>())
            if (loader->isVisibleTo(list))
                return true;
        return false;
    };
    // The retry button appears only once the request has failed, so waiting for it also waits for
    // the 404 to arrive.
    ASSERT_TRUE(waitUntil([&] { return list->retryButton() != nullptr; }));
    EXPECT_FALSE(spinning());

    // Takes the place of the 404 for the same route, and has to do so before the click, which
    // sends the request.
    backend.on("GET", "/payment/whitelist-packets",
               FakeAnswer::json(QJsonDocument(QJsonArray{packetJson(1, "wl-10", 10, 150), packetJson(2, "wl-50", 50, 400)}).toJson()));
    list->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 2; }));
    EXPECT_EQ(list->retryButton(), nullptr);
    EXPECT_EQ(backend.requestsTo("/payment/whitelist-packets").size(), 2);
}

// The failure text says what happened: an answer without packets is a failed load, not a lost
// connection.
TEST_F(PurchaseWidgetsTest, TheTrafficPagesFailureTextTellsAnAnswerFromNone)
{
    struct Case {
        const char* what;
        // A function, not a ready answer: building the table must not touch the backend, as all
        // the cases would then register on the same route before the first one runs.
        std::function<void()> serve;
        QString text;
    };
    // The first three cases get an answer that yields no packets: an error status, a valid but
    // empty array, and an entry whose id is a string where packetJson sends a number. All three
    // must share one text. Only the refused connection may blame the internet, and it stands last
    // so that no later case needs the backend to answer again.
    const std::vector<Case> cases{
        {"not found", [&] { backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json(R"({"detail":"Not found"})", 404)); },
         "The packages could not be loaded. Please try again later."},
        {"an empty list", [&] { backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json("[]")); },
         "The packages could not be loaded. Please try again later."},
        {"a malformed answer", [&] { backend.on("GET", "/payment/whitelist-packets", FakeAnswer::json(R"([{"id":"x"}])")); },
         "The packages could not be loaded. Please try again later."},
        {"no answer", [&] { backend.refuse(); }, "Please check your internet connection"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Has to come before the page is shown, because showing it sends the request.
        c.serve();
        // A fresh window for each, the page shown by the router (which owns it).
        resetRouter();
        auto* page = trafficPage();
        showPage(page);
        PackageList* list = page->packageList();
        ASSERT_TRUE(waitUntil([&] { return list->retryButton() != nullptr; }));
        // All the texts are gathered instead of looking for one, so that a failure can print what
        // the page really said.
        QStringList texts;
        for (TextApp* t : list->findChildren<TextApp*>())
            texts << t->text();
        EXPECT_TRUE(texts.contains(c.text)) << texts.join(" | ").toStdString();
    }
}

TEST_F(PurchaseWidgetsTest, PaymentMethodsByCountry)
{
    struct Row {
        QString country;
        std::vector<PaymentService> services;
    };
    const std::vector<PaymentService> foreign{PaymentService::stripe, PaymentService::cryptomus};
    const std::vector<PaymentService> all{PaymentService::russianCard, PaymentService::sberpay, PaymentService::sbp,
                                          PaymentService::stripe, PaymentService::cryptomus};
    // Calls the list function directly, without a popup. Comparing whole vectors checks the order
    // as well as the members: "DE" must give Stripe, then Cryptomus, while "CN" must give the
    // three Russian methods first and those two after them.
    for (const Row& row : std::vector<Row>{{"US", foreign}, {"", foreign}, {"DE", foreign}, {"RU", all}, {"CN", all}, {"HK", all}}) {
        SCOPED_TRACE(row.country.toStdString());
        std::vector<PaymentService> shown;
        for (const PaymentMethodEntry& e : paymentMethods(row.country))
            shown.push_back(e.service);
        EXPECT_EQ(shown, row.services);
    }
    // Reading a missing key from this map would also give nullopt. That the card and SberPay
    // entries exist is shown by the RU row above; here only their lack of a description is
    // checked.
    std::map<PaymentService, std::optional<QString>> descriptions;
    for (const PaymentMethodEntry& e : paymentMethods("RU"))
        descriptions[e.service] = e.description;
    EXPECT_EQ(descriptions[PaymentService::russianCard], std::nullopt);
    EXPECT_EQ(descriptions[PaymentService::sberpay], std::nullopt);
    EXPECT_EQ(descriptions[PaymentService::sbp], QStringLiteral("+10 percent commission for fast payment system payments"));
    EXPECT_EQ(descriptions[PaymentService::stripe],
              QStringLiteral("Foreign card does not support recurring payments, so your subscription will not automatically "
                             "renew at the end of the billing period."));
    EXPECT_TRUE(descriptions[PaymentService::cryptomus]->startsWith("Cryptocurrency does not support"));
}

TEST_F(PurchaseWidgetsTest, ThePaymentPopupAsksForTheSelectedMethodAndShowsAFailure)
{
    // Set directly on the cubit, so that the popup has a product to pay for without walking the
    // buy road.
    purchase->setPurchasedProduct(planModel("premium30days", 30, 100));
    auto* popup = new ChangePaySubscriptionPopup({.purchase = *purchase, .log = logs.log}, std::nullopt);
    openPopup(popup);
    const auto methodButtons = [&] { return popup->findChildren<QWidget*>("payment_method_button"); };
    ASSERT_EQ(methodButtons().size(), 2); // no country: the foreign methods
    EXPECT_EQ(popup->continueButton(), nullptr);
    // Taken before a method is chosen, to be compared once the description has been laid out.
    const int width = popup->width();

    QTest::mouseClick(methodButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return popup->continueButton() != nullptr; }));
    // The first button is Stripe because the buttons follow the order of the foreign list.
    EXPECT_EQ(popup->selected(), PaymentService::stripe);
    EXPECT_EQ(popup->findChildren<TextApp*>("payment_method_description").size(), 1);
    // The method's description wraps within the popup: picking a method does not widen it.
    settle();
    EXPECT_EQ(popup->width(), width);

    // The request hangs: the spinner stands in for the methods and a second CONTINUE does nothing.
    backend.on("POST", "/payment/stripe/create", FakeAnswer::json(R"({"detail":"Stripe is not available"})", 400).delayed(300));
    popup->continueButton()->click();
    // The answer is held back for 300 ms, so the state read right after the click is still the
    // loading one, with no wait needed to catch it.
    EXPECT_TRUE(popup->isLoading());
    EXPECT_EQ(popup->continueButton(), nullptr);
    // Called directly, since the button that would call it is gone while loading. The single
    // request counted below shows that this second call sent nothing.
    popup->redirectToPayment();
    ASSERT_TRUE(waitUntil([&] { return !popup->isLoading(); }));
    EXPECT_EQ(backend.requestsTo("/payment/stripe/create").size(), 1);
    // The methods again, the same one selected, with the failure's text.
    EXPECT_EQ(popup->selected(), PaymentService::stripe);
    ASSERT_NE(popup->continueButton(), nullptr);
    auto* error = popup->findChild<ErrorText*>("payment_link_error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "Stripe is not available");
    // A refused request must leave no payment link in the shared state.
    EXPECT_FALSE(purchase->state().paymentUrl);
}

TEST_F(PurchaseWidgetsTest, TheMethodsTakeTheKeyboardAndTheChosenOneKeepsTheFocus)
{
    purchase->setPurchasedProduct(planModel("premium30days", 30, 100));
    auto* popup = new ChangePaySubscriptionPopup({.purchase = *purchase, .log = logs.log}, std::nullopt);
    openPopup(popup);
    // The shown ones: a choice rebuilds the list.
    const auto methodButtons = [&] {
        QList<QWidget*> out;
        for (QWidget* w : popup->findChildren<QWidget*>("payment_method_button"))
            if (shown(w))
                out << w;
        return out;
    };
    // Looks up the focused widget at each call, so one helper serves every step. It needs some
    // widget to have the focus, which the assertion below makes sure of before the first use.
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    ASSERT_EQ(methodButtons().size(), 2);
    // The popup opens on its first control, the close control; Tab to "Foreign card"; Return
    // chooses it, and the focus stays on it in the rebuilt list.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(popup->isAncestorOf(QApplication::focusWidget()));
    tab();
    ASSERT_EQ(QApplication::focusWidget(), methodButtons()[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown(popup->continueButton()); }));
    EXPECT_EQ(popup->selected(), PaymentService::stripe);
    ASSERT_EQ(methodButtons().size(), 2);
    // The button is looked up again after the rebuild, so it is the new one in the same place that
    // must have the focus, not the widget that took the Return key.
    EXPECT_EQ(QApplication::focusWidget(), methodButtons()[0]);
    // Space chooses too; two Tabs on, CONTINUE.
    tab();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // CONTINUE is already shown from the first choice, so its visibility alone would not prove
    // that Space did anything. The selected service is what has to change.
    ASSERT_TRUE(waitUntil([&] { return popup->selected() == PaymentService::cryptomus && shown(popup->continueButton()); }));
    EXPECT_EQ(QApplication::focusWidget(), methodButtons()[1]);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), popup->continueButton());
}

// For each kind of user the product must be recorded first, and only then does the road branch:
// without an account to the sign-in page, with one to the terms, and past the terms to the payment
// methods. A registered user with acceptedTos = false, for example, must end at "tos_popup".
TEST_F(PurchaseWidgetsTest, TheBuyRoadRecordsTheProductThenSignInTermsOrPaymentMethod)
{
    struct Row {
        const char* name;
        bool registered;
        bool acceptedTos;
        QString expected; // a location or a popup's object name
    };
    const std::vector<Row> rows{
        {"no account", false, false, "/auth"},
        {"terms not accepted", true, false, "tos_popup"},
        {"terms accepted", true, true, "change_pay_subscription_popup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The repository keeps the account id from row to row, so each row sets or deletes it
        // instead of relying on what the one before left.
        if (row.registered)
            runTask(repos->deviceInfo->saveAccountId("acc-1"));
        else
            runTask(repos->deviceInfo->delAccountId());
        answerSubscription({.acceptedTos = row.acceptedTos});
        runTask(subscription->initializeActualSubscriptionInfo());
        // Checks that the set-up took effect. Otherwise a wrong destination below could be the
        // fault of the loaded state and not of the buy road.
        ASSERT_EQ(subscription->state().isRegisteredUser, row.registered);

        const SubscriptionPlanModel plan = planModel("legend30days", 30, 500);
        flow->buy(plan);
        // Read without a wait: the product has to be in the cubit by the time buy() returns,
        // whichever way the road goes on. The destination opens later, so it is waited for.
        ASSERT_TRUE(purchase->state().purchasedProduct);
        EXPECT_EQ(productCallback(*purchase->state().purchasedProduct), "legend30days");
        // A leading slash marks a router location; anything else is compared with the object name
        // of the top popup.
        if (row.expected.startsWith('/')) {
            ASSERT_TRUE(waitUntil([&] { return router->location() == row.expected; }));
            EXPECT_EQ(auth->state().screenMode, AuthScreenMode::beforePurchase);
        } else {
            ASSERT_TRUE(waitUntil([&] { return topPopup() && topPopup()->objectName() == row.expected; }));
        }
        // Closes the popup or leaves the sign-in page, so that the next row cannot pass on what
        // this one opened.
        resetRouter();
    }
}

TEST_F(PurchaseWidgetsTest, ABuyPressWithoutTheRouterIsReportedNotThrown)
{
    // Without an account the road leads to the sign-in page, the one branch here that navigates to
    // a location and so needs the navigator's router.
    runTask(repos->deviceInfo->delAccountId());
    answerSubscription({});
    runTask(subscription->initializeActualSubscriptionInfo());
    // The sign-in page cannot be opened: the root navigator has no router.
    NavigatorKey::root().attach(nullptr);
    // The root key is shared by everything that navigates, so the router is put back even when an
    // assertion ends the test early. The guard below does the same for the handler, and runs
    // first, as guards are undone in reverse order.
    const auto restore = qScopeGuard([this] { NavigatorKey::root().attach(router.get()); });
    QString reported;
    const UncaughtHandler previous = setUncaughtHandler([&](std::exception_ptr, const QString& where) { reported = where; });
    const auto restoreHandler = qScopeGuard([previous] { setUncaughtHandler(previous); });

    EXPECT_NO_THROW(flow->buy(planModel("premium30days", 30, 100)));
    // Read straight after the call: the failure has to reach the handler before buy() returns,
    // with the name of the place that reported it.
    EXPECT_EQ(reported, "purchase_flow buy");
    // The product is recorded before the navigation is tried, so it stays although the page could
    // not be opened.
    EXPECT_EQ(productCallback(*purchase->state().purchasedProduct), "premium30days");
    EXPECT_EQ(router->location(), "/home");
}

// A part is made with every collaborator it uses: without one it fails when it is made, instead
// of doing nothing when it is used.
TEST_F(PurchaseWidgetsTest, APartMadeWithoutARequiredCollaboratorFailsAtOnce)
{
    struct Row {
        const char* name;
        // Making the part is put off into a function so that it happens inside EXPECT_THROW, not
        // while the table is being built.
        std::function<void()> make;
    };
    // Takes the dependencies by value, so clear() empties one field of a copy and the other rows
    // still start from a complete set.
    const auto without = [](auto deps, auto clear) {
        clear(deps);
        return deps;
    };
    // A row drops its collaborator either by clearing it from a complete set or by leaving it out
    // of the initialiser, where it keeps its default. Everything else the row names is real, so
    // that the throw can be put down to the one thing its name mentions.
    const std::vector<Row> rows{
        {"the buy road without its payment method popup",
         [&] { PurchaseFlow(without(flowDeps(), [](PurchaseFlow::Deps& d) { d.paymentMethodPopup = nullptr; })); }},
        {"the buy road without its terms popup", [&] { PurchaseFlow(without(flowDeps(), [](PurchaseFlow::Deps& d) { d.termsPopup = nullptr; })); }},
        {"the subscription page without the buy road",
         [&] {
             // If the constructor throws, the language frees the memory itself and delete is not
             // reached. If it does not throw, the page is deleted at once and the row fails
             // without leaving it behind.
             delete new SubscriptionScreen({.purchase = *purchase,
                                            .subscription = *subscription,
                                            .discount = *discount,
                                            .auth = *auth,
                                            .flow = nullptr,
                                            .navigator = Navigator(NavigatorKey::root())});
         }},
        {"the traffic page without the buy road",
         [&] {
             delete new TrafficScreen({.purchase = *purchase, .subscription = *subscription, .flow = nullptr, .navigator = Navigator(NavigatorKey::root())});
         }},
        {"the account card without a navigator",
         [&] { delete new AccountCard(without(windowAccountHolders(), [](AccountHolders& h) { h.navigator.reset(); })); }},
        {"the white-list traffic's Increase without a navigator", [&] { delete new WhiteListTrafficData({.withButton = true}, *subscription); }},
        {"the traffic-limit popup without a navigator", [&] { delete new ReachTrafficLimitPopup({.state = subscription->state()}); }},
        {"the ended-subscription popup without a navigator", [&] { delete new EndSubscriptionPopup({.state = subscription->state()}); }},
        {"a code's result without a navigator",
         [&] { delete new ApplyPromocodePopup({.subscription = subscription.get(), .servers = servers.get(), .panes = panes.get(),
                                                .goToSubscription = noSubscriptionPage, .clock = &Clock::current()}); }},
        {"the about block without where its unlocking tap goes",
         [&] { delete new AboutUsBlock(without(windowAboutUsDeps(&logs.log, {}), [](AboutUsBlock::Deps& d) { d.go = nullptr; })); }},
        {"the developer tools without a navigator",
         [&] {
             delete new DeveloperDebugButtons({.popups = popupHost,
                                               .snackBars = holders.get<SnackBarHost>(),
                                               .pickers = std::make_shared<DialogDateTimePickers>(popupHost)});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both a normal return and an exception of an unrelated type fail the row.
        EXPECT_THROW(row.make(), Exception);
    }
}

TEST_F(PurchaseWidgetsTest, AgreeingToTheTermsOpensThePaymentPopupOnlyWhenTheBackendTookIt)
{
    answerSubscription({.acceptedTos = false});
    runTask(subscription->initializeActualSubscriptionInfo());
    // The refusal has to come first: once the backend has accepted, acceptedTos stays true in the
    // shared cubit and the check after a 500 could no longer hold.
    for (const int status : {500, 200}) {
        SCOPED_TRACE(status);
        backend.on("POST", "/accept-tos/*", FakeAnswer::json("{}", status));
        auto* tos = tosPopup();
        openPopup(tos);
        tos->agreeButton()->click();
        if (status == 500) {
            // The button stops loading when the answer is in, so what follows describes the state
            // after the failure. The popup must still be open then, which is why it can be read
            // here; the other branch asks only for the top popup and leaves this pointer alone.
            ASSERT_TRUE(waitUntil([&] { return !tos->agreeButton()->isLoading(); }));
            EXPECT_EQ(topPopup(), tos); // stays open
            EXPECT_FALSE(subscription->state().acceptedTos);
            // Removes the refused popup, so that the next pass opens its own in a fresh window.
            resetRouter();
        } else {
            ASSERT_TRUE(waitUntil([&] { return topPopup() && topPopup()->objectName() == "change_pay_subscription_popup"; }));
            EXPECT_TRUE(subscription->state().acceptedTos);
        }
    }
}

// The banner's captions follow a live language switch and stand at 0.9 of the title size.
TEST_F(PurchaseWidgetsTest, TheDiscountBannersCaptionsFollowTheLanguageAtNineTenthsOfTheTitleSize)
{
    // Neither a discount nor a countdown is set up, because the captions are read from the
    // banner's children and do not need it to be visible.
    auto* banner = new TimerDiscount(subscription.get(), discount.get());
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(banner);
    showPage(page);
    const auto captions = [banner] {
        // The countdown's own texts are left out, as they would otherwise be compared with the two
        // captions.
        QList<TextApp*> out;
        for (TextApp* text : banner->findChildren<TextApp*>())
            if (!banner->countdown()->isAncestorOf(text))
                out << text;
        return out;
    };
    struct Row {
        const char* language;
        QStringList texts;
    };
    // The fixture starts in English, so putting Russian first makes each pass a real switch on the
    // same banner: English to Russian, then back.
    for (const Row& row : {Row{"ru", {"СКИДКА", "НА ПОКУПКУ"}}, Row{"en", {"DISCOUNT", "ON PURCHASE"}}}) {
        SCOPED_TRACE(row.language);
        CurrentLanguage::set(QLocale(QString::fromLatin1(row.language)));
        QStringList shown;
        // Read again in each pass, after the language is set, so the captions are measured against
        // the title size in force at that moment.
        const qreal title = TextStyleApp::getTextStyle(TextNumberStyle::title).fontSize;
        for (TextApp* text : captions()) {
            shown << text->text();
            EXPECT_DOUBLE_EQ(text->resolvedStyle().fontSize, 0.9 * title) << text->text().toStdString();
        }
        EXPECT_EQ(shown, row.texts);
    }
}

TEST_F(PurchaseWidgetsTest, TheDiscountBannerShowsWithACountdownAndClearsTheDiscountAtZero)
{
    answerSubscription({.discount = true});
    runTask(subscription->initializeActualSubscriptionInfo());
    ASSERT_TRUE(subscription->state().haveDiscount);
    auto* banner = new TimerDiscount(subscription.get(), discount.get());
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(banner);
    showPage(page);
    // The discount alone does not show the banner; it takes a running countdown as well.
    EXPECT_FALSE(banner->isVisibleTo(banner->window())); // no countdown yet

    // Shortens the tick before the timer starts, so that the countdown runs out within the test's
    // wait. The fixture's tear-down puts the timings back.
    timings().countdownTick = 5ms;
    discount->initTimer(DiscountTimerCubit::kDiscountWindow - 2s);
    ASSERT_TRUE(waitUntil([&] { return banner->isVisibleTo(banner->window()); }));
    int cleared = 0;
    // Counts only the change from having a discount to having none, so other updates of the state
    // do not matter. It is attached while the countdown still runs, in time to see that change,
    // and the count of 1 below means that the discount was dropped once and not again.
    listen(subscription.get(), banner, [](const SubscriptionInfoState& p, const SubscriptionInfoState& n) { return p.haveDiscount && !n.haveDiscount; },
           [&cleared](const SubscriptionInfoState&) { ++cleared; });
    // An empty remaining marks the end of the countdown. The banner is waited for separately,
    // since it need not hide at the same moment.
    ASSERT_TRUE(waitUntil([&] { return !discount->state().remaining; }));
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisibleTo(banner->window()); }));
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(subscription->state().haveDiscount);
}

} // namespace

// Stands after the unnamed namespace has closed, but in the same source file, so the fixture
// declared inside is still found by its plain name.
TEST_F(PurchaseWidgetsTest, TheTermsPopupReadsAsOneSentenceWithOneSpaceBeforeTheLink)
{
    auto* tos = tosPopup();
    openPopup(tos);
    const QList<TextApp*> texts = tos->findChildren<TextApp*>();
    // Not every text has a document, so that is tested before its content is searched. The search
    // uses only "public offer", which lets a text with wrong spacing be found and then fail the
    // exact comparison.
    const auto terms = std::find_if(texts.begin(), texts.end(), [](const TextApp* t) { return t->document() && t->document()->toPlainText().contains("public offer"); });
    // Guards the dereference below, as the end iterator must not be read.
    ASSERT_NE(terms, texts.end());
    // Compares the whole plain text, so a doubled or missing space before the link, or a word too
    // many, fails the test.
    EXPECT_EQ((*terms)->document()->toPlainText(), "Terms of the public offer");
}
