// The exceptions page and its popups on real widgets, with the split-tunnelling holder against
// the fake backend; the rules they follow as functions.

#include "each_theme_and_language.h"
#include "exceptions_fixture.h"
#include "live_language_switch.h"
#include "screen_window.h"
#include "screenshot.h"

#include "core/config/focus/focus_service.h"
#include "foundation/router/focus_return.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "core/utils/icons/network_svg_loader.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/router.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/exceptions/exceptions_screen.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/async.h"
#include "foundation/router/popup_host.h"

#include "view_helpers.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace {

// The rule compares two states and the VPN status. `before` holds one exception, `longer` holds
// two (a website and an application), and the calls below check each condition by itself.
TEST(ExceptionsScreenRules, TheReconnectBannerAsksOnlyForALengthChangeWhileConnected)
{
    ExceptionsState before;
    before.directDomainList = {DomainExceptionModel(1, "a.com", ExceptionOutboundType::direct)};
    ExceptionsState longer = before;
    longer.proxyAppList = {app("zed.exe", "Zed", ExceptionOutboundType::proxy)};
    // a.com is swapped for b.com, so the list still holds one entry. Its content differs but its
    // length does not, and no reconnect is asked for.
    ExceptionsState sameLength = before;
    sameLength.directDomainList = {DomainExceptionModel(2, "b.com", ExceptionOutboundType::direct)};
    // `addedApps` grows from none to one while the exception lists stay as they were. Ticks do not
    // count as a length change.
    ExceptionsState ticked = before;
    ticked.addedApps = {app("zed.exe", "Zed")};

    EXPECT_TRUE(shouldAskReconnect(before, longer, VpnStatus::connected));
    // The same pair the other way round: going from two exceptions to one asks just as going from
    // one to two does.
    EXPECT_TRUE(shouldAskReconnect(longer, before, VpnStatus::connected));
    EXPECT_FALSE(shouldAskReconnect(before, longer, VpnStatus::disconnected));
    EXPECT_FALSE(shouldAskReconnect(before, longer, VpnStatus::connecting));
    EXPECT_FALSE(shouldAskReconnect(before, sameLength, VpnStatus::connected));
    EXPECT_FALSE(shouldAskReconnect(before, ticked, VpnStatus::connected));
}

TEST(ExceptionsScreenRules, AddWebsiteErrorsAndTheServicesPopupCloseRule)
{
    // The texts come from the localizations passed in, so English and Russian can be checked side
    // by side without changing the current language.
    const AppLocalizations& en = lookupAppLocalizations(QLocale("en"));
    // No error from the holder means no text at all, which is why both the argument and the result
    // are optional.
    EXPECT_EQ(addDomainError(std::nullopt, en), std::nullopt);
    EXPECT_EQ(addDomainError(QString("Domain already exists in user rules"), en), "Domain is already added");
    EXPECT_EQ(addDomainError(QString("Invalid domain"), en), "Invalid format");
    EXPECT_EQ(addDomainError(QString(""), lookupAppLocalizations(QLocale("ru"))), "Неверный формат");
    // One true flag, in either position, is enough to keep the popup open.
    EXPECT_FALSE(servicesPopupCloses(true, false));
    EXPECT_FALSE(servicesPopupCloses(false, true));
    EXPECT_TRUE(servicesPopupCloses(false, false));
    // Taken literally, " tube" does not occur in "  YouTube ": the case differs and no space
    // stands before "Tube". The match holds because case and the query's outer spaces are ignored.
    EXPECT_TRUE(matchesSearch("  YouTube ", " tube"));
    EXPECT_TRUE(matchesSearch("Zed", ""));
    EXPECT_FALSE(matchesSearch("Zed", "x"));
}

// Adds two places to show widgets to the base fixture. `window` holds a single page or popup put
// there by show(), and `routerView` is where openPopup() opens real dialogs that can close
// themselves. Both work on the base's `cubit` and fake `backend`. Tests of a popup's content use
// the first, tests of whether it stays open mostly use the second.
struct ExceptionsScreenTest : ExceptionsFixture {
    std::unique_ptr<QWidget> window;
    NavigatorKey key;
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost; // the router
    std::unique_ptr<QWidget> routerView;
    // Handed to themeEveryScrollBar() in SetUp. It is a member rather than a local there, so it
    // lives through the test body as well.
    QObject scrollBarLook; // the window's, for as long as the test runs

