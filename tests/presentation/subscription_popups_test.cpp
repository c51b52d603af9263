// The subscription and traffic popups' texts, how they open and close, the offer's slides, and
// the plan and traffic blocks.

#include "core/config/texts/current_language.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/router.h"
#include "presentation/common_widgets/account/available_traffic_indicator.h"
#include "presentation/screens/shared/plans/plan_name.h"
#include "presentation/screens/shared/popups/stop_counting_traffic_popup.h"
#include "presentation/screens/shared/popups/subscription_popup_texts.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/account/white_list_traffic_data.h"
#include "presentation/navigation/subscription_navigation.h"

#include "async_test.h"
#include "subscription_roads.h"
#include "fake_popup_host.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "languages.h"

namespace {

// Counters of a used-up account: nothing remains and the traffic is limited, so a row varies just
// the limit, the period and the reset date.
TrafficInfoModel counters(const QString& limit, const QString& strategy, std::optional<QString> reset = std::nullopt)
{
    TrafficInfoModel t;
    t.trafficLimit = limit;
    t.remainingTraffic = QStringLiteral("0");
    t.strategy = strategy;
    t.resetTime = std::move(reset);
    t.isLimited = true;
    return t;
}

// The text is two parts joined by a line break, and each part can be absent. A limit of "0" still
// gives the first sentence, but without an amount; an empty limit drops that sentence and its line
// break; no reset date leaves the line break at the end. A period the texts don't know, such as
// "fortnight", reads as "this period".
TEST(SubscriptionPopupTexts, TrafficLimit)
{
    struct Row {
        const char* name;
        std::optional<TrafficInfoModel> traffic;
        const char* en;
        const char* ru;
    };
    const std::vector<Row> rows = {
        {"no counters", std::nullopt, "", ""},
        {"limit 0", counters("0", "day"), "You've used all available traffic for this day.\n",
         "Вы использовали весь доступный трафик за этот день.\n"},
        {"limit with a reset date", counters("10", "month", QStringLiteral("01.02.2027")),
         "You've used all 10GB for this month.\nThe limit will be updated on 01.02.2027",
         "Вы использовали все 10ГБ за этот месяц.\nЛимит обновится 01.02.2027"},
        {"unknown strategy", counters("5", "fortnight"), "You've used all 5GB for this period.\n",
         "Вы использовали все 5ГБ за этот период.\n"},
        {"no limit text, a reset date", counters("", "week", QStringLiteral("03.03.2027")), "The limit will be updated on 03.03.2027",
         "Лимит обновится 03.03.2027"},
    };
    // The rows hold UTF-8 bytes because of the Russian texts, so both columns go through fromUtf8
    // before the comparison.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reachTrafficLimitText(row.traffic, en()), QString::fromUtf8(row.en));
        EXPECT_EQ(reachTrafficLimitText(row.traffic, ru()), QString::fromUtf8(row.ru));
    }
}

TEST(SubscriptionPopupTexts, EndedSubscription)
{
    EXPECT_EQ(endedSubscriptionText(PlanCallbackType::demo, en()), QStringLiteral("Your unlimited trial version has ended."));
    EXPECT_EQ(endedSubscriptionText(PlanCallbackType::legend, ru()), QStringLiteral("Ваша безлимитная подписка легенда закончилась."));
    EXPECT_EQ(endedSubscriptionText(PlanCallbackType::premium, en()), QStringLiteral("Your unlimited premium subscription has ended."));
    EXPECT_EQ(endedSubscriptionText(PlanCallbackType::simple, ru()), QStringLiteral("Ваша безлимитная обычная подписка закончилась."));

    // An amount appears only with a real limit: "10" with "day" names 10GB and the period, while
    // "0" and missing counters both fall back to the sentence without either.
    EXPECT_EQ(freeVersionText(counters("10", "day"), en()), QStringLiteral("You have a free version with 10GB of dayly traffic limit."));
    EXPECT_EQ(freeVersionText(counters("10", "year"), ru()), QStringLiteral("Вам доступна бесплатная версия с лимитом трафика 10ГБ в год."));
    EXPECT_EQ(freeVersionText(counters("0", "day"), en()), QStringLiteral("You have a free version with traffic limit."));
    EXPECT_EQ(freeVersionText(std::nullopt, ru()), QStringLiteral("Вам доступна бесплатная версия с лимитом трафика."));
}

