// The account pages on the real holders: the device list marks this device and deletes others
// from the device-limit popup, the devices button, the unsubscribe road (feedback text, busy
// confirmation, failure), the logout road (order with fakes, busy, closed early, failed removal,
// and on the real holders), and the referral invitation.

#include "account_fixture.h"
#include "painted_text.h"
#include "view_geometry.h"

#include "presentation/screens/subscription/account/account_card.h"
#include "presentation/screens/shared/plans/plan_name.h"
#include "presentation/screens/shared/account/account_card_rules.h"
#include "presentation/screens/subscription/account/account_panes.h"
#include "presentation/screens/shared/account/device_list_expand_block.h"
#include "presentation/screens/subscription/account/personal_account_popup.h"
#include "presentation/screens/subscription/account/referral_info.h"
#include "presentation/screens/subscription/account/unsubscription_popups.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "presentation/screens/platforms/platforms_screen.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"

#include "core/config/texts/app_localizations.h"

#include "foundation/core/event_channel.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A promise resolved by hand: every waiter resumes once open() has been called.
struct Gate {
    // Stays true once set, so a gate opened before anyone waits on it lets later callers straight
    // through. The order of open() and wait() therefore does not matter.
    bool isOpen = false;
    // Each suspended wait() has its own channel here, kept in the order the waits began.
    std::vector<std::shared_ptr<EventChannel<int>>> waiters;
    QCoro::Task<> wait()
    {
        if (isOpen)
            co_return;
        auto channel = std::make_shared<EventChannel<int>>();
        waiters.push_back(channel);
        // No value is ever sent on the channel. The wait ends when open() closes it, and the
        // result is dropped.
        co_await EventChannel<int>::next(channel);
    }
    void open()
    {
        // Set before the channels close: a waiter resumed inside close() that calls wait() again
        // then returns at once and does not append to the vector this loop is walking.
        isOpen = true;
        for (const auto& waiter : waiters)
            waiter->close();
        waiters.clear();
    }
};

// Adds a second top-level window beside the fixture's router view. Pages under test stand in this
// window, while popups open in the router view, which is where openPopups() and shownPopup() look.
struct AccountPagesTest : AccountFixture {
    // The stage's layout takes ownership of the content, and the window of an earlier call is
    // destroyed with its content. A pointer from one call is therefore dead after the next. The
    // argument itself is returned, which is why callers may static_cast it back to the type they
    // built.
    QWidget* showInWindow(QWidget* content)
    {
        window = std::make_unique<AccountStage>(QList<QWidget*>{content});
        window->resize(800, 652);
        window->show();
        // EXPECT and not ASSERT, because the fatal gtest macros return without a value and this
        // method returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return content;
    }
    void TearDown() override
    {
        // The window goes first, because its widgets were built on the holders that the base
        // TearDown closes and unregisters.
        window.reset();
        AccountFixture::TearDown();
    }
    // Matches the method exactly and the path by its beginning, and keeps the order in which the
    // backend recorded the requests. After backend.clearRequests() it sees just what came later.
    QList<FakeRequest> requests(const QString& method, const QString& pathStart) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : backend.requests())
            if (r.method == method && r.path.startsWith(pathStart))
                out << r;
        return out;
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(AccountPagesTest, TheDeviceLimitPopupListsTheDevicesAndADeletionClosesBothPopups)
{
    // The answer lists this device first and then the laptop. The markup in the laptop's name must
    // be painted as typed: a label that rendered it would paint "Laptop", and the painted-text
    // search below would not find the full name.
    answerDevices({{"<b>Laptop</b>", "m2"}});
    loadProfile([](QJsonObject&) {});
    backend.on("DELETE", "/subaccount/*", FakeAnswer::json("{}"));
    open(new DeviceLimitExceededPopup(*devices, *subscription, nullptr, {}, popupHost));
    auto* block = widgetOf<DeviceListExpandBlock>(shownPopup<QWidget>("device_limit_exceeded_popup"));
    ASSERT_TRUE(block);
    // Shown and expanded are two different things: a registered account is offered the list, but
    // it stays closed until toggle(). The open state is then read from the devices holder, not
    // from the block.
    ASSERT_TRUE(block->isListShown());
    block->toggle();
    settle();
    EXPECT_TRUE(devices->state().isExpanded);
    const QList<QWidget*> rows = block->deviceRows();
    ASSERT_EQ(rows.size(), 2);
    // The popup, opened with the list closed, grows with it: every row shows whole.
    for (QWidget* row : rows)
        EXPECT_TRUE(waitUntil([&] { return wholeInView(*view, *row); })) << row->findChild<TextApp*>()->text().toStdString();
    // Row 0 carries this device's short id, so it has the label and no delete button. Row 1 is the
    // reverse.
    EXPECT_TRUE(rows[0]->findChild<QWidget*>("current_device_label"));
    EXPECT_FALSE(rows[0]->findChild<IconButtonApp*>("device_delete"));
    EXPECT_FALSE(rows[1]->findChild<QWidget*>("current_device_label"));
    ASSERT_TRUE(rows[1]->findChild<IconButtonApp*>("device_delete"));
    // The name stands level with the control beside it.
    for (QWidget* row : rows) {
        // A row has one of the two controls, so the delete button is tried first and the label
        // second.
        const QWidget* side = row->findChild<IconButtonApp*>("device_delete");
        if (!side)
            side = row->findChild<QWidget*>("current_device_label");
        const QString name = row->findChild<TextApp*>()->text();
        // Counts the paintings of the name. Without the check for exactly one after the loop, a
        // name that was not painted at all would pass, since the alignment check would not run.
        int painted = 0;
        for (const PaintedText& text : paintedTexts(*row))
            if (text.text == name && ++painted)
                EXPECT_LE(std::abs(text.line.boundingRect().center().y() - QRectF(side->geometry()).center().y()), 2) << name.toStdString();
        EXPECT_EQ(painted, 1) << name.toStdString();
    }
    rows[1]->findChild<IconButtonApp*>("device_delete")->click();
    settle();
    // The confirmation opens above the limit popup and does not replace it, so one press of its
    // button has two popups to close.
    EXPECT_EQ(openPopups(), QStringList({"device_limit_exceeded_popup", "delete_device_popup"}));
    auto* confirmation = shownPopup<DeleteDeviceConfirmationPopup>("delete_device_popup");
    ASSERT_TRUE(confirmation);
    confirmation->confirmButton()->click();
    settle();
    EXPECT_EQ(openPopups(), QStringList());
    // The popups may be gone before the deletion is over, so this waits for the recorded request
    // and for the device list to be loaded.
    ASSERT_TRUE(waitUntil([&] { return !requests("DELETE", "/subaccount/").isEmpty() && devices->state().status == SubaccountStatus::loaded; }));
    const QList<FakeRequest> deletes = requests("DELETE", "/subaccount/");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes.first().path, "/subaccount/m2");
}

