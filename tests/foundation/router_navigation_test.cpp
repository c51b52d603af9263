#include "foundation/router/focus_return.h"
#include "foundation/router/navigation_shell.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

#include "async_test.h"
#include "foundation/core/async.h"

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {
QWidget* page(const RouteState& s)
{
    auto* w = new QLabel(s.location + (s.pathParameters.isEmpty() ? QString() : " id=" + s.pathParameters.value("id")));
    w->setObjectName("page:" + s.location);
    return w;
}

// A page of controls: a hidden one first, then a scroll area (no control), then "field".
QWidget* formPage(const RouteState& s)
{
    auto* w = page(s);
    auto* layout = new QVBoxLayout(w);
    auto* hidden = new QPushButton("hidden");
    hidden->hide();
    layout->addWidget(hidden);
    auto* scroll = new QScrollArea;
    scroll->setWidget(new QLabel("text"));
    layout->addWidget(scroll);
    layout->addWidget(new QPushButton("field"));
    return w;
}

// A frame around the shell's branch area, like the desktop frame.
QWidget* frame(NavigationShell& shell)
{
    auto* w = new QWidget;
    w->setObjectName("frame");
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel("tabs"));
    layout->addWidget(shell.branchView());
    return w;
}

// Runs the deletions the router deferred (a page may be running the slot that closed it).
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct RouterFixture : ::testing::Test {
    NavigatorKey key;
    std::vector<NavigationEvent> events;
    std::unique_ptr<Router> router;
    QWidget window;

    void SetUp() override
    {
        RouterConfig config;
        config.initialLocation = "/splash";
        config.routes = {
            ShellRoute{.branches = {PageRoute{"/home", page}, PageRoute{"/settings", page}, PageRoute{"/auth", page}, PageRoute{"/form", formPage}},
                       .builder = frame},
            PageRoute{"/sheet", formPage},
            PageRoute{"/splash", page},
            PageRoute{"/onboarding", page},
            PageRoute{"/story/:id", page},
            PageRoute{"/webview", [](const RouteState& s) { return page(s); }},
        };
        config.errorBuilder = [](const RouteState& s) {
            auto* w = new QLabel("error " + s.location);
            w->setObjectName("error");
            return w;
        };
        config.observers.push_back([this](const NavigationEvent& e) { events.push_back(e); });
        router = std::make_unique<Router>(std::move(config), &key);
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->createView());
        window.show();
    }

    QWidget* find(const QString& name) const { return window.findChild<QWidget*>(name); }
    // "/home" in the active window, its page laid out for controls, and a control in the frame
    // around the pages (where Qt would otherwise hand a lost focus on).
    void showHomeForFocus(QWidget*& home)
    {
        router->go("/home");
        home = find("page:/home");
        new QVBoxLayout(home);
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
        (new QPushButton("frame", find("frame")))->show();
    }
    // The page with this name exists and is drawn.
    bool shown(const QString& name) const
    {
        QWidget* w = find(name);
        return w && w->isVisible();
    }
};
} // namespace

TEST_F(RouterFixture, StartsAtTheInitialLocationAndShowsTheErrorPageForUnknownLocations)
{
    EXPECT_EQ(router->location(), "/splash");
    EXPECT_TRUE(shown("page:/splash"));
    EXPECT_EQ(key.currentContext(), router->view());
    EXPECT_FALSE(router->canPop());
    EXPECT_FALSE(router->pop());

    router->go("/nope");
    EXPECT_EQ(router->location(), "/nope");
    EXPECT_TRUE(shown("error"));
    EXPECT_FALSE(router->canPop());

    router->go("/story/abc");
    ASSERT_TRUE(shown("page:/story/abc"));
    EXPECT_EQ(qobject_cast<QLabel*>(find("page:/story/abc"))->text(), "/story/abc id=abc");
    EXPECT_EQ(router->currentLocations(), QStringList{"/story/abc"});
}

TEST_F(RouterFixture, BranchStacksSurviveASwitchAndTheCurrentBranchReturnsToItsFirstPage)
{
    router->go("/settings");
    ASSERT_TRUE(shown("frame"));
    ASSERT_NE(router->shell(), nullptr);
    EXPECT_EQ(router->currentBranch(), 1);
    QPointer<QWidget> settings = find("page:/settings");

    runDetached(router->push("/settings")); // a second settings page on the settings stack
    EXPECT_EQ(router->currentLocations(), (QStringList{"/settings", "/settings"}));

    router->shell()->goBranch(0);
    EXPECT_EQ(router->location(), "/home");
    EXPECT_TRUE(shown("page:/home"));
    EXPECT_FALSE(settings->isVisible());

    router->shell()->goBranch(1);
    EXPECT_EQ(router->currentLocations(), (QStringList{"/settings", "/settings"}));
    EXPECT_TRUE(router->canPop());

    router->shell()->goBranch(1, true); // pressing the tab that is already selected
    flushDeletes();
    EXPECT_EQ(router->currentLocations(), QStringList{"/settings"});
    EXPECT_EQ(find("page:/settings"), settings.data()); // the first page kept its state
    EXPECT_TRUE(settings->isVisible());

    router->go("/home"); // a go to another branch keeps the shell and the settings stack
    router->shell()->goBranch(1);
    EXPECT_EQ(find("page:/settings"), settings.data());

    router->go("/onboarding"); // a full-window route: no frame
    EXPECT_TRUE(shown("page:/onboarding"));
    EXPECT_EQ(router->shell(), nullptr);
    flushDeletes();
    EXPECT_TRUE(settings.isNull()); // the shell and its branches are gone
}

