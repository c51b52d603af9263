/*
 * Checks which widget stands in the right half of an adaptive screen, and where the keyboard focus
 * goes when that widget changes. The router's location and the element given to the container
 * decide the first pane; calls on the shared cubit then put another pane in its place or bring
 * back the one at rest. Panes come from builders registered by kind, and the focus tests register
 * builders of their own that make buttons. The router is sent to a location before a container is
 * made, since the container takes its pane from there.
 */
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/side_panes/side_pane_registry.h"

#include "core/config/focus/focus_service.h"
#include "core/config/focus/focusable.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

#include "kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class AdaptiveScreenTest : public KitTest {
protected:
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    // The router is given the address of this key, so the key is declared first and is destroyed
    // after the router and its view.
    NavigatorKey key;
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> routerView;
    // Counts the calls of the builders that SetUp registers. A builder that a test registers
    // itself does not add to it.
    int builds = 0;

    void SetUp() override
    {
        KitTest::SetUp();
        RouterConfig config;
        config.initialLocation = "/home";
        // The pages are bare widgets because only the location matters here; the tests show their
        // containers themselves, outside these routes.
        for (const char* path : {"/home", "/settings", "/subscription_desktop", "/exceptions", "/auth", "/quests"})
            config.routes.push_back(PageRoute{path, [](const RouteState&) { return new QWidget; }});
        router = std::make_unique<Router>(std::move(config), &key);
        routerView.reset(router->createView());
        for (const QString& kind : {PaneKind::serverListContainer, PaneKind::whiteListTrafficLimitReachedPopup,
                                    PaneKind::desktopAdditionalWidget, PaneKind::aboutUsBlock, PaneKind::platformsScreen}) {
            // Each pane is a label with its own kind as text, so a check can read from the screen
            // which kind was asked for.
            SidePaneRegistry::add(kind, [this](const PaneDescriptor& pane) {
                ++builds;
                return new QLabel(pane.kind);
            });
        }
        panes->resetAllScreensWidgets();
    }
    void TearDown() override
    {
        KitTest::TearDown();
        // The builders from SetUp hold a pointer to this fixture, so they must leave the registry
        // before the fixture is destroyed.
        SidePaneRegistry::clear();
    }

    // Gives the kind for a pane made by the fixture's builders and the label's own text for a side
    // element. qobject_cast gives null both for a null pane and for one that is not a label, so
    // both read as an empty string.
    static QString shown(const AdaptiveScreenContainer* c)
    {
        auto* label = qobject_cast<QLabel*>(c->sidePane());
        return label ? label->text() : QString();
    }
};

TEST_F(AdaptiveScreenTest, SidePaneFollowsTheRoute)
{
    struct Case {
        const char* path;
        bool ownElement;
        QString expected;
    };
    // An own element does not win everywhere: at /home it replaces the server list, at /settings
    // the route's pane is shown in spite of it, and at /quests it is not shown and the half stays
    // empty.
    const std::vector<Case> cases = {
        {"/home", false, PaneKind::serverListContainer},
        {"/home", true, "side"},
        {"/settings", true, PaneKind::desktopAdditionalWidget},
        {"/subscription_desktop", false, PaneKind::aboutUsBlock},
        {"/exceptions", true, "side"},
        {"/exceptions", false, ""},
        {"/auth", true, "side"},
        {"/quests", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.ownElement ? " with own element" : ""));
        router->go(c.path);
        auto* container = new AdaptiveScreenContainer(
            {.mainContent = new QLabel("main"), .sideElement = c.ownElement ? new QLabel("side") : nullptr,
             .panes = panes.get(), .navigator = Navigator(key)});
        show({container}, {800, 400});
        EXPECT_EQ(shown(container).toStdString(), c.expected.toStdString());
        // An empty right half keeps its width: the halves stay equal.
        EXPECT_NEAR(container->rightHalf()->width(), container->leftHalf()->width(), 1);
    }
}

TEST_F(AdaptiveScreenTest, SetAndResetSwapOnlyTheRightHalf)
{
    router->go("/subscription_desktop");
    auto* main = new QLabel("main");
    auto* container = new AdaptiveScreenContainer({.mainContent = main, .panes = panes.get(), .navigator = Navigator(key)});
    show({container}, {800, 400});
    ASSERT_EQ(shown(container), PaneKind::aboutUsBlock);
    // Taken after the first pane is up, so that build is already counted and only later ones show
    // in the difference.
    const int before = builds;

    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    EXPECT_EQ(shown(container), PaneKind::platformsScreen);
    EXPECT_EQ(container->leftHalf()->findChild<QLabel*>(), main) << "the main content is the same object";

    // The pointer is kept rather than the text, because a pane built again would show the same
    // text and the needless rebuild would go unnoticed.
    QWidget* platforms = container->sidePane();
    panes->resetHomeWidget(); // another pane's emit leaves this one's view alone
    EXPECT_EQ(container->sidePane(), platforms);

    panes->resetSubscriptionWidget();
    EXPECT_EQ(shown(container), PaneKind::aboutUsBlock);
    // One build for the platforms pane and one for the pane at rest made again: from 1 the count
    // goes to 3. The reset of the home pane in between must add none.
    EXPECT_EQ(builds, before + 2);

    // A route change picks the pane of the new location.
    router->go("/settings");
    EXPECT_EQ(shown(container), PaneKind::desktopAdditionalWidget);
}