// The room the desktop frame leaves a tab page (the window less the title bar and the header
// row) and the side pane in it (the page less its margins, one of two halves 24 apart).
constexpr QSize kTabPage(800, 652 - 36 - 64);
// Comes to 364 by 524 inside the 800 by 552 page: 728 halved, and 552 less 28.
constexpr QSize kSidePane((800 - 48 - 24) / 2, 652 - 36 - 64 - 16 - 12);

// The visible texts, buttons and tiles in `root` that got less height than they need.
QStringList squeezed(QWidget* root)
{
    // Collects readable messages instead of a bool, so that comparing with an empty list prints
    // each offender with its actual and needed height.
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Text and buttons are known by type, platform tiles by object name. Other widgets are
        // left out, so a squeezed container shows up only through the watched widgets in it.
        const bool watched = dynamic_cast<TextApp*>(w) || dynamic_cast<ButtonMain*>(w) || w->objectName() == "platform_tile";
        // Parts hidden within the root are skipped, as the layout gives them no room. The
        // comparison is strict: a widget of exactly its minimum height passes.
        if (watched && w->isVisibleTo(root) && w->height() < w->minimumSizeHint().height())
            out << QStringLiteral("%1 \"%2\" %3 < %4")
                       .arg(w->metaObject()->className(), dynamic_cast<TextApp*>(w) ? static_cast<TextApp*>(w)->text() : w->objectName())
                       .arg(w->height())
                       .arg(w->minimumSizeHint().height());
    }
    return out;
}

TEST_F(AccountPagesTest, OnTheSubscriptionTabAnOpenDeviceListShowsEveryDeviceWhole)
{
    answerDevices({{"Work laptop", "work-1"}});
    loadProfile([](QJsonObject&) {});
    // Two devices are this one, which answerDevices() puts first, and the work laptop. Checking
    // here separates a failed load from a layout failure further down.
    ASSERT_EQ(devices->state().deviceList.size(), 2);
    // The screen is the window itself, without the stage and its 24-pixel margins, so it gets
    // exactly the room of the tab page.
    window = std::make_unique<SubscriptionScreenDesktop>(*panes);
    window->resize(kTabPage);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* block = widgetOf<DeviceListExpandBlock>(window.get());
    ASSERT_TRUE(block);
    block->toggle();
    const QList<QWidget*> rows = block->deviceRows();
    ASSERT_EQ(rows.size(), 2);
    // The page lays itself out again once the list has opened.
    waitUntil([&] {
        // The outcome of this wait is not checked on the spot: rows that stay too short fail the
        // height check in the loop below.
        settle();
        return std::all_of(rows.begin(), rows.end(), [](QWidget* row) { return row->height() >= row->minimumSizeHint().height(); });
    });
    // The list's own scroll view shows each row whole: none hides below a thumb-sized view.
    auto* listView = block->findChild<QScrollArea*>();
    ASSERT_TRUE(listView);
    for (QWidget* row : rows) {
        // The row's rectangle in viewport coordinates. A row scrolled or pushed out of sight gets
        // a negative top or a bottom beyond the viewport's height, and contains() fails.
        const QRect inView(row->mapTo(listView->viewport(), QPoint()), row->size());
        EXPECT_TRUE(listView->viewport()->rect().contains(inView)) << inView.y() << " in " << listView->viewport()->height();
        EXPECT_GE(row->height(), row->minimumSizeHint().height());
    }
    // A maximum of 0 means the content fits and there is nothing to scroll.
    EXPECT_EQ(listView->verticalScrollBar()->maximum(), 0);
}