TEST(SubscriptionPopupTexts, ExpiringAndRenewal)
{
    // The day counts are picked for the Russian plural forms: 21 takes the form of one, 3 and 22
    // the form of two to four, and 5 and 11 the form of many, 11 although it ends in 1. At 2 days
    // the title switches to the "one day" sentence in both languages.
    struct Row {
        int days;
        const char* en;
        const char* ru;
    };
    for (const Row& row : std::vector<Row>{{3, "Your subscription will end in 3 DAYS", "Через 3 дня закончится подписка"},
                                           {5, "Your subscription will end in 5 DAYS", "Через 5 дней закончится подписка"},
                                           {21, "Your subscription will end in 21 DAYS", "Через 21 день закончится подписка"},
                                           {22, "Your subscription will end in 22 DAYS", "Через 22 дня закончится подписка"},
                                           {11, "Your subscription will end in 11 DAYS", "Через 11 дней закончится подписка"},
                                           {2, "Only one day left on your subscription.", "Остался всего один день подписки"}}) {
        SCOPED_TRACE(row.days);
        EXPECT_EQ(expiringTitle(row.days, en()), QString::fromUtf8(row.en));
        EXPECT_EQ(expiringTitle(row.days, ru()), QString::fromUtf8(row.ru));
    }
    // The body text changes at the same border as the title: 2 days gives the urgent text, 3 days
    // the early-renewal one.
    EXPECT_EQ(expiringText(2, en()), QStringLiteral("Renew now to keep your internet fast and safe."));
    EXPECT_EQ(expiringText(3, en()), QStringLiteral("It's better to renew early to save time later inconvenience."));

    // Noon in the machine's own time zone, away from midnight, so that the expected day is 1
    // February. English writes it year first, Russian day first.
    const qint64 expiry = QDateTime(QDate(2027, 2, 1), QTime(12, 0)).toSecsSinceEpoch();
    EXPECT_EQ(recurringText(1, expiry, en()), QStringLiteral("Your subscription will renew in 1 DAY! The next automatic charge will be on 2027.02.01."));
    EXPECT_EQ(recurringText(3, expiry, ru()),
              QStringLiteral("Ваша подписка продлится через 3 дня! Следующее автоматическое списание состоится 01.02.2027."));
}

// The name "Free" needs both flags: with only one of them set, a legend plan keeps its own name,
// whichever flag it is. A trial plan has a name but an empty icon path.
TEST(PlanBlocks, PlanNames)
{
    EXPECT_EQ(planNameText(PlanCallbackType::legend, false, true, en()), QStringLiteral("Legend"));
    EXPECT_EQ(planNameText(PlanCallbackType::premium, false, false, ru()), QStringLiteral("Премиум"));
    EXPECT_EQ(planNameText(PlanCallbackType::simple, false, false, en()), QStringLiteral("Base"));
    EXPECT_EQ(planNameText(PlanCallbackType::demo, false, false, ru()), QStringLiteral("Пробная"));
    EXPECT_EQ(planNameText(PlanCallbackType::legend, true, true, en()), QStringLiteral("Free"));
    EXPECT_EQ(planNameText(PlanCallbackType::legend, true, false, en()), QStringLiteral("Legend"));
    EXPECT_EQ(PlanName::iconAsset(PlanCallbackType::legend), QStringLiteral("assets/icons/crown.svg"));
    EXPECT_EQ(PlanName::iconAsset(PlanCallbackType::premium), QStringLiteral("assets/icons/premium.svg"));
    EXPECT_TRUE(PlanName::iconAsset(PlanCallbackType::demo).isEmpty());
}