    void SetUp() override
    {
        // The base goes first, because the `cubit` loaded at the end of this method comes from it.
        ExceptionsFixture::SetUp();
        // The focus registry is static, so ids registered by an earlier test in the same process
        // would otherwise still be found here.
        FocusService::reset();
        themeEveryScrollBar(&scrollBarLook);
        router = exceptionsRouter(key);
        // The deleter does nothing because `router` already owns the object, and a second owner
        // would free it twice. The pointer therefore does not keep the router alive and may be
        // used only until TearDown resets it.
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        routerView.reset(router->createView());
        // The exceptions are in the state before a test creates its first widget, so a page shows
        // its rows without waiting for a load.
        runTask(cubit->loadData());
    }
    void TearDown() override
    {
        // Widgets go before the router, the focus registry and the base fixture, since they refer
        // to these and must not outlive them.
        window.reset();
        routerView.reset();
        router.reset();
        FocusService::reset();
        // Theme and language are global, and the tests that run through every look change them.
        // The first theme and English are put back because other tests compare English texts.
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        ExceptionsFixture::TearDown();
    }
    template <typename W>
    W* show(W* widget, QSize size, int margin = 24) { return showOnBackground(window, widget, size, margin); }
    ExceptionsScreen* showScreen(QSize size = {800, 560})
    {
        // The margin is 0, so the page fills the window edge to edge. The popups shown through
        // show() keep the default margin of 24.
        return show(new ExceptionsScreen({.exceptions = cubit.get(), .navigator = Navigator(key), .popups = popupHost, .pictures = pictures}),
                    size, 0);
    }
    // Default-made here. The screenshot test sets its loader before it shows a page, because
    // showScreen() passes on whatever this holds at the time of the call.
    PictureSource pictures;

    // Opens the popup on the router's view, as the page opens it, so that closing it shows.
    template <typename W>
    W* openPopup(W* popup)
    {
        // The view is shown on the first popup of a test and reused by the later ones. It is made
        // the active window so that keyboard focus works inside the dialogs.
        if (!routerView->isVisible()) {
            routerView->resize(800, 652);
            routerView->show();
            QApplication::setActiveWindow(routerView.get());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(routerView.get()));
        }
        // The call ends only when the popup closes, so it is started without waiting for it, and
        // the queued work is run so that the dialog is there on return. The leading `::` is
        // needed: inside this class the plain name finds this member and hides the free function.
        runDetached(::openPopup(popupHost, popup));
        runQueuedWork();
        return popup;
    }
    QStringList openPopups() const { return openPopupNames(routerView.get()); }
    void closePopups()
    {
        // Pops one popup at a time and lets each closing finish, so that the list of open names is
        // up to date before the next turn. With nothing open it does nothing, so tests may call it
        // after a popup has closed itself.
        while (!openPopups().isEmpty()) {
            router->pop({});
            settle();
        }
    }
};

TEST_F(ExceptionsScreenTest, SectionsShowTheSelectedKindAndAnEmptySectionItsIllustration)
{
    auto* screen = showScreen();
    // Direct is the kind selected at the start, and the fixture has one website and one service
    // for it.
    EXPECT_EQ(screen->websites()->shownNames(), QStringList({"a.com"}));
    EXPECT_EQ(screen->services()->shownNames(), QStringList({"youtube"}));
    EXPECT_TRUE(screen->websites()->deleteAllButton()->isVisible());

    screen->websites()->searchField()->editor()->setFocus();
    QTest::keyClicks(screen->websites()->searchField()->editor(), "zzz");
    // The illustration stands for "nothing to show", here because the search "zzz" hides the only
    // row, a.com, and not because the section has no websites.
    EXPECT_TRUE(screen->websites()->showsIllustration());
    EXPECT_TRUE(screen->websites()->deleteAllButton()->isVisible()) << "a search without matches keeps the delete-all";

    // With the proxy kind the website list itself is empty, not just filtered. Now the delete-all
    // button and the search field go too, since there is nothing to delete or to search.
    QTest::mouseClick(screen->proxyButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->websites()->showsIllustration());
    EXPECT_FALSE(screen->websites()->deleteAllButton()->isVisible());
    EXPECT_FALSE(screen->websites()->searchField()->isVisible());
    EXPECT_EQ(screen->proxyButton()->shownText(), "Always with VPN");
}