// Tab walks the subscription tab's column as it stands on the screen, top to bottom: the card's
// top button before its device block's "Account" or "Log in", also when the card has built its
// buttons again after it was shown.
TEST_F(AccountPagesTest, TabWalksTheSubscriptionColumnFromTopToBottom)
{
    // Presses Tab from the window itself and notes each widget that takes the focus, until one
    // comes round again or nothing has the focus. The result is the real keyboard order, not the
    // order of the widget tree.
    const auto stopsInTabOrder = [this] {
        QList<QWidget*> stops;
        // Puts the focus back on the window, so that the second walk does not start from where the
        // first one ended.
        window->setFocus();
        // The cap ends the walk even if the focus never returns to a widget already seen.
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (!focused || stops.contains(focused))
                break;
            stops << focused;
        }
        return stops;
    };
    // Names the stops with their height in the window for failure messages: a ButtonMain by its
    // text, other widgets by class name.
    const auto describe = [this](const QList<QWidget*>& stops) {
        QStringList names;
        for (QWidget* w : stops) {
            const auto* button = qobject_cast<ButtonMain*>(w);
            names << QStringLiteral("%1 at %2").arg(button ? button->shownText() : QString::fromLatin1(w->metaObject()->className()))
                         .arg(w->mapTo(window.get(), QPoint()).y());
        }
        return names.join(QStringLiteral(", ")).toStdString();
    };
    // The button texts are compared as shown, in capitals. A missing account id makes
    // loadProfile() delete the stored one, which is the signed-out case.
    const struct {
        const char* name;
        std::optional<QString> account;
        const char* devicesButton;
    } rows[] = {{"signed in", QStringLiteral("demo-account-7"), "ACCOUNT"}, {"signed out", std::nullopt, "LOG IN"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loadProfile([](QJsonObject&) {}, row.account);
        window = std::make_unique<SubscriptionScreenDesktop>(*panes);
        window->resize(kTabPage);
        window->show();
        // Keyboard focus needs an active window: without one QApplication::focusWidget() is null
        // and the key presses have no receiver. The fixture had made its router view the active
        // one.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        for (const char* moment : {"as built", "after a new plan"}) {
            SCOPED_TRACE(moment);
            // Tells the two moments apart by their second letter: "as built" against "after a new
            // plan".
            if (moment[0] == 'a' && moment[1] == 'f') {
                // The new answer reaches the window already on screen. Qt appends a newly created
                // widget to the end of the tab order, so buttons built again would come after the
                // device block unless the card puts them back in place.
                loadProfile([](QJsonObject& a) { a.insert("recurring", true); }, row.account);
                settle();
            }
            // Looked up anew at each moment, since the reload may have replaced the main button
            // and an older pointer would be dead.
            auto* card = widgetOf<AccountCard>(window.get());
            ASSERT_TRUE(card && card->mainButton());
            const QList<QWidget*> stops = stopsInTabOrder();
            // The index is -1 when Tab never reached the button. That is ruled out first, because
            // -1 would otherwise pass as lying before the devices button.
            const qsizetype main = stops.indexOf(card->mainButton());
            const auto devices = std::find_if(stops.begin(), stops.end(), [&](QWidget* w) {
                const auto* b = qobject_cast<ButtonMain*>(w);
                return b && b->shownText() == QLatin1String(row.devicesButton);
            });
            ASSERT_GE(main, 0) << describe(stops);
            ASSERT_NE(devices, stops.end()) << describe(stops);
            EXPECT_LT(main, devices - stops.begin()) << describe(stops);
            // Every stop lies below (or beside) the one before it.
            for (qsizetype i = 1; i < stops.size(); ++i) {
                const QRect before(stops[i - 1]->mapTo(window.get(), QPoint()), stops[i - 1]->size());
                const QRect here(stops[i]->mapTo(window.get(), QPoint()), stops[i]->size());
                // One edge not lying higher is enough, so neighbours of different heights pass.
                // After a stop spanning 100 to 140, one at 110 to 130 passes by its top and one at
                // 90 to 150 by its bottom, while 50 to 80 fails on both.
                EXPECT_TRUE(here.top() >= before.top() || here.bottom() >= before.bottom()) << i << ": " << describe(stops);
            }
        }
    }
}