// Each test gets its own set of fake holders and starts in English, since the expected widget
// texts below are English.
class SubscriptionPopupsTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
    }
    void TearDown() override
    {
        // The locator is emptied before the base fixture is taken down, so nothing registered in
        // it lives on into the next test.
        sl.reset();
        KitTest::TearDown();
    }
    std::shared_ptr<FakePopupHost> host = std::make_shared<FakePopupHost>();
    HomeFakes fakes;
};

// The free name replaces the plan's text but not its icon, which still follows the plan type.
TEST_F(SubscriptionPopupsTest, FreeNameKeepsThePlansIcon)
{
    struct Row {
        PlanCallbackType type;
        QString icon;
    };
    // The simple plan has no icon: the search below then finds no picture, and `shown` stays empty
    // as the row expects.
    for (const Row& row : {Row{PlanCallbackType::premium, QStringLiteral("assets/icons/premium.svg")},
                           Row{PlanCallbackType::legend, QStringLiteral("assets/icons/crown.svg")},
                           Row{PlanCallbackType::simple, QString()}}) {
        PlanName name({.type = row.type, .withIcon = true, .isFreePlanName = true, .isFreePlan = true});
        // The widget shows its name in capitals, unlike planNameText, which gives "Free".
        EXPECT_EQ(name.shownText(), QStringLiteral("FREE"));
        QString shown;
        for (QWidget* part : name.findChildren<QWidget*>())
            if (auto* icon = dynamic_cast<SvgIconApp*>(part))
                shown = icon->params().asset;
        EXPECT_EQ(shown, row.icon);
    }
}

// The block stays hidden until the subscription holder carries white-list counters, then fills
// itself from the emitted state with no call from the test.
TEST_F(SubscriptionPopupsTest, WhiteListTrafficData)
{
    WhiteListTrafficData data({.withDate = true}, *fakes.subscription);
    show({&data});
    EXPECT_FALSE(data.isVisible());
    TrafficInfoModel wl;
    wl.remainingTraffic = QStringLiteral("3.50");
    wl.trafficLimit = QStringLiteral("10");
    // The share is given to the model, not worked out by the block: 3.50 of 10 is 0.35, and the
    // bar must show that same value.
    wl.remainingShare = 0.35;
    wl.resetTime = QStringLiteral("01.02.2027");
    fakes.subscription->emit(fakes.subscription->state().copyWith({.whiteListTrafficInfo = wl}));
    EXPECT_TRUE(data.isVisible());
    EXPECT_EQ(data.amountText()->text(), QStringLiteral("3.50/10 GB"));
    EXPECT_DOUBLE_EQ(*data.bar()->share(), 0.35);
    EXPECT_EQ(data.dateText()->text(), QStringLiteral("updated on 01.02.2027"));
    // Only the date was asked for in the parameters, so no button for more traffic is made.
    EXPECT_EQ(data.increaseButton(), nullptr);
}

// The opening options are derived from the popup object itself. Here the success popup must not be
// dismissible while the cancellation one is, the traffic limit popup fills the screen, and the
// offer has zero padding on all sides.
TEST_F(SubscriptionPopupsTest, OpeningOptions)
{
    const Navigator navigator(NavigatorKey::root());
    SubscriptionInfoState s;
    SubscriptionPlanModel plan;
    plan.type = PlanCallbackType::premium;
    s.plan = plan;
    SubscriptionSuccessPopup success({.state = s});
    EXPECT_FALSE(subscriptionPopupOptions(&success).isDismissible);
    UnsubscriptionSuccessPopup cancelled({.state = s});
    EXPECT_TRUE(subscriptionPopupOptions(&cancelled).isDismissible);
    ReachTrafficLimitPopup limit({.state = s, .navigator = navigator, .goToSubscription = noSubscriptionPage});
    EXPECT_TRUE(subscriptionPopupOptions(&limit).isFullScreen);
    StopCountingTrafficPopup offer(noSubscriptionPage);
    EXPECT_EQ(subscriptionPopupOptions(&offer).customPadding, QMargins());

    // Without a plan there is no sentence to build, so the popup stays empty and makes no child
    // widgets; the same popup with a premium plan must name that plan.
    EndSubscriptionPopup withoutPlan({.state = SubscriptionInfoState{}, .navigator = navigator, .goToSubscription = noSubscriptionPage});
    EXPECT_TRUE(withoutPlan.findChildren<QWidget*>().isEmpty());
    EndSubscriptionPopup withPlan({.state = s, .navigator = navigator, .goToSubscription = noSubscriptionPage});
    QStringList texts;
    for (QWidget* w : withPlan.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<TextApp*>(w))
            texts << t->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Your unlimited premium subscription has ended.")));
}