TEST_F(ExceptionsScreenTest, ARefusedWebsiteShowsItsErrorAndKeepsTheText)
{
    struct Case {
        QByteArray detail;
        QString shown;
    };
    for (const Case& c : {Case{"Domain already exists in user rules", "Domain is already added"}, Case{"Invalid domain", "Invalid format"}}) {
        SCOPED_TRACE(c.detail.toStdString());
        // The backend refuses with status 400 and a `detail` text. Each pass sets another detail
        // on the same path, and the popup turns it into the words the user sees.
        backend.on("POST", "/app/routing/domains/dev", FakeAnswer::json(R"({"detail":")" + c.detail + R"("})", 400));
        auto* popup = show(new AddDomainExceptionPopup(*cubit), {480, 360});
        popup->field()->editor()->setFocus();
        // The spaces and the capital are there to tell two things apart: the field must keep "
        // A.com " exactly as typed, while the request must carry "a.com".
        QTest::keyClicks(popup->field()->editor(), " A.com ");
        QTest::mouseClick(popup->addButton(), Qt::LeftButton);
        // The button shows loading while the request runs, so once it stops the refusal has been
        // handled and the error can be read.
        ASSERT_TRUE(waitUntil([&] { return !popup->addButton()->isLoading(); }));
        EXPECT_EQ(popup->field()->errorText()->text(), c.shown);
        EXPECT_EQ(popup->field()->text(), " A.com ");
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(popup->field()->hasFieldFocus()) << "the address is mended where it was typed";
        const auto sent = backend.requestsTo("/app/routing/domains/dev");
        // An empty list ends the test here, because last() on the next line needs at least one
        // request.
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(QJsonDocument::fromJson(sent.last().body).object().value("domain").toString(), "a.com");
    }
}

// The error comes back the same after Return in the field.
TEST_F(ExceptionsScreenTest, ARefusedWebsiteSentWithReturnKeepsTheFieldFocused)
{
    backend.on("POST", "/app/routing/domains/dev", FakeAnswer::json(R"({"detail":"Invalid domain"})", 400));
    auto* popup = show(new AddDomainExceptionPopup(*cubit), {480, 360});
    popup->field()->editor()->setFocus();
    QTest::keyClicks(popup->field()->editor(), "a..com");
    // Sends the form from the keyboard, without the add button being clicked, so the focus takes
    // another path than in the test above.
    QTest::keyClick(popup->field()->editor(), Qt::Key_Return);
    // Waits for the error text itself, so the focus is checked after the refusal has been shown
    // and not while the request is still under way.
    ASSERT_TRUE(waitUntil([&] { return !popup->field()->errorText()->text().isEmpty(); }));
    EXPECT_TRUE(popup->field()->hasFieldFocus());
}

// Only the chosen kind looks chosen: choosing with the mouse takes the keyboard focus's fill off
// the other button.
TEST_F(ExceptionsScreenTest, OnlyTheChosenOutboundLooksChosen)
{
    auto* screen = showScreen();
    // Lists the texts of the buttons that have a visible fill. Keyboard focus fills a button as
    // well, so a leftover focus look would show up here as a second entry.
    const auto filled = [&] {
        QStringList out;
        for (ButtonMain* b : {screen->directButton(), screen->proxyButton()})
            if (b->colors().fill != QColor(Qt::transparent))
                out << b->shownText();
        return out;
    };
    EXPECT_EQ(filled(), QStringList{"Always without VPN"});
    // Gives the direct button the keyboard look first. Without this step there would be no focus
    // fill for the click on the other button to take away.
    screen->directButton()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(screen->proxyButton(), Qt::LeftButton);
    // The choice is read back from the holder's state before the look is compared, since the
    // buttons follow that state.
    ASSERT_TRUE(waitUntil([&] { return !cubit->isDirectOutboundSelected(); }));
    EXPECT_EQ(filled(), QStringList{"Always with VPN"});
}