TEST_F(AccountPagesTest, TheSidePanesKeepEveryPartWholeInTheRoomOfTheTab)
{
    loadProfile([](QJsonObject& a) { a.insert("id", 1234567); });
    const struct {
        const char* name;
        // A factory and not a finished widget, so that each language gets a pane built after that
        // language was set.
        std::function<QWidget*()> make;
    } panesToShow[] = {
        {"referral", [this] { return pane(AccountPaneKind::referralInfo); }},
        {"platforms", [] { return new PlatformsScreen(PlatformsScreen::Deps::standard(nullptr)); }},
    };
    // Inside the loop "pane" is the table row and hides the fixture's pane(), which the referral
    // row's lambda still calls.
    for (const auto& pane : panesToShow)
        for (const char* language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(pane.name) + " " + language);
            CurrentLanguage::set(QLocale(QLatin1String(language)));
            window.reset(pane.make());
            window->resize(kSidePane);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            settle();
            EXPECT_EQ(squeezed(window.get()), QStringList());
        }
}

// The button is measured twice, without and with the focus, because the focus may change its fill
// or its text colour. The profile is signed out, so the button reads "LOG IN".
TEST_F(AccountPagesTest, TheLightFilledButtonsStayReadableWithTheKeyboardFocusInBothThemes)
{
    loadProfile([](QJsonObject&) {}, std::nullopt);
    // The WCAG contrast ratio. Taking the larger luminance as the numerator makes the order of the
    // colours irrelevant: black and white give 1.05 / 0.05 = 21, and two equal colours give 1.
    const auto contrast = [](QColor a, QColor b) {
        const auto luminance = [](QColor c) {
            // Turns an sRGB channel from 0 to 1 into linear light: a straight line near black and
            // a power curve above it.
            const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const qreal l1 = luminance(a), l2 = luminance(b);
        return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
    };
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme ? "light" : "dark");
        // Set before the widget is built, and the window is built anew for each theme.
        CurrentTheme::set(ThemeApp::items().at(theme));
        auto* info = static_cast<DevicesInfo*>(showInWindow(new DevicesInfo(windowAccountHolders())));
        ButtonMain* login = info->devicesButton();
        EXPECT_EQ(login->shownText(), "LOG IN");
        EXPECT_GE(contrast(login->colors().text, login->colors().fill), 4.5);
        // The Tab reason makes this count as keyboard focus. A plain setFocus() would give another
        // reason, which a widget may draw differently.
        login->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(login->hasFocus());
        EXPECT_GE(contrast(login->colors().text, login->colors().fill), 4.5);
    }
}

TEST_F(AccountPagesTest, TheDevicesRowCountsAndItsButtonLeadsToSignInOrToTheAccountPane)
{
    loadProfile([](QJsonObject&) {}, std::nullopt);
    auto* info = static_cast<DevicesInfo*>(showInWindow(new DevicesInfo(windowAccountHolders())));
    EXPECT_EQ(info->countText()->text(), "1/1");
    EXPECT_FALSE(widgetOf<DeviceListExpandBlock>(info)->isListShown());
    EXPECT_EQ(info->devicesButton()->shownText(), "LOG IN");
    // Set to another mode first, so that finding base after the click proves the click changed it.
    auth->setAuthScreenMode(AuthScreenMode::onboarding);
    info->devicesButton()->click();
    settle();
    EXPECT_EQ(router->location(), "/auth");
    EXPECT_EQ(auth->state().screenMode, AuthScreenMode::base);
    router->pop();
    settle();

    // The widget on screen is not rebuilt: it has to follow the holders from signed out to signed
    // in, which is why the same info pointer is read again.
    loadProfile([](QJsonObject&) {});
    EXPECT_EQ(info->countText()->text(), "2/5"); // the demo account's two devices on a five-device plan
    EXPECT_TRUE(widgetOf<DeviceListExpandBlock>(info)->isListShown());
    EXPECT_EQ(info->devicesButton()->shownText(), "ACCOUNT");
    info->devicesButton()->click();
    settle();
    // For a signed-in user the button does not navigate. It puts a pane descriptor into the
    // adaptive screen holder, and the location stays where it was.
    EXPECT_EQ(router->location(), "/home");
    ASSERT_TRUE(panes->state().subscriptionScreenWidget);
    EXPECT_EQ(panes->state().subscriptionScreenWidget->kind, AccountPaneKind::personalAccount);
}

