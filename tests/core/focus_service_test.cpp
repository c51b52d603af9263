/*
 * Drives FocusService and Focusable through real widgets in an active window: which control an id
 * stands for, where a request or an arrow key sends the focus, and when the focus and select
 * actions run. Controls are built first, then showAndSettle() shows the window and lets their
 * deferred registration happen; before that their ids are not in the registry. The registry is
 * shared by the process, so it is reset before and after each test.
 */
#include "core/config/focus/focus_service.h"
#include "core/config/focus/focusable.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

#include "async_test.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using D = DPadDirection;

// The window is a member, so it is destroyed after TearDown(): the controls go away when the
// registry has already been reset.
class FocusServiceTest : public ::testing::Test {
protected:
    void SetUp() override { FocusService::reset(); }
    void TearDown() override { FocusService::reset(); }

    // A shown, active window with controls laid out in a column.
    QWidget* window()
    {
        // Made at the first call and left hidden, so that a test can add its controls before
        // showAndSettle() shows them together.
        if (!window_) {
            window_ = std::make_unique<QWidget>();
            new QVBoxLayout(window_.get());
            window_->resize(200, 200);
        }
        return window_.get();
    }

    QPushButton* addControl(const QString& id, Focusable::Params params = {})
    {
        auto* button = new QPushButton(id, window());
        // Qt::TabFocus leaves out focus by click, so a simulated mouse click does not move the
        // focus by itself.
        button->setFocusPolicy(Qt::TabFocus);
        params.id = id;
        new Focusable(button, std::move(params));
        window()->layout()->addWidget(button);
        return button;
    }