// Many websites scroll, each row at its full height, to the last one; a long one is elided.
TEST_F(ExceptionsScreenTest, ALongWebsiteListScrollsToItsLastRow)
{
    // The first row has no comma and every later one starts with its own, so the string becomes a
    // valid JSON array once the brackets are put around it. Ids 2 to 12 come from the loop and id
    // 13 is the long name, which makes 13 rows.
    QString rows = QStringLiteral(R"({"domain":"a.com","id":1,"outbound":"direct"})");
    for (int i = 2; i <= 12; ++i)
        rows += QStringLiteral(R"(,{"domain":"site%1.example","id":%1,"outbound":"direct"})").arg(i);
    // 490 letters and the 8 characters of ".example" give 498, far wider than the page, so the
    // name cannot fit on one line.
    const QString longName = QString(490, QLatin1Char('x')) + QStringLiteral(".example");
    rows += QStringLiteral(R"(,{"domain":"%1","id":13,"outbound":"direct"})").arg(longName);
    backend.on("GET", "/app/routing/domains/dev/direct", FakeAnswer::json("[" + rows.toUtf8() + "]"));
    // SetUp has already loaded the fixture's short list, so the new answer takes effect only after
    // a second load.
    runTask(cubit->loadData());
    auto* screen = showScreen();
    ASSERT_EQ(screen->websites()->shownNames().size(), 13);
    auto* scroll = screen->websites()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QList<ListTileIcon*> tiles = scroll->widget()->findChildren<ListTileIcon*>();
    // The rows outside the visible part exist as widgets too, so all 13 are found without
    // scrolling.
    ASSERT_EQ(tiles.size(), 13);
    // A layout short of room could squeeze the rows to fit instead of letting the list scroll.
    // Comparing with the size hint rules that out. The message cuts the title to 20 characters
    // because of the long name.
    for (ListTileIcon* tile : tiles)
        EXPECT_GE(tile->height(), tile->sizeHint().height()) << tile->titleText()->text().left(20).toStdString();

    QWidget* last = tiles.last();
    const auto lastShown = [&] {
        // The row's rectangle is moved into the viewport's coordinates, and contains() asks for
        // the whole of it, so a row cut off at the lower edge does not count as shown.
        const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        return scroll->viewport()->rect().contains(inViewport);
    };
    // The last row must start out of sight, or the scrolling below would prove nothing.
    EXPECT_FALSE(lastShown());
    // Each turn is one wheel notch down, an angle delta of -120. The limit of 40 ends the loop
    // when the list does not move, and the check after it then reports the failure.
    for (int turn = 0; turn < 40 && !lastShown(); ++turn) {
        const QPoint at = scroll->viewport()->rect().center();
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
    }
    EXPECT_TRUE(lastShown()) << "the wheel reaches the last row";

    TextApp* title = static_cast<ListTileIcon*>(last)->titleText();
    // text() still gives all 498 characters; only the drawing is shortened.
    EXPECT_EQ(title->text(), longName);
    // Two line heights serve as the upper limit: a single line with some padding stays below it,
    // while a wrapped name of this length would go far beyond. The next check makes sure the title
    // does not run past the row's right edge instead.
    EXPECT_LE(title->sizeHint().height(), QFontMetrics(title->resolvedStyle().font()).height() * 2) << "one line";
    EXPECT_LE(title->geometry().right(), last->width());
}

TEST_F(ExceptionsScreenTest, AFailedServiceAddKeepsThePopupWithItsTicks)
{
    // The answer is a server error, so the popup has to stay open, show its error and keep the
    // tick made below.
    backend.on("POST", "/app/routing/services/dev", FakeAnswer::json(R"({"detail":"boom"})", 500));
    auto* popup = show(new AddServiceExceptionsPopup(*cubit), {520, 640});
    cubit->toggleServiceIsSelected(cubit->getAvailableServices().first(), false); // not ticked yet: ticks it

    popup->add();
    ASSERT_TRUE(waitUntil([&] { return !popup->addButton()->isLoading(); }));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->errorText()->isVisible());
    // The tick lives in the holder's state and survives the failure, so the user can try again
    // without choosing anew.
    EXPECT_EQ(cubit->state().addedServices.size(), 1);

    // The search controller belongs to the holder, which outlives the popup. Text left in it would
    // filter the list the next time a popup is opened.
    cubit->searchController().setText("net");
    window.reset(); // closing the popup in any way clears the search text
    EXPECT_TRUE(cubit->searchController().text().isEmpty());
}