// The status row names the plan the account is on: an account whose plan is not active (the free
// profile's base plan, the expired profile's ended premium) is on the free plan.
TEST_F(AccountPagesTest, TheStatusRowNamesTheFreePlanForEveryAccountWithoutAnActivePlan)
{
    const struct {
        const char* profile;
        const char* plan;
        const char* value;
    } rows[] = {
        {"premium", "PREMIUM", "PREMIUM"},
        {"free", "FREE", "6.50/10 GB"},
        {"expired", "FREE", "10/10 GB"},
    };
    // Built once before the profiles load, so each row also checks that the widget follows a
    // change of plan. An active premium shows the plan's name as its value, while the other two
    // show traffic used against the limit.
    auto* status = static_cast<SubscriptionStatus*>(showInWindow(new SubscriptionStatus(windowAccountHolders())));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.profile);
        loadStandinProfile(QString::fromLatin1(row.profile));
        EXPECT_EQ(status->planName()->shownText(), QString::fromLatin1(row.plan));
        EXPECT_EQ(status->valueText()->text(), QString::fromLatin1(row.value));
    }
}

// The handle and the description are trimmed, chosen reasons follow in index order, and blank
// parts leave no separator behind. With nothing given the text is empty. The language is passed
// in, so both are tested without touching CurrentLanguage.
TEST(UnsubscribeFeedbackText, HandleReasonsAndDescriptionInKeyOrder)
{
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    const struct {
        const char* name;
        const AppLocalizations& texts;
        QString handle;
        std::array<bool, 4> reasons;
        QString description;
        QString text;
    } rows[] = {
        {"handle and reasons 0, 2", en, "  @zanto_fan  ", {true, false, true, false}, "", "@zanto_fan; Too high price; User interface is not user-friendly"},
        {"nothing", en, " ", {false, false, false, false}, "  ", ""},
        {"everything", en, "@a", {true, true, true, true}, " slow at night ",
         "@a; Too high price; Performance issues; User interface is not user-friendly; Lack of features I need; slow at night"},
        {"russian", ru, "", {false, true, false, true}, "дорого", "Проблемы с производительностью; Отсутствие нужных мне функций; дорого"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(unsubscribeFeedbackText(row.handle, row.reasons, row.description, row.texts), row.text) << row.name;
}

// The gate holds the feedback in flight, which lets the test press confirm again before the text
// has gone out.
TEST_F(AccountPagesTest, TheReasonsGoOutOnceFromTheDescriptionPageThenTheConfirmationCancelsAndReloads)
{
    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    QStringList sent;
    int resets = 0;
    Gate feedback;
    // A copy of the window's road with two steps replaced. The rest stays real, so the
    // cancellation and the reload below reach the fake backend.
    UnsubscribeRoad road = unsubscribeRoad();
    road.sendFeedback = [&](QString text) -> QCoro::Task<> {
        sent << text;
        co_await feedback.wait();
    };
    road.resetRating = [&] { ++resets; };
    open(new UnSubscriptionReasonsPopup(road));
    auto* reasons = shownPopup<UnSubscriptionReasonsPopup>("unsubscription_reasons_popup");
    ASSERT_TRUE(reasons);
    reasons->setHandle("  @zanto_fan ");
    reasons->reasonTile(0)->click();
    reasons->reasonTile(2)->click();
    EXPECT_TRUE(reasons->reasonTile(2)->checked());
    // The first confirm turns the page, the second sends. The third arrives while the gate is
    // closed and must not send again.
    reasons->confirm();
    EXPECT_FALSE(reasons->isReasonsPage());
    EXPECT_TRUE(sent.isEmpty()) << "the reasons page only turns to the description page";

    reasons->confirm();
    reasons->confirm(); // while the text goes out
    // Checked without settling: confirm() has to call sendFeedback before it returns.
    EXPECT_EQ(sent, QStringList({"@zanto_fan; Too high price; User interface is not user-friendly"}));
    feedback.open();
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return openPopups() == QStringList({"unsubscription_popup"});
    }));
    // Sending the reasons leaves the rating as it is. Resetting it belongs to cancelling, which a
    // later test checks.
    EXPECT_EQ(resets, 0);

    // Drops the requests of the profile load, so that the first subscription request found below
    // is the reload.
    backend.clearRequests();
    // The delay keeps the request open long enough to see the busy state and to press the button a
    // second time.
    backend.on("POST", "/payment/cancel_subscription", FakeAnswer::json("{}").delayed(200));
    auto* confirmation = shownPopup<UnsubscriptionPopup>("unsubscription_popup");
    confirmation->confirmButton()->click();
    confirmation->confirmButton()->click(); // busy: no second request
    EXPECT_TRUE(confirmation->isBusy());
    EXPECT_FALSE(confirmation->confirmButton()->isPressable());
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return openPopups() == QStringList({"unsubscription_success_popup"});
    }));
    ASSERT_EQ(requests("POST", "/payment/cancel_subscription").size(), 1);
    // The subscription was reloaded after the cancellation and before the success popup.
    QStringList order;
    for (const FakeRequest& r : backend.requests())
        order << r.method + " " + r.path.section('/', 1, 1);
    // The reload must be the very next request after the cancellation. A missing POST would give
    // -1 + 1 = 0, which the size check above rules out.
    EXPECT_EQ(order.indexOf("POST payment") + 1, order.indexOf("GET subscription")) << order.join(", ").toStdString();
}