// A pane opened from the page leaves the focus on the control that opened it; a pane that
// replaces one holding the focus takes it on its first control, as a popup does; the pane at rest
// put back gives it to the opener, without running the opener's focus action (which would open
// the pane again).
TEST_F(AdaptiveScreenTest, APaneClosedGivesTheFocusBackToTheControlThatOpenedIt)
{
    const auto form = [](const QStringList& buttons) {
        auto* w = new QWidget;
        auto* column = new QVBoxLayout(w);
        for (const QString& text : buttons)
            column->addWidget(new QPushButton(text));
        return w;
    };
    // For this test the plain label of the fixture gives way to a form with two buttons, since a
    // label would offer no control for the focus to land on.
    SidePaneRegistry::add(PaneKind::platformsScreen, [form](const PaneDescriptor&) { return form({"form first", "form second"}); });
    SidePaneRegistry::add(PaneKind::promocodeScreen, [form](const PaneDescriptor&) { return form({"result main"}); });
    router->go("/subscription_desktop");
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->addWidget(new QPushButton("first of the page"));
    auto* opener = new QPushButton("opener");
    opener->setFocusPolicy(Qt::TabFocus);
    int focusActions = 0;
    // The action runs when the focus is asked for through the service, and must not run when a
    // closing pane hands the focus back. The counter tells the two apart.
    new Focusable(opener, {.id = "subscription_opener", .onFocus = [&] { ++focusActions; }});
    column->addWidget(opener);
    auto* container = new AdaptiveScreenContainer({.mainContent = main, .panes = panes.get(), .navigator = Navigator(key)});
    show({container}, {800, 400});
    // Names the focused button by its text. "(none)" means that nothing has the focus or that a
    // widget other than a push button has it.
    const auto focused = [] {
        auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
        return b ? b->text().toStdString() : std::string("(none)");
    };
    FocusService::requestFocus("subscription_opener");
    ASSERT_EQ(focused(), "opener");
    ASSERT_EQ(focusActions, 1);

    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    EXPECT_EQ(focused(), "opener") << "opened from the page";
    // Puts the focus inside the form by hand, since opening it left the focus on the opener. The
    // next pane takes the focus only because the pane it replaces holds it.
    container->sidePane()->findChildren<QPushButton*>().last()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), "form second");

    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::promocodeScreen, {}});
    EXPECT_EQ(focused(), "result main") << "a pane that follows one with the focus";

    // By now the focus has gone from the opener to the form and on to the result pane, so the
    // opener has to be remembered across both panes, not just the last change.
    panes->resetSubscriptionWidget();
    EXPECT_EQ(focused(), "opener") << "the pane at rest back";
    EXPECT_EQ(focusActions, 1) << "no focus action for a focus handed back";
}

// A control of the pane at rest that opens a pane is that pane's opener, as a control of the page
// is: the pane at rest put back gives the focus to its control made anew there, not to the page's
// control that had the focus when the pane at rest was built.
TEST_F(AdaptiveScreenTest, APaneOpenedFromThePaneAtRestGivesTheFocusBackToItsItem)
{
    // The id is stored as a property of the button, so a button made later by the same builder
    // carries the same id although it is another object.
    const auto column = [](const QString& text, const QString& id) {
        auto* w = new QWidget;
        auto* layout = new QVBoxLayout(w);
        auto* b = new QPushButton(text);
        b->setFocusPolicy(Qt::TabFocus);
        b->setProperty(kFocusIdProperty, id);
        layout->addWidget(b);
        return w;
    };
    SidePaneRegistry::add(PaneKind::aboutUsBlock, [column](const PaneDescriptor&) { return column("rest item", "subscription_rest_item"); });
    SidePaneRegistry::add(PaneKind::platformsScreen, [column](const PaneDescriptor&) { return column("form first", ""); });
    router->go("/subscription_desktop");
    auto* main = new QWidget;
    auto* pageItem = new QPushButton("page item", main);
    pageItem->setFocusPolicy(Qt::TabFocus);
    auto* container = new AdaptiveScreenContainer({.mainContent = main, .panes = panes.get(), .navigator = Navigator(key)});
    show({container}, {800, 400});
    const auto focused = [] {
        auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
        return b ? b->text().toStdString() : std::string("(none)");
    };
    // The pane at rest built anew while the page's item holds the focus.
    pageItem->setFocus(Qt::TabFocusReason);
    // First round, with the focus on the page: the pane opens and closes without ever holding it,
    // so the focus must still be on the page item afterwards.
    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    panes->resetSubscriptionWidget();
    ASSERT_EQ(focused(), "page item");

    // The button is looked up only now, because the reset above built the pane at rest anew and a
    // pointer taken earlier would belong to the old pane.
    container->sidePane()->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), "rest item");
    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    EXPECT_EQ(focused(), "form first") << "the pane that replaces the one holding the focus";
    panes->resetSubscriptionWidget();
    // Compared by text, as the button that held the focus before belonged to a pane that has since
    // been replaced.
    EXPECT_EQ(focused(), "rest item") << "the item of the pane at rest, made anew";
}

// QMargins takes left, top, right and bottom, so only the bottom changes, from 12 to 24. A width
// of exactly 1500 still has the smaller margin; 1501 already has the larger one.
TEST(AdaptiveScreenMargins, BottomMarginGrowsAboveWidth1500)
{
    EXPECT_EQ(AdaptiveScreenContainer::defaultOuterMargin(1500), QMargins(24, 16, 24, 12));
    EXPECT_EQ(AdaptiveScreenContainer::defaultOuterMargin(1501), QMargins(24, 16, 24, 24));
}

} // namespace