TEST_F(ExceptionsScreenTest, AFailedDeleteAllKeepsThePopupWithTheError)
{
    struct Case {
        const char* name;
        DeleteExceptionPopupType type;
        const char* path;
        int status;
        bool staysOpen;
    };
    // Two failures, one for each delete-all kind, and a success as the counter-check. The success
    // comes last because it empties the website list in the holder that all three cases share.
    for (const Case& c : {Case{"websites fail", DeleteExceptionPopupType::deleteAllDomains, "/app/routing/domains/dev/direct/clear", 500, true},
                          Case{"services fail", DeleteExceptionPopupType::deleteAllServicesAndApps, "/app/routing/services/dev/direct/clear", 500, true},
                          Case{"websites deleted", DeleteExceptionPopupType::deleteAllDomains, "/app/routing/domains/dev/direct/clear", 200, false}}) {
        SCOPED_TRACE(c.name);
        backend.on("DELETE", c.path, FakeAnswer::json("{}", c.status));
        // The QPointer turns null when the popup is destroyed, which the success case leads to; a
        // plain pointer would then dangle.
        QPointer<DeleteExceptionPopup> popup = openPopup(new DeleteExceptionPopup(*cubit, c.type));
        ASSERT_EQ(openPopups(), QStringList{"delete_exception_popup"});
        QTest::mouseClick(popup->deleteButton(), Qt::LeftButton);
        if (c.staysOpen) {
            // A popup that is gone also ends the wait, so closing by mistake is reported by the
            // check of the open names below and not by a call on a deleted widget.
            ASSERT_TRUE(waitUntil([&] { return !popup || !popup->deleteButton()->isLoading(); }));
            // A closing that is already under way gets time to finish. Checked at once, a popup
            // about to close would still look open.
            settle();
            ASSERT_EQ(openPopups(), QStringList{"delete_exception_popup"});
            ASSERT_TRUE(popup);
            EXPECT_TRUE(popup->errorText()->isVisible());
            EXPECT_EQ(popup->errorText()->text(), "Something went wrong. Please try again.");
        } else {
            EXPECT_TRUE(waitUntil([&] { return openPopups().isEmpty(); }));
            EXPECT_TRUE(cubit->currentDomainList().isEmpty());
        }
        closePopups();
    }
}

TEST_F(ExceptionsScreenTest, AFailedOrCancelledFilePickKeepsTheServicesPopup)
{
    struct Case {
        const char* name;
        QVariant answer;
        std::optional<QString> failure;
        bool staysOpen;
        bool errorShown;
    };
    // A cancelled pick and a failed one both leave the popup open, but only the failure shows an
    // error: cancelling is the user's own choice. Cancelling is an invalid QVariant with no
    // failure text.
    for (const Case& c : {Case{"cancelled", QVariant(), std::nullopt, true, false},
                          Case{"picker failed", QVariant(), QString("no access"), true, true},
                          Case{"picked", process("tool.exe", "Tool"), std::nullopt, false, false}}) {
        SCOPED_TRACE(c.name);
        // The fixture's fake picker answers from these two values, so they have to be set before
        // the button is clicked.
        picked = c.answer;
        pickFail = c.failure;
        // The counter runs on through the cases, so the wait below compares with its value at the
        // start of this one.
        const int before = picks;
        QPointer<AddServiceExceptionsPopup> popup = openPopup(new AddServiceExceptionsPopup(*cubit));
        QTest::mouseClick(popup->chooseFileButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return picks == before + 1; }));
        if (c.staysOpen) {
            // No error and no closing is also how things look before the answer is handled, so
            // pending work is finished first.
            settle();
            ASSERT_EQ(openPopups(), QStringList{"add_service_exceptions_popup"});
            ASSERT_TRUE(popup);
            EXPECT_EQ(popup->errorText()->isVisible(), c.errorShown);
            if (c.errorShown)
                EXPECT_EQ(popup->errorText()->text(), "Something went wrong. Please try again.");
        } else {
            EXPECT_TRUE(waitUntil([&] { return openPopups().isEmpty(); }));
            // The picked application goes straight into the current kind's list under its display
            // name, without a press on the add button.
            EXPECT_EQ(names(cubit->currentAppList()), QStringList{"Tool"});
        }
        closePopups();
    }
}