TEST_F(AccountPagesTest, AFailedCancellationEndsTheBusyStateAndSaysSo)
{
    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    backend.on("POST", "/payment/cancel_subscription", FakeAnswer::json(R"({"detail":"no"})", 500));
    open(new UnsubscriptionPopup(unsubscribeRoad()));
    auto* confirmation = shownPopup<UnsubscriptionPopup>("unsubscription_popup");
    confirmation->confirmButton()->click();
    // The popup has to outlive the failure, since its pointer is read here and below.
    ASSERT_TRUE(waitUntil([&] { return !confirmation->isBusy(); }));
    settle();
    EXPECT_TRUE(confirmation->failureText()->isVisibleTo(confirmation));
    EXPECT_EQ(openPopups(), QStringList({"unsubscription_popup"}));
    // The button works again, so the user can retry from the same popup.
    EXPECT_TRUE(confirmation->confirmButton()->isPressable());
    confirmation->cancelButton()->click();
    settle();
    EXPECT_EQ(openPopups(), QStringList());
}

TEST_F(AccountPagesTest, TheReasonsReachSupportWhateverGradeAnEarlierPromptLeftAndWithoutLogsUnlessAsked)
{
    loadProfile([](QJsonObject& a) { a.insert("recurring", true); });
    // This grade must not leak into the feedback: the message below still carries grade 0, and no
    // rating link is opened.
    rating->selectGrade(RatingCubit::kFiveStars); // five stars from an earlier prompt
    open(new UnSubscriptionReasonsPopup(unsubscribeRoad()));
    auto* reasons = shownPopup<UnSubscriptionReasonsPopup>("unsubscription_reasons_popup");
    reasons->setReason(0, true);
    reasons->confirm();
    reasons->setDescription("Too slow");
    reasons->confirm();
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return openPopups() == QStringList({"unsubscription_popup"});
    }));
    EXPECT_TRUE(ratingLinks.isEmpty());
    // The reason and the typed description are joined as in unsubscribeFeedbackText(), under a
    // grade line that is Russian even with the English interface.
    EXPECT_EQ(chat->messages, QStringList({QString::fromUtf8("Оценка: 0\nToo high price; Too slow")}));
    EXPECT_TRUE(chat->logsNotes.isEmpty()) << "no log file while the add-logs switch is off";
}

TEST_F(AccountPagesTest, CancelOnTheReasonsPopupResetsTheRatingAndSendsNothing)
{
    int resets = 0;
    QStringList sent;
    UnsubscribeRoad road = unsubscribeRoad();
    road.sendFeedback = [&](QString text) -> QCoro::Task<> {
        sent << text;
        co_return;
    };
    road.resetRating = [&] { ++resets; };
    open(new UnSubscriptionReasonsPopup(road));
    shownPopup<UnSubscriptionReasonsPopup>("unsubscription_reasons_popup")->cancel();
    settle();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(openPopups(), QStringList());
}

// ---- logout ---------------------------------------------------------------------------------

struct RecordedLogout {
    QStringList events;
    // The four reloads share one gate, so they are released together. The other two steps are held
    // one by one.
    Gate exit, removal, reloads;
    // The answer of the device removal. It is read after the removal gate opens, so a test may set
    // it until then.
    bool removed = true;

    // The steps keep a pointer to this object, which must stay in place for as long as a road
    // built here is running.
    LogoutRoad road()
    {
        LogoutRoad r;
        r.exitAccount = [this]() -> QCoro::Task<> {
            events << "exit";
            co_await exit.wait();
        };
        r.deleteThisDevice = [this]() -> QCoro::Task<bool> {
            events << "delete";
            co_await removal.wait();
            co_return removed;
        };
        const auto reload = [this](QString name) {
            // The captures live in the lambda, not in the coroutine's frame, and both are used
            // after the wait. Whoever runs the road must therefore keep its steps alive until they
            // finish.
            return [this, name]() -> QCoro::Task<> {
                events << "start " + name;
                co_await reloads.wait();
                events << "end " + name;
            };
        };
        r.reloadSubscription = reload("subscription");
        r.reloadTraffic = reload("traffic");
        r.reloadServers = reload("servers");
        r.reloadExceptions = reload("exceptions");
        r.goHome = [this] { events << "/home"; };
        r.showFailure = [this](const QString& text) { events << "failure: " + text; };
        return r;
    }
};