// The popups' subscription action first closes what is on top, a page the router can pop or else
// the home pane's stand-in view, then goes to the subscription page.
TEST_F(SubscriptionPopupsTest, TheSubscriptionActionClosesWhatIsOnTopBeforeGoingToTheSubscriptionPage)
{
    // Two plain pages are enough: "/home" as the bottom of the stack, where nothing can be popped,
    // and one page to push over it.
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
    config.routes.push_back(PageRoute{QStringLiteral("/white_list_traffic"), [](const RouteState&) { return new QWidget; }});
    Router router(std::move(config), &NavigatorKey::root());
    std::unique_ptr<QWidget> view(router.createView());
    view->show();
    QStringList events;
    const GoToSubscription goToSubscription = [&](std::optional<SubscriptionPlanModel>) -> QCoro::Task<> {
        const bool serverList = fakes.panes->state().homeScreenWidget &&
                                fakes.panes->state().homeScreenWidget->kind == PaneKind::serverListContainer;
        events << QStringLiteral("goToSubscription on %1, home pane %2").arg(router.location(), serverList ? "server list" : "white-list");
        co_return;
    };

    // The two rows are the two branches of the action: pop the page when there is one, else reset
    // the home pane. The first also proves that popping leaves the pane alone.
    struct Row {
        const char* name;
        bool pageOnTop;
        const char* expected;
    };
    for (const Row& row : {Row{"a page on top: it is popped, the pane stays", true, "goToSubscription on /home, home pane white-list"},
                           Row{"nothing to pop: the pane is reset", false, "goToSubscription on /home, home pane server list"}}) {
        SCOPED_TRACE(row.name);
        // Each row starts with a home pane that is not the server list; otherwise the second row
        // could not tell a reset from no change.
        fakes.panes->setHomeWidget();
        if (row.pageOnTop) {
            // The push is not awaited here; the wait on the next line watches the router's
            // location instead.
            runDetached(router.push(QStringLiteral("/white_list_traffic")));
            ASSERT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/white_list_traffic"); }));
        }
        events.clear();
        subscriptionPopupAction(Navigator(NavigatorKey::root()), fakes.panes.get(), goToSubscription);
        ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
        // Gives a second, unwanted navigation the chance to run, since the comparison below
        // expects exactly one event.
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(events, QStringList{QString::fromUtf8(row.expected)});
        EXPECT_FALSE(router.canPop());
    }
    // The root key outlives this test while the router is a local, so the key is detached before
    // the router goes and later tests can't reach it.
    NavigatorKey::root().attach(nullptr);
}

// Walks through three slides, indexes 0 to 2: the first lacks the left chevron, the middle has
// both, the last lacks the right one.
TEST_F(SubscriptionPopupsTest, TheSlidesHaveNoChevronAtTheirEnds)
{
    ReviewSlides slides;
    show({&slides}, {480, 260});
    EXPECT_EQ(slides.count(), 3);
    EXPECT_FALSE(slides.hasLeftChevron());
    EXPECT_TRUE(slides.hasRightChevron());
    slides.goTo(1);
    EXPECT_TRUE(slides.hasLeftChevron());
    EXPECT_TRUE(slides.hasRightChevron());
    slides.goTo(2);
    EXPECT_TRUE(slides.hasLeftChevron());
    EXPECT_FALSE(slides.hasRightChevron());
    // An index past the end must not move the view off the last slide: asked for 5, it stays at 2.
    slides.goTo(5);
    EXPECT_EQ(slides.currentIndex(), 2);
    EXPECT_EQ(offerReviews().at(2).storeIcon, QStringLiteral("assets/icons/windows.svg"));
}

} // namespace
