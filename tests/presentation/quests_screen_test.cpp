// The quests screen, its popups and the award page on real holders, the real router and a test
// clock for the quests' waits.

#include "quests_fixture.h"

#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/screens/quests/about_zanto_award_info_screen.h"
#include "presentation/screens/quests/quests_screen.h"
#include "presentation/screens/quests/quests_win_popup.h"
#include "presentation/screens/root/navigation_items.h"
#include "presentation/screens/root/root_screen.h"
#include "core/config/routing/route_paths.h"

#include <QKeyEvent>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Clicks through the quests page, its popups and the award page, and checks what is shown, what
// reaches the fake backend and what changes in the subscription state. Most tests load the wheel
// items and the quests information first, then build the page, alone through openScreen() or
// inside the desktop frame through openInFrame(). Pauses run on the manual clock: a test waits
// until a sleep is pending before it advances the time, since a sleep that starts later would not
// count that advance.
struct QuestsScreenTest : QuestsFixture {
    // On a fresh router, so the page is new.
    QuestsScreen* openScreen()
    {
        resetRouter();
        auto* screen = new QuestsScreen({.holders = wheelHolders(), .links = links});
        showPage(screen);
        return screen;
    }
    // The desktop frame on a fresh router, showing its "/quests" branch.
    QuestsScreen* openInFrame()
    {
        // The view was created by the router, so it goes before the router does.
        view.reset();
        router.reset();
        RouterConfig config;
        config.initialLocation = RoutePaths::quests;
        ShellRoute shell;
        for (const NavigationItem& item : NavigationItems::getNavigationItems()) {
            // The other branches get empty pages: the frame needs their tabs, not their content.
            PageBuilder page = [](const RouteState&) -> QWidget* { return new QWidget; };
            if (item.path == RoutePaths::quests)
                page = [this](const RouteState&) -> QWidget* { return new QuestsScreen({.holders = wheelHolders(), .links = links}); };
            shell.branches.push_back(PageRoute{item.path, page});
        }
        shell.builder = [this](NavigationShell& s) -> QWidget* {
            RootScreen::Deps deps;
            deps.panes = panes;
            deps.popups = popupHost;
            return new RootScreen(s, deps);
        };
        config.routes = {shell};
        config.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(config), &NavigatorKey::root());
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        // Null if the tree holds no quests page; the caller asserts on the result.
        for (QWidget* w : view->findChildren<QWidget*>())
            if (auto* screen = dynamic_cast<QuestsScreen*>(w))
                return screen;
        return nullptr;
    }
    // The shown texts under root, sorted.
    QStringList textsOf(const QWidget* root) const
    {
        QStringList out;
        for (TextApp* t : widgetsOf<TextApp>(root))
            if (t->isVisibleTo(view.get()))
                out << t->text();
        // Sorted so that a comparison does not depend on the order of the widgets in the tree.
        out.sort();
        return out;
    }
};

TEST_F(QuestsScreenTest, TheSeriesBarAndItsRewardFollowTheCount)
{
    answerItems();
    struct Row {
        std::optional<int> days; // none: no quests information
        bool shown;
        bool claim;
    };
    // The reward can be claimed at exactly 7 days: the bar shows 6 and 8 as well, but without the
    // button.
    for (const Row& row : std::vector<Row>{{6, true, false}, {7, true, true}, {8, true, false}}) {
        SCOPED_TRACE(*row.days);
        loadQuestsInfo({.days = *row.days});
        QuestsScreen* screen = openScreen();
        EXPECT_EQ(shown(screen->series()), row.shown);
        EXPECT_EQ(screen->series()->days()->count(), *row.days);
        EXPECT_EQ(shown(screen->series()->claimButton()), row.claim);
    }
}

