// The desktop frame on a real router: its tabs, its header during sign-in, its title-bar buttons
// and the kill-switch listener.

#include "presentation/screens/root/root_screen.h"
#include "presentation/screens/settings/settings_items.h"
#include "presentation/screens/shared/title_bar.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/style/kit_colors.h"

#include "core/config/routing/route_paths.h"
#include "core/config/window/window_controller.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"

#include "async_test.h"
#include "fake_popup_host.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "state_only_vpn.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records window calls as text, in order, so a test can compare a whole sequence; setUp,
// setPreventClose and destroy leave no trace in `calls`. `focused` is set by the test and decides
// whether the kill-switch listener sends a notification.
class FakeRootWindow : public WindowController {
public:
    bool focused = false;
    QStringList calls;
    void setUp(QSize, const QString&) override {}
    void show() override { calls << "show"; }
    void focus() override { calls << "focus"; }
    void hide() override { calls << "hide"; }
    void minimize() override { calls << "minimize"; }
    bool isFocused() const override { return focused; }
    void setSkipTaskbar(bool skip) override { calls << QStringLiteral("skipTaskbar %1").arg(skip); }
    void setPreventClose(bool) override {}
    bool isPreventClose() const override { return true; }
    void destroy() override {}
};

// Creates the holders up front but no frame. Each test calls showFrame once its own state is
// ready, since the screen gets its dependencies as it is built.
struct RootScreenTest : KitTest {
    LogCapture logs;
    std::shared_ptr<StateOnlyVpnCubit> vpn = makeCubit<StateOnlyVpnCubit>(logs.log);
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    std::shared_ptr<FakeRootWindow> window = std::make_shared<FakeRootWindow>();
    std::shared_ptr<FakePopupHost> popups = std::make_shared<FakePopupHost>();
    QStringList notifications;
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> view;

    void SetUp() override
    {
        KitTest::SetUp();
    }
    void TearDown() override
    {
        // The popup is closed and the queued work run while the frame still exists; then the view
        // goes before the router that made it.
        popups->close();
        runQueuedWork();
        view.reset();
        router.reset();
        sl.reset();
        KitTest::TearDown();
    }

    // Called each time a frame is built, so a holder replaced before showFrame reaches the new
    // screen. Title and body are joined with a bar to give one string per notification.
    RootScreen::Deps deps()
    {
        RootScreen::Deps d;
        d.panes = panes;
        d.vpn = vpn;
        d.window = window;
        d.popups = popups;
        d.notify = [this](const QString& title, const QString& body) { notifications << title + QLatin1Char('|') + body; };
        return d;
    }

    // The frame around one plain page per branch, shown at `start`.
    RootScreen* showFrame(const QString& start = RoutePaths::home)
    {
        RouterConfig c;
        c.initialLocation = start;
        ShellRoute shell;
        // The branches follow the order of the navigation items. Each page has one focusable
        // button, which the keyboard test uses to put the focus on page content.
        for (const NavigationItem& item : NavigationItems::getNavigationItems())
            shell.branches.push_back(PageRoute{item.path, [](const RouteState&) {
                // A page with one control of its own.
                auto* page = new QWidget;
                (new QPushButton(QStringLiteral("page control"), page))->setFocusPolicy(Qt::StrongFocus);
                return page;
            }});
        shell.builder = [this](NavigationShell& s) -> QWidget* { return new RootScreen(s, deps()); };
        // The shell is the sole route, so the sign-in page is also a branch of it and is shown
        // inside the frame.
        c.routes = {shell};
        router = std::make_unique<Router>(c);
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view->findChild<RootScreen*>();
    }
};