TEST_F(ExceptionsScreenTest, ServicesPopupRowsAndButtonsRegisterTheirFocusIds)
{
    // Two services (Netflix, Spotify) and three processes are offered.
    auto* popup = show(new AddServiceExceptionsPopup(*cubit), {520, 640});
    const auto neighbour = [](const QString& id, DPadDirection d) {
        const auto node = FocusService::node(id);
        return node && node->neighbors.count(d) ? node->neighbors.at(d) : QStringLiteral("<none>");
    };
    // The ids are not relied on right after showing. The last process row and the add button stand
    // for the whole set, so the checks after this need no waits of their own.
    ASSERT_TRUE(waitUntil([] { return FocusService::isRegistered("exceptions_add_process_item_2") && FocusService::isRegistered("exceptions_add_confirm"); }));
    EXPECT_TRUE(FocusService::isRegistered("exceptions_add_service_item_1"));
    EXPECT_FALSE(FocusService::isRegistered("exceptions_add_service_item_2")) << "process rows have ids of their own";
    // The widget carries its focus id as its object name as well, which lets other checks find a
    // row by name.
    EXPECT_EQ(FocusService::node("exceptions_add_process_item_0")->node->objectName(), "exceptions_add_process_item_0");
    // The first process row names itself as its upper neighbour, so pressing up there keeps the
    // focus where it is.
    EXPECT_EQ(neighbour("exceptions_add_process_item_0", DPadDirection::up), "exceptions_add_process_item_0");
    EXPECT_EQ(neighbour("exceptions_add_process_item_1", DPadDirection::up), "exceptions_add_process_item_0");
    // The last row of either list leads down to the add button, so it can be reached from both.
    EXPECT_EQ(neighbour("exceptions_add_process_item_2", DPadDirection::down), "exceptions_add_confirm");
    EXPECT_EQ(neighbour("exceptions_add_service_item_1", DPadDirection::down), "exceptions_add_confirm");

    // "Choose file" and "Add" sit under the last service row shown, or under none.
    struct Row {
        const char* search;
        QString up;
    };
    auto* search = widgetOf<TextFieldApp>(popup);
    ASSERT_NE(search, nullptr);
    search->editor()->setFocus();
    // Of Netflix and Spotify, no filter leaves two rows, so the last is item 1. "net" leaves only
    // Netflix, now item 0, and "zed" matches no service. The numbers follow the rows shown, not
    // the full list.
    for (const Row& r : {Row{"", "exceptions_add_service_item_1"}, Row{"net", "exceptions_add_service_item_0"}, Row{"zed", ""}}) {
        SCOPED_TRACE(r.search);
        // Selecting all and deleting takes away the previous pass's search by real key presses, so
        // the popup reacts as it does to a user.
        QTest::keyClick(search->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(search->editor(), Qt::Key_Backspace);
        QTest::keyClicks(search->editor(), QString::fromLatin1(r.search));
        EXPECT_EQ(search->text(), QString::fromLatin1(r.search));
        // The buttons stay the same while the rows change, so their upward links have to be set
        // again after each search; an old link would lead to a row that is gone.
        EXPECT_EQ(neighbour("exceptions_add_cancel", DPadDirection::up), r.up);
        EXPECT_EQ(neighbour("exceptions_add_confirm", DPadDirection::up), r.up);
    }
    // Despite its name, this id belongs to the button that chooses a file, not to one that
    // cancels.
    EXPECT_EQ(FocusService::node("exceptions_add_cancel")->node.data(), static_cast<QWidget*>(popup->chooseFileButton()));
    EXPECT_EQ(FocusService::node("exceptions_add_confirm")->node.data(), static_cast<QWidget*>(popup->addButton()));
    EXPECT_EQ(neighbour("exceptions_add_confirm", DPadDirection::left), "exceptions_add_cancel");
}

// Tab walks each section as it stands, its rows between its search field and its add button,
// also when the rows were made anew after the page was shown; in the services popup the rows
// follow the search field, and a row ticked from the keyboard keeps the focus on its row made
// anew.
TEST_F(ExceptionsScreenTest, TabWalksTheRowsWhereTheyStandAndATickedRowKeepsTheFocus)
{
    auto* screen = showScreen();
    QApplication::setActiveWindow(screen->window());
    // Tab moves the focus only in the active window, so the test cannot go on without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
    // A search typed and cleared makes the website rows anew.
    QWidget* search = screen->websites()->searchField()->editor();
    search->setFocus();
    // Typing and deleting one letter leaves the same website on show but in a newer widget than
    // the add button below it. A Tab order that followed creation would now visit the row after
    // that button.
    QTest::keyClicks(search, "a");
    QTest::keyClick(search, Qt::Key_Backspace);
    runQueuedWork();
    ASSERT_EQ(screen->websites()->shownNames(), QStringList({"a.com"}));
    // A known starting point for the round, ahead of both sections, so that the positions found
    // below rise from the first section to the second.
    screen->directButton()->setFocus(Qt::TabFocusReason);
    const QStringList round = tabRound();
    const QStringList expected{"exceptions_delete_all_domains", "exceptions_domain_search_field", "exceptions_domain_item_0",
                               "exceptions_add_domain", "exceptions_delete_all_services", "exceptions_service_search_field",
                               "exceptions_service_item_0", "exceptions_add_service"};
    // The expected ids must come in this order, though others may stand between them. A missing id
    // gives -1 from indexOf, which is never greater than `at`, so it fails as well.
    qsizetype at = -1;
    for (const QString& id : expected) {
        const qsizetype next = round.indexOf(id);
        EXPECT_GT(next, at) << id.toStdString() << " in " << round.join(", ").toStdString();
        // Keeping the furthest position means that one misplaced id does not make the checks on
        // the later ones easier.
        at = std::max(at, next);
    }

    auto* popup = openPopup(new AddServiceExceptionsPopup(*cubit));
    ASSERT_TRUE(waitUntil([] { return FocusService::isRegistered("exceptions_add_service_item_0"); }));
    widgetOf<TextFieldApp>(popup)->editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusedId(), "exceptions_add_service_item_0");
    // Kept to recognise the old row. After the key press it is only compared by address, as the
    // widget itself may be deleted.
    QWidget* ticked = QApplication::focusWidget();
    QTest::keyClick(ticked, Qt::Key_Space);
    // Looks for the same id on another widget: the id alone would also match the old row before it
    // is replaced, and the test would pass without the focus having been carried over.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() != ticked && focusedId() == "exceptions_add_service_item_0"; }))
        << "the focus is on " << focusedId().toStdString();
    // One more Tab shows that the new row also took the old one's place in the order, with the
    // second service right behind it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedId(), "exceptions_add_service_item_1");
    closePopups();
}