TEST_F(QuestsScreenTest, TheSeriesRewardTakenAfterAShareOnlyResetsTheLocalCount)
{
    answerItems();
    loadQuestsInfo({.days = 7});
    QuestsScreen* screen = openScreen();
    ASSERT_TRUE(shown(screen->series()->claimButton()));
    // Emptied before the first click, so every request looked at in the end was caused by taking
    // the reward.
    backend.clearRequests();

    screen->series()->claimButton()->click();
    settle();
    auto* prize = dynamic_cast<QuestsWinPopup*>(topPopup());
    ASSERT_NE(prize, nullptr);
    const QList<ButtonMain*> buttons = widgetsOf<ButtonMain>(prize);
    ASSERT_EQ(buttons.size(), 1);
    buttons[0]->click(); // SHARE
    settle();
    auto* targets = dynamic_cast<DesktopSelectShareSourcePopup*>(topPopup());
    ASSERT_NE(targets, nullptr);
    targets->choose(0);
    // The pending sleep is the five-second wait of the share check. Advancing the clock before it
    // exists would leave the check in processing.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
    settle();
    auto* check = dynamic_cast<ShareVerificationPopup*>(view->findChild<QWidget*>("share_verification_popup"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 7) << "not taken before the share is checked";
    clock.advanceMs(5000);
    ASSERT_EQ(check->mode(), ShareVerificationPopup::Mode::success);
    // Closes the check and, through it, the prize popup. The count drops to 0 in this step, not
    // when the check turns to success.
    check->finish();
    settle();
    EXPECT_EQ(topPopup(), nullptr);
    EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 0);
    EXPECT_FALSE(shown(screen->series()->claimButton()));

    // The local change starts a subscription reload, which keeps the local count (the backend
    // still says 7). Nothing else goes to the backend: no claim for the reward.
    ASSERT_TRUE(waitUntil([&] {
        return !backend.requests().isEmpty() && subscription->state().status == SubscriptionInfoStatus::loaded;
    }));
    settle();
    EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 0);
    for (const FakeRequest& r : backend.requests())
        EXPECT_TRUE(r.method == "GET" && r.path.startsWith("/subscription/")) << r.method.toStdString() << " " << r.path.toStdString();
}

TEST_F(QuestsScreenTest, WithoutQuestsInformationEveryChallengeIsCompletedAndTheSeriesHidden)
{
    // The subscription is deliberately not loaded with quests information here, which is the case
    // under test.
    answerItems();
    QuestsScreen* screen = openScreen();
    EXPECT_FALSE(shown(screen->series()));
    for (QuestChallenge c : {QuestChallenge::feedback, QuestChallenge::share, QuestChallenge::likes, QuestChallenge::subscribeTg,
                             QuestChallenge::rateGoogleMaps, QuestChallenge::rateYandexMaps}) {
        QuestsSection* section = screen->section(c);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->badgeText(), "Completed");
        // A completed section may have no action widget or a hidden one; both pass.
        EXPECT_FALSE(section->action() && shown(section->action()));
    }
}