// The listener reacts to the change from false to true and not to the value. In the row false ->
// true -> false -> true there are two rises, hence two toasts and two popups; a value already true
// when the frame appears is no rise, hence none.
TEST_F(RootScreenTest, TheKillSwitchListenerNotifiesOnlyAnUnfocusedWindowAndAlwaysOpensThePopup)
{
    struct Row {
        const char* name;
        bool focused;
        bool blockedAtFirstShow;
        std::vector<bool> blocked; // isTrafficBlocked of each later emit
        int toasts;
        int popups;
    };
    const Row rows[] = {
        {"unfocused, false -> true", false, false, {true}, 1, 1},
        {"focused, false -> true", true, false, {true}, 0, 1},
        {"true stays true over other changes", false, false, {true, true, true}, 1, 1},
        {"false -> true -> false -> true", false, false, {true, false, true}, 2, 2},
        {"already true at first show", false, true, {true, true}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new holder for each row starts with the flag down, and it has to exist before
        // showFrame hands it to the screen.
        vpn = makeCubit<StateOnlyVpnCubit>(logs.log);
        notifications.clear();
        popups->opened.clear();
        window->focused = row.focused;
        if (row.blockedAtFirstShow)
            vpn->setIsTrafficBlocked(true);
        ASSERT_NE(showFrame(), nullptr);
        for (size_t i = 0; i < row.blocked.size(); ++i) {
            vpn->setIsTrafficBlocked(row.blocked[i]);
            // The value alternates (true, false, true), so the state changes again even where the
            // blocked flag stays the same, and the listener gets new states it has to ignore.
            vpn->setNeedReconnect(i % 2 == 0); // another field changes with it
        }
        runQueuedWork();
        EXPECT_EQ(notifications.size(), row.toasts);
        if (!notifications.isEmpty())
            EXPECT_EQ(notifications.first(),
                      "VPN connection lost|Your secure connection has been interrupted. Your internet traffic has been blocked.");
        EXPECT_EQ(popups->opened.size(), row.popups);
        if (!popups->opened.isEmpty())
            EXPECT_EQ(popups->opened.first(), "kill_switch_popup");
        // Ends the row as TearDown does, so the next one starts without an open popup or an old
        // frame that still listens to the previous holder.
        popups->close();
        runQueuedWork();
        view.reset();
        router.reset();
    }
}

// A press does two things: it resets the three side panes with one emit each, and it moves the
// router. Pressing the selected tab again does both as well, which brings the user back from a
// second page of the branch.
TEST_F(RootScreenTest, ATabPressResetsEveryPaneAndThePressedBranchReturnsToItsFirstPage)
{
    RootScreen* root = showFrame();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->tabs().size(), 4u);
    // Counts emits from here on. The exact 3 after the first press shows that subscribing doesn't
    // deliver the current state.
    int emits = 0;
    listen(panes.get(), root, [&](const AdaptiveScreenState&) { ++emits; });

    // Another tab: its branch, and three resets.
    QTest::mouseClick(root->tabs()[1], Qt::LeftButton);
    EXPECT_EQ(router->location(), RoutePaths::exceptions);
    EXPECT_EQ(emits, 3);
    ASSERT_TRUE(panes->state().homeScreenWidget && panes->state().settingsScreenWidget && panes->state().subscriptionScreenWidget);
    EXPECT_EQ(panes->state().subscriptionScreenWidget->kind, PaneKind::aboutUsBlock);

    // The same tab again, with a second page on its branch: back to the first page, three more
    // resets though nothing changed.
    runDetached(router->push(RoutePaths::exceptions + QStringLiteral("?page=2")));
    ASSERT_EQ(router->location(), RoutePaths::exceptions + QStringLiteral("?page=2"));
    QTest::mouseClick(root->tabs()[1], Qt::LeftButton);
    EXPECT_EQ(router->location(), RoutePaths::exceptions);
    EXPECT_EQ(emits, 6);

    // Selected: the colour style; the title in its own case with one blank.
    EXPECT_EQ(root->tabs()[1]->colors().fill, buttonColors(ButtonStyleType::color, false, CurrentTheme::data()).fill);
    EXPECT_EQ(root->tabs()[0]->shownText(), "Home ");
}