TEST_F(RouterFixture, PushCompletesWithThePoppedResult)
{
    router->go("/home");
    std::optional<QVariant> result;
    auto waiter = [&]() -> QCoro::Task<> { result = co_await router->push("/webview", QStringLiteral("https://pay.example")); };
    runDetached(waiter());
    EXPECT_EQ(router->location(), "/webview");
    EXPECT_FALSE(shown("frame")); // a pushed full-window page covers the frame
    EXPECT_FALSE(result.has_value());

    EXPECT_TRUE(router->pop(QStringLiteral("closed")));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toString(), "closed");
    EXPECT_EQ(router->location(), "/home");
    EXPECT_TRUE(shown("frame"));

    // A page removed by go() completes with no result.
    result.reset();
    runDetached(waiter());
    router->go("/splash");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isValid());

    // Pushed inside a branch.
    router->go("/home");
    result.reset();
    auto inBranch = [&]() -> QCoro::Task<> { result = co_await router->push("/settings"); };
    runDetached(inBranch());
    EXPECT_EQ(router->currentBranch(), 1);
    EXPECT_TRUE(router->pop(42));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toInt(), 42);
    EXPECT_EQ(router->currentBranch(), 0); // back where the push came from
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(RouterFixture, PopClosesTheOpenPopupBeforeThePageBeneath)
{
    router->go("/home");
    runDetached(router->push("/story/1"));
    ASSERT_EQ(router->location(), "/story/1");

    std::optional<QVariant> closed;
    auto* content = new QPushButton("Reconnect");
    auto dialog = [&]() -> QCoro::Task<> { closed = co_await router->open(PopupRequest{.content = content}); };
    runDetached(dialog());
    EXPECT_TRUE(router->isPopupOpen());
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(shown("page:/story/1")); // drawn beneath the dialog
    EXPECT_EQ(router->location(), "/story/1");
    EXPECT_EQ(router->currentLocations(), (QStringList{"/home", "/story/1"}));

    EXPECT_TRUE(router->pop(true));
    ASSERT_TRUE(waitUntil([&] { return closed.has_value(); }));
    EXPECT_TRUE(closed->toBool());
    EXPECT_FALSE(router->isPopupOpen());
    EXPECT_EQ(router->location(), "/story/1");

    // As a page: open() completes at once, the content hides the page, pop() closes it.
    auto* full = new QLabel("full");
    full->setObjectName("full");
    bool opened = false;
    auto fullPage = [&]() -> QCoro::Task<> {
        co_await router->open(PopupRequest{.content = full, .isFullScreen = true});
        opened = true;
    };
    runDetached(fullPage());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown("full"));
    EXPECT_FALSE(shown("page:/story/1"));
    EXPECT_TRUE(router->pop());
    EXPECT_TRUE(shown("page:/story/1"));
}

TEST_F(RouterFixture, ABarrierPressDismissesOnlyADismissiblePopup)
{
    for (bool dismissible : {true, false}) {
        SCOPED_TRACE(dismissible);
        std::optional<QVariant> closed;
        auto dialog = [&]() -> QCoro::Task<> {
            closed = co_await router->open(PopupRequest{.content = new QLabel("text"), .isDismissible = dismissible});
        };
        runDetached(dialog());
        QWidget* overlay = find("popup_overlay");
        ASSERT_NE(overlay, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), overlay->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(overlay, &press);
        ASSERT_TRUE(runQueuedWork()); // the popup's waiter is resumed by a queued call
        EXPECT_EQ(closed.has_value(), dismissible);
        if (closed) {
            EXPECT_FALSE(closed->isValid());
        }
        if (!dismissible) {
            router->pop();
            ASSERT_TRUE(waitUntil([&] { return closed.has_value(); }));
        }
    }
}