TEST_F(QuestsScreenTest, ALinkChallengeOpensItsPageAndClaimsOneSecondLaterWhileTheScreenLasts)
{
    answerItems();
    loadQuestsInfo({});
    struct Row {
        const char* name;
        // Whether the page is destroyed after 999 ms of the pause, one millisecond before the
        // claim is due.
        bool leave;
        int claimStatus;
        bool completed;
        int claimsSent;
    };
    const std::vector<Row> rows{
        {"stays", false, 200, true, 1},
        {"claim refused", false, 500, false, 1},
        {"left within the pause", true, 200, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Makes the likes challenge available again, since the first row completes it in the
        // shared subscription state.
        loadQuestsInfo({});
        backend.on("POST", "/quests/claim/*/*", FakeAnswer::json("{}", row.claimStatus));
        backend.clearRequests();
        launcher->launched.clear();
        // A guarded pointer, because one row destroys the page and then checks that it is gone.
        QPointer<QuestsScreen> screen = openScreen();
        auto* button = dynamic_cast<ButtonMain*>(screen->section(QuestChallenge::likes)->action());
        ASSERT_NE(button, nullptr);
        button->click();
        // Both conditions matter: the launch shows that the link was opened, the pending sleep
        // that the pause before the claim has begun.
        ASSERT_TRUE(waitUntil([&] { return launcher->launched.size() == 1 && clock.pendingSleeps() == 1; }));
        EXPECT_EQ(launcher->launched[0].toString(), QuestsScreen::linkOf(QuestChallenge::likes));
        // One millisecond short of the second: no claim may have gone out yet, even after queued
        // work has run.
        clock.advanceMs(999);
        runQueuedWork();
        EXPECT_TRUE(claims().isEmpty());
        if (row.leave) {
            // Replaces the router and with it the page, so the pause runs out with no page left.
            resetRouter();
            settle();
            ASSERT_TRUE(screen.isNull());
        }
        // Completes the 1000 ms in every row, also after the page has gone, where the claim must
        // stay unsent.
        clock.advanceMs(1);
        if (row.claimsSent)
            ASSERT_TRUE(waitUntil([&] {
                // An accepted claim is visible in the subscription, a refused one in the section's
                // failed mark, so each outcome needs its own condition.
                return row.completed ? !subscription->state().questsInfo->isLikeAvailable : screen->section(QuestChallenge::likes)->isFailed();
            }));
        // In the row without a claim there is no event to wait for; running queued work gives a
        // stray request its chance to appear.
        runQueuedWork();
        EXPECT_EQ(claims().size(), row.claimsSent);
        if (row.claimsSent)
            EXPECT_TRUE(claims()[0].path.endsWith("/likes"));
        EXPECT_EQ(!subscription->state().questsInfo->isLikeAvailable, row.completed);
        // Null in the row that left the page, where there is no section to look at.
        if (screen) {
            EXPECT_EQ(screen->section(QuestChallenge::likes)->badgeText(), row.completed ? "Completed" : "Available");
            EXPECT_EQ(screen->section(QuestChallenge::likes)->isFailed(), !row.completed);
        }
    }
}

// In the desktop frame "/quests" is a branch whose page lives on when it is left: a link
// challenge's claim still pending is dropped whichever way the user leaves within the pause.
TEST_F(QuestsScreenTest, LeavingTheFramesQuestsBranchWithinThePauseSendsNoClaim)
{
    answerItems();
    // The ways out of the branch, with staying as the control case that proves the claim is sent
    // otherwise.
    enum class Road { stay, closeControl, tabPress };
    struct Row {
        const char* name;
        Road road;
        int claimsSent;
    };
    const std::vector<Row> rows{
        {"stays", Road::stay, 1},
        {"the close control", Road::closeControl, 0},
        {"a tab press", Road::tabPress, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loadQuestsInfo({});
        backend.on("POST", "/quests/claim/*/*", FakeAnswer::json("{}"));
        backend.clearRequests();
        launcher->launched.clear();
        QPointer<QuestsScreen> screen = openInFrame();
        ASSERT_FALSE(screen.isNull());
        auto* button = dynamic_cast<ButtonMain*>(screen->section(QuestChallenge::likes)->action());
        ASSERT_NE(button, nullptr);
        // A real mouse event, unlike click(), goes through the widget as laid out in the shown
        // frame.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return launcher->launched.size() == 1 && clock.pendingSleeps() >= 1; }));
        // Half of the one-second pause; the other half follows after the user has left, so the
        // claim would fall due on a hidden page.
        clock.advanceMs(500);
        runQueuedWork();
        switch (row.road) {
        case Road::stay:
            break;
        case Road::closeControl:
            ASSERT_NE(screen->header()->closeButton(), nullptr);
            QTest::mouseClick(screen->header()->closeButton(), Qt::LeftButton);
            break;
        case Road::tabPress: {
            // The first tab of the frame, standing for a move to any other branch.
            QWidget* homeTab = view->findChild<QWidget*>(QStringLiteral("tab_0"));
            ASSERT_NE(homeTab, nullptr);
            QTest::mouseClick(homeTab, Qt::LeftButton);
            break;
        }
        }
        settle();
        ASSERT_FALSE(screen.isNull()) << "the branch keeps its page";
        // Only staying keeps the page visible. The other two roads hide it without deleting it, so
        // its destruction cannot be what cancels the claim.
        EXPECT_EQ(screen->isVisibleTo(view.get()), row.road == Road::stay);
        clock.advanceMs(500);
        if (row.claimsSent)
            ASSERT_TRUE(waitUntil([&] { return !subscription->state().questsInfo->isLikeAvailable; }));
        settle();
        EXPECT_EQ(claims().size(), row.claimsSent);
        // With no claim sent the challenge must remain available, so the user can still take it
        // later.
        EXPECT_EQ(!subscription->state().questsInfo->isLikeAvailable, row.claimsSent == 1);
    }
}

TEST_F(QuestsScreenTest, TheCloseControlIsGoneWhileTheWheelSpins)
{
    answerItems();
    loadQuestsInfo({});
    QuestsScreen* screen = openScreen();
    IconButtonApp* close = screen->header()->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(shown(close));
    // Set directly on the holder, so no roll or wheel animation is needed to reach this state.
    quests->setIsSpinning(true);
    EXPECT_FALSE(shown(close));
    quests->setIsSpinning(false);
    EXPECT_TRUE(shown(close));
}

TEST_F(QuestsScreenTest, TheReviewIsClaimedWhenTheRatingIsSentAndNotWhenThePromptIsClosed)
{
    answerItems();
    backend.on("POST", "/quests/claim/*/*", FakeAnswer::json("{}"));
    // Declared outside the loop because the screen's popup builder captures it by reference and
    // fills it when the prompt opens.
    std::function<void()> send;
    for (bool sends : {false, true}) {
        SCOPED_TRACE(sends);
        loadQuestsInfo({});
        backend.clearRequests();
        resetRouter();
        // The rating prompt stands in as a popup that hands out its before-send action.
        auto* screen = new QuestsScreen({.holders = wheelHolders(), .links = links, .ratingPopup = [&](std::function<void()> beforeSend) -> QWidget* {
                                             // Kept instead of being called, so the test decides
                                             // whether the rating is sent before the prompt
                                             // closes.
                                             send = std::move(beforeSend);
                                             auto* popup = new QWidget;
                                             popup->setObjectName("rating_stand_in_popup");
                                             return popup;
                                         }});
        showPage(screen);
        dynamic_cast<ButtonMain*>(screen->section(QuestChallenge::feedback)->action())->click();
        settle();
        ASSERT_TRUE(send);
        if (sends)
            send();
        // The prompt is closed in both rounds; the call to send() is the one difference between
        // them, so closing alone cannot be what claims.
        router->pop();
        settle();
        if (sends)
            ASSERT_TRUE(waitUntil([&] { return !subscription->state().questsInfo->isFeedbackAvailable; }));
        runQueuedWork();
        ASSERT_EQ(claims().size(), sends ? 1 : 0);
        if (sends)
            EXPECT_TRUE(claims()[0].path.endsWith("/feedback"));
        // Without this the next round could pass its check on an action left over from the
        // previous prompt.
        send = nullptr;
    }
}

// ---- prize popup and share check ----------------------------------------------------------

TEST_F(QuestsScreenTest, ThePrizePopupSaysWhatEachKindWins)
{
    struct Row {
        QuestsItemType kind;
        QStringList texts;
        // Whether the prize has to be shared first: its button then opens the share targets
        // instead of closing the popup.
        bool share;
    };
    const std::vector<Row> rows{
        {QuestsItemType::discount, {"Congratulations!\nYou Win", "DISCOUNT", "10%", "Activate Within 24 Hours", "CONTINUE"}, false},
        {QuestsItemType::extension, {"Claim your prize!", "SUBSCRIPTION", "1 day", "Just send the link to a friend and it's yours!", "SHARE"}, true},
        {QuestsItemType::nothing, {"Next time you'll get lucky!", "TRY YOUR LUCK", "Tomorrow", "CONTINUE"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(questsItemTypeText(row.kind).toStdString());
        resetRouter();
        int closed = 0;
        // The nothing kind is given "SUBSCRIPTION" and "1 day" too, yet must show "TRY YOUR LUCK"
        // and "Tomorrow": that kind ignores the title and value passed in.
        const QString title = row.kind == QuestsItemType::discount ? "DISCOUNT" : "SUBSCRIPTION";
        const QString value = row.kind == QuestsItemType::discount ? "10%" : "1 day";
        // Detached so that the test can go on and work with the popup while it is open.
        runDetached(QuestsWinPopup::open({.kind = row.kind, .title = title, .value = value, .closeAction = [&] { ++closed; }, .popups = popupHost, .share = sharing, .clock = &clock}));
        settle();
        QWidget* popup = topPopup();
        ASSERT_NE(popup, nullptr);
        QStringList expected = row.texts;
        // textsOf() returns its list sorted, so the expected texts have to be in the same order.
        expected.sort();
        EXPECT_EQ(textsOf(popup), expected);
        QList<ButtonMain*> buttons = widgetsOf<ButtonMain>(popup);
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->shownText(), row.share ? "SHARE" : "CONTINUE");
        if (row.share) {
            buttons[0]->click();
            settle();
            ASSERT_NE(topPopup(), popup);
            router->pop(); // the share-target popup closed without a choice
            settle();
            // Giving up the choice of a target brings back the same prize popup, with its close
            // action not yet run.
            EXPECT_EQ(topPopup(), popup);
            EXPECT_EQ(closed, 0);
            // Escape leaves it, like CONTINUE: the close action runs once.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The key is sent two levels above the popup's content, not to the content widget
            // itself.
            QApplication::sendEvent(popup->parentWidget()->parentWidget(), &escape);
        } else {
            buttons[0]->click();
            // A second press while the popup is closing must not run the close action again; the
            // count below has to be 1.
            buttons[0]->click();
        }
        settle();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(topPopup(), nullptr);
    }
}

TEST_F(QuestsScreenTest, TheShareCheckTakesTheShareThatOpenedItAndAskedAgainWaitsFiveSecondsMore)
{
    struct Row {
        bool shared;
        // State of the check after its first five seconds, decided by the shared flag it was built
        // with.
        ShareVerificationPopup::Mode first;
    };
    for (const Row& row : std::vector<Row>{{true, ShareVerificationPopup::Mode::success}, {false, ShareVerificationPopup::Mode::error}}) {
        SCOPED_TRACE(row.shared);
        resetRouter();
        int closed = 0;
        runDetached(QuestsWinPopup::open({.kind = QuestsItemType::extension, .closeAction = [&] { ++closed; }, .popups = popupHost, .share = sharing, .clock = &clock}));
        settle();
        auto* prize = dynamic_cast<QuestsWinPopup*>(topPopup());
        ASSERT_NE(prize, nullptr);
        // Built directly rather than through the share button, so the outcome of the first share
        // can be chosen. Its callback completes the prize popup below it, and the guarded pointer
        // allows for the check being deleted on closing.
        QPointer<ShareVerificationPopup> check = new ShareVerificationPopup(row.shared, [prize] { prize->complete(); }, sharing, clock);
        openPopup(check, {.isDismissible = false, .isFullScreen = true});
        EXPECT_EQ(check->mode(), ShareVerificationPopup::Mode::processing);
        // The boundary is tested from both sides: still processing at 4999 ms, decided at 5000.
        clock.advanceMs(4999);
        EXPECT_EQ(check->mode(), ShareVerificationPopup::Mode::processing);
        clock.advanceMs(1);
        EXPECT_EQ(check->mode(), row.first);
        if (row.first == ShareVerificationPopup::Mode::error) {
            // Returns the check to processing and puts the share targets on top of it.
            check->shareAgain();
            settle();
            EXPECT_EQ(check->mode(), ShareVerificationPopup::Mode::processing);
            auto* targets = dynamic_cast<DesktopSelectShareSourcePopup*>(topPopup());
            ASSERT_NE(targets, nullptr);
            // Time spent choosing is not part of the wait. The next five seconds start after the
            // choice, so the check is still processing 3000 + 4999 ms after asking again.
            clock.advanceMs(3000); // the user takes a while to choose
            targets->choose(0);
            // The new wait has to be pending before the clock moves, or the 4999 ms below would
            // not count towards it.
            ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
            settle();
            clock.advanceMs(4999);
            EXPECT_EQ(check->mode(), ShareVerificationPopup::Mode::processing);
            clock.advanceMs(1);
            // The check was built with a failed share, so this success has to come from the second
            // one.
            EXPECT_EQ(check->mode(), ShareVerificationPopup::Mode::success);
        }
        check->finish();
        settle();
        // A closed check may have been deleted already or may just be hidden; either is accepted.
        EXPECT_TRUE(check.isNull() || !shown(check));
        // Finishing the check completes the prize popup, whose close action runs once, also after
        // a second share.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(topPopup(), nullptr) << "the check, then the prize popup, closed";
    }
}

// ---- award page ---------------------------------------------------------------------------

TEST_F(QuestsScreenTest, TheLinksPopupRefusesShortTextsShowsFailuresAndForgetsOldErrors)
{
    answerItems();
    auto* page = new AboutZantoAwardInfoScreen(quests, popupHost);
    showPage(page);
    page->sendLinksButton()->click();
    settle();
    auto* popup = dynamic_cast<SendBlogLinksPopup*>(topPopup());
    ASSERT_NE(popup, nullptr);

    // The field is still empty, so the length check refuses it. Running send() as a task means its
    // result is in place when the next line reads it.
    runTask(popup->send());
    EXPECT_EQ(popup->field()->errorText() ? popup->field()->errorText()->text() : QString(), "The message must be at least 15 characters long.");
    EXPECT_FALSE(popup->isSent());

    backend.on("POST", kContacts + "/src-1/conversations/42/messages", FakeAnswer::json("{}", 500));
    // Long enough at 27 characters, so the send reaches the help desk and fails there instead of
    // at the length check.
    popup->controller()->setText("https://blog.example/post/1");
    runTask(popup->send());
    EXPECT_EQ(popup->field()->errorText()->text(), "The links could not be sent. Please try again.");
    EXPECT_FALSE(popup->isSent());

    // The same text is sent again without being typed anew; a failed send must not block the next
    // one.
    backend.on("POST", kContacts + "/src-1/conversations/42/messages", FakeAnswer::json("{}"));
    runTask(popup->send());
    EXPECT_TRUE(popup->isSent());
    EXPECT_EQ(popup->title()->text(), "Links successfully sent!");
    EXPECT_FALSE(shown(popup->field()));
    EXPECT_EQ(popup->button()->shownText(), "CONTINUE");
    // After success the same button closes the popup instead of sending.
    popup->button()->click();
    settle();
    EXPECT_EQ(topPopup(), nullptr);

    // An error left from an earlier visit is gone once the popup has shown.
    runTask(quests->sendBlogLinks("short"));
    // Confirms that an old error really exists; otherwise the check of its removal would prove
    // nothing.
    ASSERT_TRUE(quests->state().isBlogLinksError);
    page->sendLinksButton()->click();
    settle();
    // The error is cleared some time after the popup opens, not in the click itself, so it has to
    // be waited for.
    ASSERT_TRUE(waitUntil([&] { return !quests->state().isBlogLinksError; }));
    popup = dynamic_cast<SendBlogLinksPopup*>(topPopup());
    ASSERT_NE(popup, nullptr);
    // No error widget, a hidden one and one with empty text all count as no error shown.
    EXPECT_TRUE(!popup->field()->errorText() || popup->field()->errorText()->isHidden() || popup->field()->errorText()->text().isEmpty());
}

} // namespace

namespace {
// While the check runs, its progress loader turns inside the sphere the figure holds (a loader
// of its own fixed size stood beside it, its arc lost on the red dress).
TEST_F(QuestsScreenTest, TheVerificationLoaderTurnsInsideTheSphere)
{
    // The failed share plays no part: the clock is never advanced, so the check stays in
    // processing, the state with the loader.
    auto* check = new ShareVerificationPopup(false, [] {}, sharing, clock);
    openPopup(check, {.isDismissible = false, .isFullScreen = true});
    settle();
    CircularProgressLoader* loader = nullptr;
    GirlWithSphere* girl = nullptr;
    for (QWidget* w : check->findChildren<QWidget*>()) {
        // Keeps the first match of each type and ignores later ones.
        loader = loader ? loader : dynamic_cast<CircularProgressLoader*>(w);
        girl = girl ? girl : dynamic_cast<GirlWithSphere*>(w);
    }
    ASSERT_TRUE(loader && girl);
    EXPECT_TRUE(loader->isVisible());
    // Compares with the sphere's rectangle at the figure's current size, rounded to whole pixels
    // as widget geometry is.
    EXPECT_EQ(loader->geometry(), GirlWithSphere::childRect(QSizeF(girl->size()), 0).toRect());
    // Geometry is relative to the parent, so the rectangles above describe the same place only if
    // the loader is a direct child of the figure.
    EXPECT_EQ(loader->parentWidget(), girl);
}
} // namespace