TEST_F(RootScreenTest, EnterAndSpaceOpenTheFocusedTabAndOnlyTheSelectedTabLooksSelected)
{
    RootScreen* root = showFrame();
    ASSERT_NE(root, nullptr);
    // A widget holds the keyboard focus just while its window is active, so hasFocus and
    // focusWidget depend on this.
    QApplication::setActiveWindow(view.get());
    const auto& tabs = root->tabs();
    const ButtonColors selected = buttonColors(ButtonStyleType::color, false, CurrentTheme::data());
    const ButtonColors unselected = buttonColors(ButtonStyleType::transparent, false, CurrentTheme::data());

    struct Step {
        size_t focus;
        Qt::Key key;
        QString location;
    };
    // Each step focuses a tab that isn't the selected one, starting from Home: 1, 2, 3, then 0.
    // The location therefore has to change for the key to count as working. Key_Return is the main
    // key and Key_Enter the one on the keypad.
    for (const Step& step : {Step{1, Qt::Key_Return, RoutePaths::exceptions}, Step{2, Qt::Key_Space, RoutePaths::settings},
                             Step{3, Qt::Key_Enter, RoutePaths::subscriptionDesktop}, Step{0, Qt::Key_Space, RoutePaths::home}}) {
        SCOPED_TRACE(step.location.toStdString());
        tabs[step.focus]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs[step.focus], step.key);
        EXPECT_EQ(router->location(), step.location);
    }

    // A click that selects another tab takes the keyboard focus off Home, whose ring would stay
    // drawn beside the tab now selected: no control of the header holds the focus.
    tabs[0]->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(tabs[2], Qt::LeftButton);
    ASSERT_EQ(router->location(), RoutePaths::settings);
    EXPECT_FALSE(tabs[0]->hasFocus());
    EXPECT_FALSE(root->header()->isAncestorOf(QApplication::focusWidget()));
    // The same with the focus on a control of the page left: the pages would hand it to the next
    // page's first control, which would show a focus nobody gave it. Tab goes on from there.
    QPushButton* pageControl = nullptr;
    // Takes the last visible push button in the view; isVisible leaves out the buttons of pages
    // that aren't shown.
    for (QPushButton* b : view->findChildren<QPushButton*>())
        if (b->isVisible())
            pageControl = b;
    ASSERT_NE(pageControl, nullptr);
    pageControl->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(tabs[3], Qt::LeftButton);
    ASSERT_EQ(router->location(), RoutePaths::subscriptionDesktop);
    // The cast gives null when the focus is on something other than a push button. The Tab key is
    // then sent to that widget, and it has to lead to a visible button.
    EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
    EXPECT_FALSE(root->header()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
    EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << "the control of the page now shown";
    QTest::mouseClick(tabs[2], Qt::LeftButton);
    ASSERT_EQ(router->location(), RoutePaths::settings);
    // The focus shows as a ring of its own, never as the fill of a selected tab.
    tabs[0]->setFocus(Qt::TabFocusReason);
    // Tab 2 is selected and tab 0 has the focus, so tab 0 is the one that would show the selected
    // fill if focus and selection were mixed up.
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        const ButtonColors c = tabs[i]->colors();
        EXPECT_EQ(c.fill, i == 2 ? selected.fill : unselected.fill);
        EXPECT_EQ(c.text, i == 2 ? selected.text : unselected.text);
    }
    // Two sample points: the middle of the top edge one pixel down, where the ring is drawn, and
    // four pixels in from the left at half height. On a tab of 100 by 40 pixels these are (50, 1)
    // and (4, 20).
    const QImage focused = tabs[0]->grab().toImage();
    EXPECT_EQ(focused.pixelColor(focused.width() / 2, 1), CurrentTheme::data().hintColor) << "the ring";
    const QImage plain = tabs[1]->grab().toImage();
    EXPECT_EQ(focused.pixelColor(4, focused.height() / 2), plain.pixelColor(4, plain.height() / 2)) << "inside the ring, the look of a tab without focus";
}