    void showAndSettle()
    {
        window()->show();
        QApplication::setActiveWindow(window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QCoreApplication::processEvents(); // the registration is deferred by one turn
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(FocusServiceTest, RegisterMergesTheBuiltInTableUnderOwnNeighbours)
{
    struct Case {
        const char* name;
        QString id;
        FocusNeighbours own;
        FocusNeighbours expected;
    };
    // For home_vpn_button the caller gives only down; up and left come from the built-in table,
    // and the table does not replace the caller's down.
    const std::vector<Case> cases = {
        {"own entry wins, table fills the rest", "home_vpn_button", {{D::down, "update_app"}},
         {{D::up, "home_to_settings"}, {D::down, "update_app"}, {D::left, "server_list_item_0"}}},
        {"id outside the table keeps only its own", "custom_id", {{D::right, "other"}}, {{D::right, "other"}}},
        {"no own neighbours takes the table row", "account_exit_cancel", {}, {{D::right, "account_exit_confirm"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusService::registerNode(FocusDescriptor{c.id, nullptr, c.own, {}, {}});
        const auto stored = FocusService::node(c.id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->neighbors, c.expected);
    }
    EXPECT_EQ(FocusService::node("home_vpn_button")->toString(),
              "id: home_vpn_button, neighbors: {DPadDirection.up: home_to_settings, "
              "DPadDirection.down: update_app, DPadDirection.left: server_list_item_0}");
}

TEST_F(FocusServiceTest, RequestFocusMovesFocusOnlyToARegisteredControl)
{
    QPushButton* first = addControl("first");
    QPushButton* second = addControl("second");
    showAndSettle();
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(first->hasFocus());

    // An unknown id is still recorded as the last request, but the focus stays where it was.
    FocusService::requestFocus("not_registered");
    EXPECT_EQ(FocusService::lastRequestedId(), QString("not_registered"));
    EXPECT_TRUE(first->hasFocus());

    FocusService::requestFocus("second");
    EXPECT_EQ(FocusService::lastRequestedId(), QString("second"));
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(FocusServiceTest, RegistrationFollowsTheControlsLife)
{
    // Registered without a control, so no widget's end may remove it; the last line of the test
    // checks that.
    FocusService::registerNode(FocusDescriptor{"bystander", nullptr, {}, {}, {}});
    // A control with an empty id must not enter the registry, nor take another entry away when it
    // is deleted.
    QPushButton* unnamed = addControl("");
    QPushButton* a = addControl("shared");
    EXPECT_FALSE(FocusService::isRegistered("shared")) << "registration waits for the first show";
    showAndSettle();
    EXPECT_FALSE(FocusService::isRegistered(""));
    ASSERT_TRUE(FocusService::isRegistered("shared"));

    // A second live control with the same id takes the entry over ...
    QPushButton* b = addControl("shared");
    // The window is already visible, so its show no longer covers this control; an explicit show
    // and one turn of the event loop register it.
    b->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusService::node("shared")->node, b);

    // ... destroying the older one leaves the newer one's registration in place ...
    delete a;
    ASSERT_TRUE(FocusService::isRegistered("shared"));
    FocusService::requestFocus("shared");
    EXPECT_TRUE(b->hasFocus());

    // ... and when the newer one goes first, the id belongs to the older one again.
    QPushButton* c = addControl("shared");
    c->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(FocusService::node("shared")->node, c);
    // Three controls have claimed the id by now: a is gone, so the entry falls back from c to b,
    // and disappears only with b.
    delete c;
    EXPECT_EQ(FocusService::node("shared")->node, b);
    delete b;
    EXPECT_FALSE(FocusService::isRegistered("shared"));

    delete unnamed;
    EXPECT_TRUE(FocusService::isRegistered("bystander"));
}

TEST_F(FocusServiceTest, FocusActionRunsOnKeyboardFocusAndSelectOnEnterOrSpace)
{
    int focused = 0;
    int selected = 0;
    QPushButton* plain = addControl("plain");
    QPushButton* target = addControl("target", {.onSelect = [&] { ++selected; }, .onFocus = [&] { ++focused; }});
    int clicked = 0;
    QObject::connect(target, &QPushButton::clicked, [&] { ++clicked; });
    showAndSettle();

    plain->setFocus(Qt::MouseFocusReason);
    // Neither the click nor the explicit mouse focus may count: the action is for keyboard steps
    // and service requests.
    QTest::mouseClick(target, Qt::LeftButton);
    target->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(focused, 0) << "a mouse press is not keyboard focus";

    plain->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(plain, Qt::Key_Tab);
    ASSERT_TRUE(target->hasFocus());
    EXPECT_EQ(focused, 1);
    // The focus has to leave first, since a control that already holds it would not gain it again.
    plain->setFocus(Qt::OtherFocusReason);
    FocusService::requestFocus("target");
    EXPECT_EQ(focused, 2);

    // The mouse click above may have been counted already, so the keys are measured against the
    // count reached here.
    const int clicksBefore = clicked;
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Space);
    QTest::keyClick(target, Qt::Key_A);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(clicked, clicksBefore) << "select replaces the button's own key handling";
}

TEST_F(FocusServiceTest, ArrowsMoveToTheNeighbourOnScreenAndStayWhenItIsNot)
{
    QPushButton* first = addControl("first", {.neighbours = {{D::down, "third"}, {D::up, "gone"}}});
    QPushButton* second = addControl("second");
    QPushButton* third = addControl("third", {.neighbours = {{D::up, "hidden"}}});
    QPushButton* hidden = addControl("hidden");
    auto* field = new QLineEdit(window());
    new Focusable(field, {.id = "field", .neighbours = {{D::left, "first"}, {D::up, "first"}}});
    window()->layout()->addWidget(field);
    showAndSettle();
    // Hidden only after the window has settled, so the control is in the registry and just not on
    // screen.
    hidden->hide();

    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_TRUE(third->hasFocus()) << "down: the neighbour, past the control between";
    QTest::keyClick(third, Qt::Key_Up);
    EXPECT_TRUE(third->hasFocus()) << "a neighbour that is registered but not on screen takes nothing";
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus()) << "a neighbour that is not registered takes nothing";
    second->setFocus(Qt::OtherFocusReason);
    // second lies directly above third in the column, so the button's default step for Down lands
    // there.
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_TRUE(third->hasFocus()) << "without a neighbour the button's own key handling moves on";

    field->setFocus(Qt::OtherFocusReason);
    field->setText("abc");
    // Between b and c, so that Left has room to move the cursor from 2 to 1. Left also has a
    // neighbour, which must give way to the text cursor; Up has no use in a single-line field and
    // follows its link.
    field->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_TRUE(field->hasFocus()) << "left moves the text cursor";
    EXPECT_EQ(field->cursorPosition(), 1);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(FocusServiceTest, AFocusRequestScrollsTheControlIntoView)
{
    auto* area = new QScrollArea(window());
    window()->layout()->addWidget(area);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    QPushButton* last = nullptr;
    for (int i = 0; i < 30; ++i) {
        last = new QPushButton(QStringLiteral("row %1").arg(i));
        layout->addWidget(last);
    }
    new Focusable(last, {.id = "last_row"});
    area->setWidget(column);
    showAndSettle();
    // True only when the whole button lies inside the viewport: its corner is mapped into viewport
    // coordinates and taken with its full size.
    const auto shown = [&] {
        return area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size()));
    };
    // Thirty rows do not fit into a window that starts at 200 by 200; were the last row visible
    // already, the test would prove nothing.
    ASSERT_FALSE(shown());

    FocusService::requestFocus("last_row");
    EXPECT_TRUE(last->hasFocus());
    EXPECT_TRUE(shown());
}

TEST_F(FocusServiceTest, TheFocusPassedOnFromAHiddenControlRunsNoFocusAction)
{
    int focused = 0;
    addControl("other");
    QPushButton* pane = addControl("pane_send");
    QPushButton* next = addControl("next", {.onFocus = [&] { ++focused; }});
    showAndSettle();

    pane->setFocus(Qt::OtherFocusReason);
    pane->hide(); // its pane replaced: Qt hands the focus on as if by Tab
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(focused, 0);

    // Steps back to whichever control comes before, then forward with Tab sent to the actual focus
    // holder, as pane_send is hidden.
    QTest::keyClick(next, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(focused, 1) << "the user's own Tab still runs it";
}

// A focus request for a control beneath a popup leaves the popup its focus: the control gets the
// focus when the popup closes. A focus handed back runs no focus action; the user's own step
// still does.
TEST_F(FocusServiceTest, AControlBeneathAPopupGetsTheFocusWhenThePopupCloses)
{
    int focusActions = 0;
    QWidget* page = nullptr;
    RouterConfig config;
    config.initialLocation = "/";
    config.routes = {PageRoute{"/", [&](const RouteState&) {
        page = new QWidget;
        new QVBoxLayout(page);
        return page;
    }}};
    NavigatorKey key;
    Router router(std::move(config), &key);
    FocusService::useNavigator(Navigator(key));
    window()->layout()->addWidget(router.createView());
    // The route's builder sets page, so it has to have run within createView() before controls can
    // be added.
    ASSERT_TRUE(page);
    const auto add = [&](const QString& id, Focusable::Params params) {
        auto* button = new QPushButton(id);
        button->setFocusPolicy(Qt::TabFocus);
        params.id = id;
        new Focusable(button, std::move(params));
        page->layout()->addWidget(button);
        return button;
    };
    QPushButton* first = add("page_first", {});
    QPushButton* target = add("page_target", {.onFocus = [&] { ++focusActions; }});
    showAndSettle();

    auto* content = new QWidget;
    auto* popupButton = new QPushButton("ok", content);
    (new QVBoxLayout(content))->addWidget(popupButton);
    // Started without waiting for the result, so the test goes on while the popup is open.
    runDetached(router.open(PopupRequest{.content = content}));
    ASSERT_TRUE(popupButton->hasFocus()) << "the popup opens on its control";

    FocusService::requestFocus("page_target");
    EXPECT_TRUE(popupButton->hasFocus()) << "not taken from under the popup";
    ASSERT_TRUE(router.pop());
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(focusActions, 0) << "a focus handed back is no step of the user's";

    // The target already holds the focus, so it is moved away first; the count of 1 then comes
    // from the next request alone.
    FocusService::requestFocus("page_first");
    FocusService::requestFocus("page_target");
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(focusActions, 1);
    EXPECT_TRUE(first);
}

} // namespace