// Every item row in `root` shows its own picture: the application's from its bytes, the
// service's loaded from its address; none shows the stand-in for a picture that cannot be shown.
void expectOwnPictures(const QWidget& root)
{
    // Counted so that a root without any matching row fails at the end; otherwise the loop would
    // check nothing and pass.
    int rows = 0;
    for (const QWidget* row : root.findChildren<QWidget*>()) {
        // The two prefixes cover the page's rows and those of the services popup. Hidden rows are
        // left out.
        if (!row->isVisibleTo(&root) || !(row->objectName().startsWith("exceptions_service_item_") ||
                                          row->objectName().startsWith("exceptions_add_service_item_")))
            continue;
        ++rows;
        SCOPED_TRACE(row->objectName().toStdString());
        for (const SvgPictureApp* svg : widgetsOf<SvgPictureApp>(row))
            EXPECT_NE(svg->asset(), ImagesSvgApp::pictureIconAsset());
        // An application's row may have no network picture, in which case this loop has nothing to
        // check and the label's pixmap decides below.
        for (const NetworkPictureWidget* picture : row->findChildren<NetworkPictureWidget*>())
            EXPECT_EQ(picture->status(), NetworkPictureWidget::Status::shown);
        const auto labels = row->findChildren<QLabel*>();
        const auto networkPictures = row->findChildren<NetworkPictureWidget*>();
        // A row needs at least one real picture: a network one, whose status was checked above, or
        // a label with a pixmap that is not null.
        EXPECT_TRUE(!networkPictures.isEmpty() ||
                    std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return !l->pixmap().isNull(); }));
    }
    EXPECT_GT(rows, 0);
}

// True once there is at least one network picture and none is still loading. One that failed
// counts as finished, so the wait ends and expectOwnPictures() names the row instead of a bare
// timeout. No pictures at all means not ready yet.
bool picturesLoaded(const QWidget& root)
{
    const auto icons = root.findChildren<NetworkPictureWidget*>();
    return !icons.isEmpty() && std::none_of(icons.begin(), icons.end(), [](auto* i) { return i->status() == NetworkPictureWidget::Status::loading; });
}

TEST_F(ExceptionsScreenTest, ALiveLanguageSwitchShowsWhatAFreshPageShows)
{
    // Both outbounds: each shows its own hint and sections.
    for (const bool direct : {true, false}) {
        cubit->changeOutboundType(direct ? ExceptionOutboundType::direct : ExceptionOutboundType::proxy);
        // The page is built inside the lambda, so the helper can make a new one whenever it needs
        // it for the comparison.
        expectALiveSwitchShowsWhatAFreshPageShows([&] {
            auto* screen = showScreen({800, 652});
            // Shown by hand, as nothing here changes an exception while connected. Its text is
            // then part of the comparison too.
            screen->banner()->setShown(true);
            return window.get();
        });
    }
}

