#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/layout/adaptive_screen_container.h"
#include "presentation/common_widgets/layout/side_pane_registry.h"

#include "foundation/router/router.h"

#include "kit_fixture.h"

#include <QLabel>

namespace {

class AdaptiveScreenTest : public KitTest {
protected:
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> routerView;
    int builds = 0;

    void SetUp() override
    {
        KitTest::SetUp();
        RouterConfig config;
        config.initialLocation = "/home";
        for (const char* path : {"/home", "/settings", "/subscription_desktop", "/exceptions", "/auth", "/quests"})
            config.routes.push_back(PageRoute{path, [](const RouteState&) { return new QWidget; }});
        router = std::make_unique<Router>(std::move(config));
        routerView.reset(router->createView());
        for (const QString& kind : {PaneKind::serverListContainer, PaneKind::whiteListTrafficLimitReachedPopup,
                                    PaneKind::desktopAdditionalWidget, PaneKind::aboutUsBlock, PaneKind::platformsScreen}) {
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
        SidePaneRegistry::clear();
    }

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
             .panes = panes.get(), .router = router.get()});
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
    auto* container = new AdaptiveScreenContainer({.mainContent = main, .panes = panes.get(), .router = router.get()});
    show({container}, {800, 400});
    ASSERT_EQ(shown(container), PaneKind::aboutUsBlock);
    const int before = builds;

    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    EXPECT_EQ(shown(container), PaneKind::platformsScreen);
    EXPECT_EQ(container->leftHalf()->findChild<QLabel*>(), main) << "the main content is the same object";

    QWidget* platforms = container->sidePane();
    panes->resetHomeWidget(); // another pane's emit leaves this one's view alone
    EXPECT_EQ(container->sidePane(), platforms);

    panes->resetSubscriptionWidget();
    EXPECT_EQ(shown(container), PaneKind::aboutUsBlock);
    EXPECT_EQ(builds, before + 2);

    // A route change picks the pane of the new location.
    router->go("/settings");
    EXPECT_EQ(shown(container), PaneKind::desktopAdditionalWidget);
}

TEST(AdaptiveScreenMargins, BottomMarginGrowsAboveWidth1500)
{
    EXPECT_EQ(AdaptiveScreenContainer::defaultOuterMargin(1500), QMargins(24, 16, 24, 12));
    EXPECT_EQ(AdaptiveScreenContainer::defaultOuterMargin(1501), QMargins(24, 16, 24, 24));
}

} // namespace