TEST_F(RouterFixture, ObserversSeeEveryNavigation)
{
    events.clear();
    router->go("/home");
    runDetached(router->push("/story/9"));
    router->pop();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].action, NavigationAction::replace);
    EXPECT_EQ(events[0].location, "/home");
    EXPECT_EQ(events[0].previousLocation, "/splash");
    EXPECT_EQ(events[1].action, NavigationAction::push);
    EXPECT_EQ(events[1].location, "/story/9");
    EXPECT_EQ(events[2].action, NavigationAction::pop);
    EXPECT_EQ(events[2].location, "/story/9");
    EXPECT_EQ(events[2].previousLocation, "/home");
}

TEST(Router, WithoutAViewNavigationDoesNothing)
{
    NavigatorKey key;
    Router router(RouterConfig{.initialLocation = "/", .routes = {PageRoute{"/", page}}}, &key);
    EXPECT_EQ(key.currentContext(), nullptr);
    router.go("/");
    EXPECT_EQ(router.location(), "");
    auto* content = new QLabel("x");
    QPointer<QLabel> guard(content);
    const QVariant r = runTask(router.open(PopupRequest{.content = content}));
    EXPECT_FALSE(r.isValid());
    EXPECT_TRUE(guard.isNull());
}

// A navigator made before its key has a router does nothing, then follows the router once it
// attaches: push completes with the popped result, replace and currentPath are go and location.
TEST_F(RouterFixture, ANavigatorFollowsItsKeysRouterOnceItAttaches)
{
    NavigatorKey later;
    const Navigator early(later);
    EXPECT_FALSE(early.canPop());
    EXPECT_FALSE(early.pop());
    EXPECT_EQ(early.currentPath(), "");
    EXPECT_EQ(early.popups(), nullptr);
    EXPECT_EQ(early.context(), nullptr);
    EXPECT_FALSE(runTask(early.push("/home")).isValid());

    const Navigator navigator(key);
    navigator.replace("/home");
    EXPECT_EQ(navigator.currentPath(), "/home");
    EXPECT_EQ(navigator.popups(), router.get());
    EXPECT_EQ(navigator.context(), router->view());
    std::optional<QVariant> result;
    auto waiter = [&]() -> QCoro::Task<> { result = co_await navigator.push("/story/9"); };
    runDetached(waiter());
    EXPECT_EQ(navigator.currentPath(), "/story/9");
    EXPECT_TRUE(navigator.canPop());
    EXPECT_TRUE(navigator.pop(QStringLiteral("closed")));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toString(), "closed");
    EXPECT_EQ(navigator.currentPath(), "/home");
    EXPECT_FALSE(navigator.canPop());
}

// onChanged binds to the router attached when it is called, and ends with its context.
TEST_F(RouterFixture, ANavigatorsChangeCallFollowsTheRouterItFoundAndItsContext)
{
    NavigatorKey later;
    int early = 0;
    QObject context;
    EXPECT_FALSE(Navigator(later).onChanged(&context, [&] { ++early; }));

    const Navigator navigator(key);
    QStringList seen;
    {
        QObject shortLived;
        EXPECT_TRUE(navigator.onChanged(&shortLived, [&] { seen << navigator.currentPath() + " (short)"; }));
        EXPECT_TRUE(navigator.onChanged(&context, [&] { seen << navigator.currentPath(); }));
        navigator.replace("/home");
    }
    navigator.replace("/story/9");
    EXPECT_EQ(seen, (QStringList{"/home (short)", "/home", "/story/9"}));
    EXPECT_EQ(early, 0);
}

TEST_F(RouterFixture, TabStaysWithinThePopupOnTop)
{
    router->go("/home");
    auto* beneath = new QPushButton("beneath", find("page:/home"));
    beneath->show();
    QApplication::setActiveWindow(&window);

    struct Case {
        const char* name;
        bool fullScreen;
    };
    for (const Case& c : {Case{"dialog", false}, Case{"full window", true}}) {
        SCOPED_TRACE(c.name);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* first = new QPushButton("first");
        auto* second = new QPushButton("second");
        layout->addWidget(first);
        layout->addWidget(second);
        runDetached(router->open(PopupRequest{.content = content, .isFullScreen = c.fullScreen}));
        ASSERT_TRUE(content->isVisible());
        first->setFocus(Qt::OtherFocusReason);
        const auto press = [](Qt::Key key) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        };
        QList<QWidget*> visited;
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        EXPECT_EQ(visited, (QList<QWidget*>{second, first, second, first})) << "never the button beneath";
        press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), second);
        EXPECT_TRUE(router->pop());
        flushDeletes();
    }
}

namespace {
// A control known by a focus id, as the focus registry's controls are.
QPushButton* control(const QString& text, QWidget* parent, const QString& id = {})
{
    auto* b = new QPushButton(text, parent);
    if (!id.isEmpty())
        b->setProperty(kFocusIdProperty, id);
    if (parent && parent->layout())
        parent->layout()->addWidget(b);
    b->show();
    return b;
}

QWidget* focused() { return QApplication::focusWidget(); }
} // namespace