TEST_F(ExceptionsScreenTest, ScreenshotsExceptionsScreenAndPopups)
{
    // Service pictures from https addresses (the test certificate is trusted): an SVG and a PNG.
    iconServer.on("GET", "/youtube.svg",
                  FakeAnswer{200, "image/svg+xml", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect x="2" y="5" width="20" height="14" rx="4" fill="#ff0000"/><path d="M10 9l5 3-5 3z" fill="#ffffff"/></svg>)"});
    // Has to be set before the first showScreen() and before the services popup is made, since
    // both are given `pictures` as it stands.
    pictures.loader = std::make_shared<NetworkSvgLoader>();
    // Both icon addresses use the same %1, so a single arg() puts the icon server's address into
    // each.
    backend.on("GET", "/app/routing/services/dev/direct",
               FakeAnswer::json(QStringLiteral(R"([{"service":"youtube","id":3,"icon":"%1/youtube.svg"},{"service":"netflix","id":4,"icon":"%1/icons/netflix.png"}])")
                                    .arg(iconServer.origin()).toUtf8()));
    // Applications are kept in the local database and not on the backend, so this one is saved
    // there; the load that follows brings both sources together.
    runTask(appsDb->saveAppException(app("zed.exe", "Zed"), ExceptionOutboundType::direct));
    runTask(cubit->loadData());
    int firstWidth = 0; // of the services popup in the first look
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = QStringLiteral("%1_%2").arg(look.theme).arg(look.language);
        auto* screen = showScreen({800, 652}); // the window's size
        screen->banner()->setShown(true);
        // The pictures arrive after the page is shown; a screenshot taken earlier would catch them
        // half loaded.
        EXPECT_TRUE(waitUntil([&] { return picturesLoaded(*window); }));
        expectOwnPictures(*window);
        EXPECT_EQ(window->size(), QSize(800, 652));
        EXPECT_FALSE(saveScreenshot(*window, "exceptions_screen_" + suffix).isEmpty());
        window.reset();

        // The popups as the page opens them: dialogs in the window.
        backend.on("POST", "/app/routing/domains/dev", FakeAnswer::json(R"({"detail":"Invalid domain"})", 400));
        auto* add = openPopup(new AddDomainExceptionPopup(*cubit));
        // Sent with the field untouched: the 400 set just before brings up the error, so the
        // screenshot shows the popup in its refused state.
        add->add();
        waitUntil([&] { return !add->addButton()->isLoading(); }, 5000);
        runQueuedWork();
        EXPECT_EQ(routerView->size(), QSize(800, 652));
        EXPECT_FALSE(saveScreenshot(*routerView, "exceptions_add_domain_popup_" + suffix).isEmpty());
        closePopups();

        // The services popup as the page opens it: a dialog in the window.
        window.reset();
        auto* services = openPopup(new AddServiceExceptionsPopup(*cubit, pictures));
        EXPECT_TRUE(waitUntil([&] { return picturesLoaded(*services); }));
        expectOwnPictures(*services);
        {
            // The list takes its room, 35 % of the window's height, and the dialog is as tall
            // as its content: nothing empty under the buttons.
            const auto* list = services->findChild<QScrollArea*>();
            ASSERT_NE(list, nullptr);
            // The view is 652 high, and 652 * 0.35 = 228.2, cut to 228 by the conversion to int.
            EXPECT_EQ(list->height(), int(routerView->height() * 0.35));
            // The overlay opened last is the popup under test, and its frame is the dialog without
            // the area around it.
            const QWidget* dialog = routerView->findChildren<PopupOverlay*>().last()->frame();
            const QWidget* confirm = services->addButton();
            // Both lower edges are mapped into the router view's coordinates first, as the button
            // and the dialog have different parents. The difference is the room left below the
            // buttons.
            const int under = dialog->mapTo(routerView.get(), QPoint(0, dialog->height())).y() -
                              confirm->mapTo(routerView.get(), QPoint(0, confirm->height())).y();
            EXPECT_LE(under, 24) << "empty room under the buttons";
            // As wide in every look, the two buttons sharing their row equally.
            if (!firstWidth)
                firstWidth = dialog->width();
            // In the first look the width has just been stored, so this holds by itself. From the
            // second look on it shows that longer texts in another language do not widen the
            // dialog.
            EXPECT_EQ(dialog->width(), firstWidth);
            EXPECT_EQ(services->addButton()->width(), services->chooseFileButton()->width());
        }
        EXPECT_FALSE(saveScreenshot(*routerView, "exceptions_add_service_popup_" + suffix).isEmpty());
        closePopups();

        // Given a website of its own, which need not be in the loaded list, because the popup is
        // only drawn here and nothing is deleted.
        openPopup(new DeleteExceptionPopup(*cubit, DeleteExceptionPopupType::deleteException,
                                           std::make_shared<DomainExceptionModel>(1, "youtube.com", ExceptionOutboundType::direct)));
        EXPECT_FALSE(saveScreenshot(*routerView, "exceptions_delete_popup_" + suffix).isEmpty());
        closePopups();

        openPopup(new NoServiceToAddPopup);
        EXPECT_FALSE(saveScreenshot(*routerView, "exceptions_no_service_popup_" + suffix).isEmpty());
        closePopups();
    });
}

} // namespace