// The quests entry isn't among tabs(), so the test looks at both sides: the entry takes the
// selected fill while no tab has it, and going Home takes it from the entry again.
TEST_F(RootScreenTest, TheQuestsEntryOpensTheQuestsBranchAndIsSelectedWhileItShows)
{
    RootScreen* root = showFrame();
    ASSERT_NE(root, nullptr);
    ButtonMain* entry = root->questsEntry();
    ASSERT_NE(entry, nullptr);
    const QColor selected = buttonColors(ButtonStyleType::color, false, CurrentTheme::data()).fill;
    EXPECT_NE(entry->colors().fill, selected);
    int emits = 0;
    listen(panes.get(), root, [&](const AdaptiveScreenState&) { ++emits; });

    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(router->location(), RoutePaths::quests);
    EXPECT_EQ(emits, 3) << "the side panes are reset as by a tab";
    EXPECT_EQ(entry->colors().fill, selected);
    for (ButtonMain* tab : root->tabs())
        EXPECT_NE(tab->colors().fill, selected) << tab->objectName().toStdString();

    QTest::mouseClick(root->tabs()[0], Qt::LeftButton);
    EXPECT_EQ(router->location(), RoutePaths::home);
    EXPECT_NE(entry->colors().fill, selected);
}

TEST_F(RootScreenTest, TheSettingsTabCarriesTheSmallUnreadBadgeHighlightedWhileSelected)
{
    RootScreen* root = showFrame();
    ASSERT_NE(root, nullptr);
    for (int tab : {0, 1, 3})
        EXPECT_EQ(root->tabBadge(tab), nullptr);
    // dynamic_cast gives null for another badge type, so the assert below also checks the type.
    // The badge is fetched anew after each click, without relying on the same widget staying in
    // place.
    auto* badge = dynamic_cast<UnreadMessagedBadge*>(root->tabBadge(2));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isSmall());
    EXPECT_FALSE(badge->isHighlighted());
    QTest::mouseClick(root->tabs()[2], Qt::LeftButton);
    badge = dynamic_cast<UnreadMessagedBadge*>(root->tabBadge(2));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isHighlighted());
    QTest::mouseClick(root->tabs()[0], Qt::LeftButton);
    EXPECT_FALSE(dynamic_cast<UnreadMessagedBadge*>(root->tabBadge(2))->isHighlighted());
}

TEST_F(RootScreenTest, DuringSignInTheHeaderIgnoresClicksAndTabWhileTheTitleBarButtonsWork)
{
    RootScreen* root = showFrame(RoutePaths::auth);
    ASSERT_NE(root, nullptr);
    // What a click on a tab would reach: the window's hit test skips a header that takes no
    // pointer input.
    auto reachesTab = [&](int i) {
        QWidget* tab = root->tabs()[size_t(i)];
        // childAt expects coordinates of the view, hence the mapping of the tab's centre. A hit on
        // a child of the tab counts as reaching the tab.
        QWidget* hit = view->childAt(tab->mapTo(view.get(), tab->rect().center()));
        return hit && (hit == tab || tab->isAncestorOf(hit));
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(reachesTab(i)) << i;

    // Nor does the keyboard reach them: no Tab stops.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(root->tabs()[size_t(i)]->focusPolicy() & Qt::TabFocus) << i;
    EXPECT_FALSE(root->questsEntry()->focusPolicy() & Qt::TabFocus);

    QTest::mouseClick(root->titleBar()->minimizeButton(), Qt::LeftButton);
    QTest::mouseClick(root->titleBar()->closeButton(), Qt::LeftButton);
    // The close button makes two calls in this order: out of the taskbar, then hidden.
    EXPECT_EQ(window->calls, (QStringList{"minimize", "skipTaskbar 1", "hide"}));

    // Outside sign-in the tabs take clicks and Tab again.
    router->go(RoutePaths::settings);
    // The same `root` is used after the move, so this also shows that the frame survives leaving
    // the sign-in page and updates its header in place.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(reachesTab(i)) << i;
        EXPECT_TRUE(root->tabs()[size_t(i)]->focusPolicy() & Qt::TabFocus) << i;
    }
    EXPECT_TRUE(root->questsEntry()->focusPolicy() & Qt::TabFocus);
}

} // namespace