// A popup opens on its first control (past a scroll area, which is no control) and, closed,
// gives the focus back to the control that opened it; when that one is gone, to the control made
// anew with its focus id; when there is none, to the first control of the page (not of the frame
// around it).
TEST_F(RouterFixture, APopupOpensOnItsFirstControlAndGivesTheFocusBackToItsOpener)
{
    QWidget* home = nullptr;
    ASSERT_NO_FATAL_FAILURE(showHomeForFocus(home));

    struct Case {
        const char* name;
        std::function<void(QPointer<QPushButton>&)> whileOpen; // what happens to the opener
        const char* expected;                                   // the control with the focus after the pop
    };
    const std::vector<Case> cases = {
        {"the opener is still there", [](QPointer<QPushButton>&) {}, "opener"},
        {"the opener is made anew",
         [&](QPointer<QPushButton>& opener) {
             delete opener.data();
             control("opener anew", home, "home_opener");
         },
         "opener anew"},
        {"the opener is gone", [](QPointer<QPushButton>& opener) { delete opener.data(); }, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(home->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly));
        control("first", home);
        QPointer<QPushButton> opener = control("opener", home, "home_opener");
        opener->setFocus(Qt::TabFocusReason);

        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel("title"));
        auto* scroll = new QScrollArea; // takes Tab by default
        scroll->setWidget(new QLabel("text"));
        layout->addWidget(scroll);
        auto* main = new QPushButton("main");
        layout->addWidget(main);
        layout->addWidget(new QPushButton("other"));
        runDetached(router->open(PopupRequest{.content = content}));
        EXPECT_EQ(focused(), main);

        c.whileOpen(opener);
        ASSERT_TRUE(router->pop());
        flushDeletes();
        ASSERT_TRUE(focused());
        EXPECT_EQ(static_cast<QPushButton*>(focused())->text().toStdString(), c.expected);
    }
}

// A page pushed from a control of the page beneath opens on its first control Tab would reach
// (a hidden one and a scroll area are none), in the shell and above it, and gives the focus back
// to that control when it closes; pushed while the frame around the pages holds the focus, it
// leaves it there.
TEST_F(RouterFixture, APagePushedFromAControlOpensOnItsFirstControl)
{
    QWidget* home = nullptr;
    ASSERT_NO_FATAL_FAILURE(showHomeForFocus(home));
    QPointer<QPushButton> opener = control("opener", home, "home_opener");
    QPushButton* frameButton = find("frame")->findChild<QPushButton*>();
    const auto text = [] {
        auto* button = qobject_cast<QPushButton*>(focused());
        return button ? button->text().toStdString() : std::string(focused() ? focused()->metaObject()->className() : "(none)");
    };
    for (const char* location : {"/form", "/sheet"}) {
        SCOPED_TRACE(location);
        opener->setFocus(Qt::TabFocusReason);
        runDetached(router->push(location));
        ASSERT_EQ(router->location(), location);
        EXPECT_EQ(text(), "field");
        ASSERT_TRUE(router->pop());
        flushDeletes();
        EXPECT_EQ(focused(), opener.data());
    }
    frameButton->setFocus(Qt::TabFocusReason);
    runDetached(router->push("/form"));
    EXPECT_EQ(focused(), frameButton);
    ASSERT_TRUE(router->pop());
}

// A control hidden while it holds the focus parks the focus on the navigator, where no control
// shows it (Qt would hand it to the next control of the window, the frame's); the control made
// anew for it, with its focus id, takes the focus once it is shown.
TEST_F(RouterFixture, AHiddenFocusedControlParksTheFocusUntilItsControlIsMadeAnew)
{
    QWidget* home = nullptr;
    ASSERT_NO_FATAL_FAILURE(showHomeForFocus(home));
    QPointer<QPushButton> row = control("row", home, "home_row");
    control("next", home);
    row->setFocus(Qt::TabFocusReason);

    row->hide();
    EXPECT_EQ(focused(), router->view()) << "parked";
    row->deleteLater();
    flushDeletes();
    auto* anew = new QPushButton("row anew");
    anew->setProperty(kFocusIdProperty, "home_row");
    home->layout()->addWidget(anew); // shown on the next turn, as a rebuilt row is
    ASSERT_TRUE(waitUntil([&] { return focused() == anew; }));

    // A control disabled while it holds the focus (its action under way) parks it too, and takes
    // it back once enabled again.
    auto* send = control("send", home, "home_send");
    send->setFocus(Qt::TabFocusReason);
    send->setEnabled(false);
    EXPECT_EQ(focused(), router->view());
    send->setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return focused() == send; }));

    // Tab goes on from a parked focus, which then waits no more.
    send->setEnabled(false);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused(), &tab);
    QWidget* tabbed = focused();
    EXPECT_NE(tabbed, router->view());
    send->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), tabbed);
}