// The exit question's dialog is as wide in English as in Russian, whose buttons need the room.
TEST_F(AccountPagesTest, TheExitQuestionIsAsWideInEitherLanguage)
{
    // The popup is never confirmed here, so no step runs and the gates stay closed.
    RecordedLogout logout;
    std::map<QString, int> widths;
    for (const char* language : {"en", "ru"}) {
        CurrentLanguage::set(QLocale(QString::fromLatin1(language)));
        open(new AccountExitPopup(logout.road()));
        shownPopup<AccountExitPopup>("account_exit_popup");
        const QList<PopupOverlay*> overlays = view->findChildren<PopupOverlay*>();
        ASSERT_FALSE(overlays.isEmpty());
        // Qt keeps children in the order they were added or raised, so the last overlay is the one
        // just opened.
        widths[QString::fromLatin1(language)] = overlays.last()->frame()->width();
        // Closed before the language changes, so the next dialog is built entirely in the new
        // language.
        router->pop();
        settle();
    }
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    EXPECT_EQ(widths[QStringLiteral("en")], widths[QStringLiteral("ru")]);
}

TEST_F(AccountPagesTest, TheLogoutRoadRunsInOrderOnceAndTheReloadsTogether)
{
    RecordedLogout logout;
    open(new AccountExitPopup(logout.road()));
    auto* popup = shownPopup<AccountExitPopup>("account_exit_popup");
    popup->confirmButton()->click();
    popup->confirmButton()->click(); // busy: the second press does nothing
    popup->cancelButton()->click();  // nor does cancel
    settle();
    // Neither the second confirm nor the cancel left a trace: the road still waits at its first
    // gate and the dialog is open.
    EXPECT_EQ(logout.events, QStringList({"exit"}));
    EXPECT_EQ(openPopups(), QStringList({"account_exit_popup"}));
    logout.exit.open();
    ASSERT_TRUE(waitUntil([&] { return logout.events.size() == 2; }));
    EXPECT_EQ(logout.events.last(), "delete");
    logout.removal.open();
    ASSERT_TRUE(waitUntil([&] { return logout.events.size() == 6; }));
    // Four starts with no end among them: no reload waited for another one.
    EXPECT_EQ(logout.events.mid(2), QStringList({"start subscription", "start traffic", "start servers", "start exceptions"}));
    logout.reloads.open();
    ASSERT_TRUE(waitUntil([&] { return logout.events.contains("/home"); }));
    // The ends come in the order of the starts because the gate closes its channels in waiting
    // order. Going home comes after the last of them.
    EXPECT_EQ(logout.events.mid(6), QStringList({"end subscription", "end traffic", "end servers", "end exceptions", "/home"}));
}

TEST_F(AccountPagesTest, ALogoutWhoseDialogWasClosedSkipsOnlyTheLastStepAndAFailedRemovalIsTold)
{
    RecordedLogout logout;
    logout.removed = false;
    open(new AccountExitPopup(logout.road()));
    shownPopup<AccountExitPopup>("account_exit_popup")->confirm();
    // The road is held at the exit gate here, so the dialog disappears under a running logout.
    router->pop(); // dismissed while the road runs
    settle();
    // The gates open together although the road has reached just the first. The later waits find
    // theirs already open.
    logout.exit.open();
    logout.removal.open();
    logout.reloads.open();
    ASSERT_TRUE(waitUntil([&] { return logout.events.contains("end exceptions"); }));
    // Gives a wrongly scheduled step home the chance to run before its absence is checked.
    settle();
    EXPECT_FALSE(logout.events.contains("/home"));
    EXPECT_TRUE(logout.events.contains("failure: " + AppLocalizationsEn().account_exit_device_not_removed()));
    // The failure is told before the reloads begin. The pattern needs its ".*" because indexOf()
    // matches whole entries. A missing failure would give -1 and pass here, but the check above
    // excludes that.
    EXPECT_LT(logout.events.indexOf(QRegularExpression("failure: .*")), logout.events.indexOf("start subscription"));
}

TEST_F(AccountPagesTest, LogoutOnTheRealHoldersLeavesThisDeviceAloneOnHome)
{
    loadProfile([](QJsonObject&) {});
    ASSERT_TRUE(subscription->state().isRegisteredUser);
    // Logout deletes by the full device id, whereas the device list answer in answerDevices() uses
    // the short one.
    const QString fullId = repos->deviceId();
    backend.on("DELETE", "/subaccount/*", FakeAnswer::json("{}"));
    // Puts a page above home, so that the road has something to clear: afterwards the location is
    // home and nothing is left to pop.
    runDetached(router->push("/subscription"));
    settle();
    open(new AccountExitPopup(logoutRoad()));
    shownPopup<AccountExitPopup>("account_exit_popup")->confirm();
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return router->location() == "/home" && openPopups().isEmpty();
    }));
    EXPECT_FALSE(router->canPop());
    EXPECT_EQ(runTask(repos->deviceInfo->getAccountId()), std::nullopt);
    const QList<FakeRequest> deletes = requests("DELETE", "/subaccount/");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes.first().path, "/subaccount/" + fullId);
    EXPECT_FALSE(subscription->state().isRegisteredUser);
    EXPECT_EQ(devicesCountText(subscription->state(), devices->state().deviceList.size()), "1/1");
}

// ---- panes ----------------------------------------------------------------------------------

TEST(ReferralInvitation, ExactTextInBothLanguages)
{
    EXPECT_EQ(referralInvitationText("123456", "https://zanto.example", AppLocalizationsEn()),
              QString::fromUtf8("Hi! \n\nHere’s my promo code: 123456\n\nWhen you subscribe, we both get 14 FREE DAYS as a bonus!\n\n"
                                "Download the app here: https://zanto.example"));
    // The double spaces at the line ends belong to the expected text, so an editor that trims or
    // joins them breaks the comparison.
    EXPECT_EQ(referralInvitationText("123456", "https://zanto.example", AppLocalizationsRu()),
              QString::fromUtf8("Привет! \n\nВот мой промокод: 123456  \n\nПри оформлении подписки, мы оба получим бонус 14 БЕСПЛАТНЫХ "
                                "ДНЕЙ!  \n\nСкачай приложение здесь: https://zanto.example"));
}

// The code is the account's 64-bit id, which a friend's client sends back to the backend.
TEST_F(AccountPagesTest, TheReferralCodeIsTheWholeIdPast2To31)
{
    // The largest signed 32-bit value is 2147483647. Cut to 32 bits this id would show as
    // -1294967296.
    loadProfile([](QJsonObject& a) { a.insert("id", qint64(3'000'000'000)); });
    auto* info = showInWindow(pane(AccountPaneKind::referralInfo));
    EXPECT_EQ(widgetOf<ReferralCodeInfo>(info)->button()->shownText(), "3000000000");
}

TEST_F(AccountPagesTest, TheCodeButtonSharesTheInvitationAndTheAccountPaneKeepsNothing)
{
    loadProfile([](QJsonObject& a) { a.insert("id", 123456); });
    ApiConstant::setWebUrl("https://zanto.example");
    QList<ShareRequest> shared;
    // Stands in for the fixture's share service, which has no popup. The builder records the
    // request and returns a named empty widget, so that openPopups() can report it.
    holders.replace<ShareService>(std::make_shared<ShareService>(popupHost, [&](const ShareRequest& r) {
        shared << r;
        auto* w = new QWidget;
        w->setObjectName("share_popup");
        return w;
    }));
    auto* info = showInWindow(pane(AccountPaneKind::referralInfo));
    auto* code = widgetOf<ReferralCodeInfo>(info);
    EXPECT_EQ(code->button()->shownText(), "123456");
    code->button()->click();
    settle();
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared.first().text, referralInvitationText("123456", "https://zanto.example", AppLocalizationsEn()));
    EXPECT_EQ(shared.first().mailSubject, "ENTER PROMOCODE");
    EXPECT_EQ(openPopups(), QStringList({"share_popup"}));
    router->pop();
    settle();
    // The service above holds a lambda that refers to the local list, so it is replaced before the
    // test ends.
    holders.replace<ShareService>(std::make_shared<ShareService>(popupHost, nullptr));

    // The e-mail distribution switch only moves: a new pane shows it on again.
    auto* account = static_cast<PersonalAccountPopup*>(showInWindow(pane(AccountPaneKind::personalAccount)));
    QStringList texts;
    for (TextApp* t : widgetsOf<TextApp>(account))
        texts << t->text();
    EXPECT_TRUE(texts.contains("demo@zanto.example")) << texts.join(" | ").toStdString();
    account->distributionSwitch()->click();
    EXPECT_FALSE(account->distributionSwitch()->value());
    // Showing the new pane destroys the old one, so the pointer has to be taken again.
    account = static_cast<PersonalAccountPopup*>(showInWindow(pane(AccountPaneKind::personalAccount)));
    EXPECT_TRUE(account->distributionSwitch()->value());
}

} // namespace
