// The DNS pane, its add and remove popups and the rules they show, on real widgets with the DNS
// holder against the fake backend and a real table.

#include "view_helpers.h"
#include "fake_resolver.h"
#include "each_theme_and_language.h"
#include "kit_fixture.h"
#include "repository_fixture.h"
#include "screen_window.h"
#include "screenshot.h"

#include "core/config/focus/focus_service.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/repositories/dns_repository.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/dns/dns_screen.h"
#include "presentation/screens/shared/dns_screen_rules.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/router.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Most rows care only about the title and the type, so the address has a filler default.
DnsInfoModel entry(const QString& title, DnsServerType type, QStringList addresses = {"1.1.1.1"})
{
    DnsInfoModel e;
    e.title = title;
    e.type = type;
    e.serverList = std::move(addresses);
    return e;
}

// The subtitle is chosen in order: the ad-blocking flag first, then the type of the selected
// entry, then the title for a public one. An unknown title or no selection gives an empty text.
TEST(DnsScreenRules, TileSubtitle)
{
    struct Row {
        const char* name;
        bool adsBlock;
        std::optional<DnsInfoModel> selected;
        const char* language;
        QString subtitle;
    };
    const std::vector<Row> rows{
        {"ad blocking wins", true, entry("mine", DnsServerType::custom), "en", "Ad Blocker"},
        {"ad blocking ru", true, std::nullopt, "ru", "Блокировка рекламы"},
        {"user entry: its title", false, entry("My resolver", DnsServerType::custom), "en", "My resolver"},
        {"default entry", false, entry("base", DnsServerType::base), "en", "DNS server from ZantoVPN"},
        {"stored ad-free choice with the flag off", false, entry("base", DnsServerType::adFree), "en", "DNS server from ZantoVPN"},
        {"popular entry ru", false, entry("cloudflare", DnsServerType::popular), "ru", "Общедоступный DNS от Cloudflare"},
        {"quad9", false, entry("quad9", DnsServerType::popular), "en", "Public DNS server"},
        {"unknown title", false, entry("other", DnsServerType::popular), "en", ""},
        {"nothing selected", false, std::nullopt, "en", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DnsState s;
        s.isAdsBlockEnabled = r.adsBlock;
        s.selectedDns = r.selected;
        // The texts are looked up for the row's language directly, so the current language of the
        // process is not touched.
        EXPECT_EQ(dnsTileSubtitle(s, lookupAppLocalizations(QLocale(QString::fromLatin1(r.language)))), r.subtitle);
    }
    EXPECT_EQ(dnsTileUpNeighbour(true, true), "settings_config_check");
    EXPECT_EQ(dnsTileUpNeighbour(true, false), "settings_config_restore_default");
    // When the first argument is false the second has no effect.
    EXPECT_EQ(dnsTileUpNeighbour(false, true), "settings_kill_switch") << "the row above it on the screen";
}

// The rows form one column: default entry, public entries, user entries, then the add button. With
// 4 public and 2 user entries, up from the button leads to custom_1, and down from the last public
// entry to custom_0. An empty section is skipped.
TEST(DnsScreenRules, FocusNeighbours)
{
    using D = DPadDirection;
    struct Row {
        int popular, custom;
        QString addUp, lastPopularDown, baseDown;
    };
    for (const Row& r : std::vector<Row>{{4, 2, "dns_item_custom_1", "dns_item_custom_0", "dns_item_popular_0"},
                                         {4, 0, "dns_item_popular_3", "dns_add", "dns_item_popular_0"},
                                         {0, 1, "dns_item_custom_0", "", "dns_item_custom_0"},
                                         {0, 0, "dns_item_base", "", "dns_add"}}) {
        SCOPED_TRACE(QString("%1 popular, %2 custom").arg(r.popular).arg(r.custom).toStdString());
        const auto table = dnsFocusTable(r.popular, r.custom);
        EXPECT_EQ(table.at("dns_add").at(D::up), r.addUp);
        EXPECT_EQ(table.at("dns_item_base").at(D::down), r.baseDown);
        EXPECT_EQ(table.at("dns_item_base").at(D::left), "settings_dns");
        // Without public entries there is no last index to ask for, so the empty lastPopularDown
        // of those rows is never compared.
        if (r.popular > 0) {
            EXPECT_EQ(table.at(DnsFocusIds::popular(r.popular - 1)).at(D::down), r.lastPopularDown);
            EXPECT_EQ(table.at("dns_item_popular_0").at(D::up), "dns_item_base");
        }
        if (r.custom > 0) {
            EXPECT_EQ(table.at("dns_item_custom_0").at(D::up), r.popular ? DnsFocusIds::popular(r.popular - 1) : "dns_item_base");
            // Left from a user entry first reaches its delete button, and only from there the
            // settings column. The default entry goes there directly.
            EXPECT_EQ(table.at("dns_item_custom_0").at(D::left), "dns_delete_custom_item_0");
            EXPECT_EQ(table.at("dns_delete_custom_item_0").at(D::right), "dns_item_custom_0");
            EXPECT_EQ(table.at("dns_delete_custom_item_0").at(D::left), "settings_dns");
        }
    }
}

// Holds one cubit per test and the window its widgets are shown in. The popups and the screen take
// the cubit by reference, so it has to outlive the window.
struct DnsScreenTest : RepositoryFixture {
    std::shared_ptr<DnsCustomServersDatabase> table =
        RepositoryFixture::table<DnsCustomServersDatabase>(&DnsCustomServersDatabase::createDnsServersTable);
    std::shared_ptr<DnsCubit> cubit;
    std::shared_ptr<PopupHost> popupHost; // none: the pictures open no popup from the page
    std::unique_ptr<QWidget> window;

    void SetUp() override
    {
        RepositoryFixture::SetUp();
        // The focus nodes are kept for the whole process, so those of an earlier test are dropped
        // before and after each test.
        FocusService::reset();
        backend.on("GET", "/app/get-dns", FakeAnswer::json(R"({"default":["10.8.0.1"],"ad_free":["10.8.0.2"]})"));
        cubit = makeCubit<DnsCubit>(logs.log, std::make_shared<DnsStorage>(store),
                                    std::make_shared<DnsRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), table),
                                    std::make_shared<FakeResolver>());
    }
    void TearDown() override
    {
        // The widgets go before the cubit they refer to, and the base fixture goes last. Theme and
        // language are global, so they are put back for the tests that follow.
        window.reset();
        cubit.reset();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        RepositoryFixture::TearDown();
    }
    template <typename W>
    W* show(W* widget, QSize size, int margin = 24) { return showOnBackground(window, widget, size, margin); }
    // Adds an entry through the same controllers the form types into. A failed assertion here
    // leaves only this helper, so the calling test goes on after it.
    void addUserEntry(const QString& name, const QString& address)
    {
        cubit->nameController().setText(name);
        cubit->addressController().setText(address);
        ASSERT_TRUE(runTask(cubit->addUserDns()));
    }
};

// The name is left empty and the address is wrong, so one click on the add button has to show two
// errors and keep the popup open.
TEST_F(DnsScreenTest, TheAddFormShowsBothErrorsAndLaterClearsIt)
{
    runTask(cubit->initDnsValue(true));
    auto* popup = show(new AddDnsServerPopup(*cubit), {480, 420});
    cubit->addressController().setText("not an address");

    QTest::mouseClick(popup->addButton(), Qt::LeftButton);
    // The check runs as a task; the button shows its loading state until the task is done, and the
    // error texts are read only then.
    ASSERT_TRUE(waitUntil([&] { return !popup->addButton()->isLoading(); }));
    EXPECT_EQ(popup->nameField()->errorText()->text(), "Enter a name");
    EXPECT_EQ(popup->addressField()->errorText()->text(), "Invalid address");
    EXPECT_TRUE(popup->isVisible());

    // The texts live in the cubit and not in the popup. If this button did not clear them, the
    // next popup would open with the old address.
    QTest::mouseClick(popup->laterButton(), Qt::LeftButton);
    EXPECT_TRUE(cubit->addressController().text().isEmpty());
    auto* again = show(new AddDnsServerPopup(*cubit), {480, 420});
    EXPECT_TRUE(again->nameField()->text().isEmpty());
    EXPECT_TRUE(again->addressField()->text().isEmpty());
    // The error line may be missing or just hidden; either is right for a fresh form.
    EXPECT_FALSE(again->nameField()->errorText() && again->nameField()->errorText()->isVisible());
}

// The screen must redraw its rows from the cubit's state, and a click on a row must change that
// state.
TEST_F(DnsScreenTest, RowsFollowTheHolderAndATapSelects)
{
    runTask(cubit->initDnsValue(false));
    auto* screen = show(new DnsScreen(*cubit, popupHost, {}), {440, 700});
    ASSERT_EQ(screen->rows().size(), 5); // default + four popular, the user heading without rows
    EXPECT_EQ(screen->rows()[0]->objectName(), "dns_item_base");
    // The focus nodes are registered some time after the screen is shown.
    ASSERT_TRUE(waitUntil([] { return FocusService::isRegistered("dns_add"); }));
    EXPECT_EQ(FocusService::node("dns_add")->neighbors.at(DPadDirection::up), "dns_item_popular_3");

    QTest::mouseClick(screen->rows()[2], Qt::LeftButton);
    // Row 0 is the default entry, so row 2 is the second public one, popularList[1].
    ASSERT_TRUE(waitUntil([&] { return cubit->state().selectedDns == cubit->state().popularList[1]; }));

    addUserEntry("Home", "192.0.2.1");
    ASSERT_TRUE(waitUntil([&] { return screen->rows().size() == 6; }));
    EXPECT_EQ(screen->rows().last()->objectName(), "dns_item_custom_0");
}

// The place above the add button changes with the last row, so its neighbour has to be set again
// whenever an entry is added or removed.
TEST_F(DnsScreenTest, AddDnsFollowsTheListsWithItsUpNeighbour)
{
    runTask(cubit->initDnsValue(false));
    show(new DnsScreen(*cubit, popupHost, {}), {440, 700});
    // Gives an empty text while the button is not registered yet, so it can be polled from the
    // start.
    const auto addUp = [] {
        const auto node = FocusService::node("dns_add");
        return node ? node->neighbors.at(DPadDirection::up) : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return addUp() == "dns_item_popular_3"; }));

    addUserEntry("Home", "192.0.2.1");
    // Read without waiting: the neighbour has to be up to date by the time the add has finished.
    EXPECT_EQ(addUp(), "dns_item_custom_0");
    addUserEntry("Office", "192.0.2.2");
    EXPECT_EQ(addUp(), "dns_item_custom_1");

    // A copy, because each removal changes the list in the state while the loop is still running.
    const QList<DnsInfoModel> added = cubit->state().customList;
    for (const DnsInfoModel& e : added)
        runTask(cubit->removeUserDns(e));
    ASSERT_TRUE(cubit->state().customList.isEmpty());
    EXPECT_EQ(addUp(), "dns_item_popular_3");
}

// Measures the hint against the room inside the address field, in both languages, as the texts
// differ in length.
TEST_F(DnsScreenTest, TheAddDialogIsWideEnoughForItsHint)
{
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        // Set before the popup is built, so the size it asks for comes from the texts of this
        // language.
        CurrentLanguage::set(QLocale(QString::fromLatin1(language)));
        // As the window's dialog host sizes it: its own width, its height for that width.
        auto* add = new AddDnsServerPopup(*cubit);
        const int width = add->sizeHint().width();
        // Wrapped text makes the height depend on the width, so the height is asked for at the
        // chosen width where the layout supports that.
        const int height = add->hasHeightForWidth() ? add->heightForWidth(width) : add->sizeHint().height();
        // 48 is the default margin of 24 on both sides, so the popup itself gets exactly the size
        // worked out above.
        show(add, QSize(width, height) + QSize(48, 48));
        auto* editor = qobject_cast<QLineEdit*>(add->addressField()->editor());
        ASSERT_TRUE(editor);
        const QMargins text = editor->textMargins();
        // The hint is drawn inside the text margins, so they are taken off the field's width
        // before comparing.
        EXPECT_GE(editor->contentsRect().width() - text.left() - text.right(), editor->fontMetrics().horizontalAdvance(editor->placeholderText()))
            << "the hint shows whole: " << editor->placeholderText().toStdString();
    }
}

// In the window's dialog host the form keeps its size and place when its error lines appear:
// nothing above them moves.
TEST_F(DnsScreenTest, TheAddDialogKeepsItsPlaceWhenItsErrorsShow)
{
    runTask(cubit->initDnsValue(true));
    RouterConfig config;
    config.initialLocation = "/settings";
    config.routes.push_back(PageRoute{"/settings", [](const RouteState&) { return new QWidget; }});
    Router router(std::move(config));
    std::unique_ptr<QWidget> view(router.createView());
    view->resize(800, 652);
    view->show();
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Positions are taken relative to the view, so a shift of the dialog as a whole is noticed as
    // well as one inside it.
    const auto place = [&](const QWidget* w) { return QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()); };
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = QStringLiteral("%1_%2").arg(look.theme).arg(look.language);
        auto* add = new AddDnsServerPopup(*cubit);
        // The router lives on the stack, so the shared pointer gets a deleter that does nothing;
        // the default one would delete it.
        runDetached(openPopup(std::shared_ptr<PopupHost>(&router, [](PopupHost*) {}), add));
        runQueuedWork();
        QCoreApplication::processEvents();
        // The overlay exists only after the queued work has run, and the last one found is the
        // dialog just opened.
        const QWidget* dialog = view->findChildren<PopupOverlay*>().last()->frame();
        // Measured before any error shows; both rows below are compared with these places.
        const QRect dialogBefore = place(dialog);
        const QRect nameBefore = place(add->nameField()->editor());
        const QRect addressBefore = place(add->addressField()->editor());

        // A plain wrong address, and a DNSCrypt stamp, which the hint names and the check refuses
        // with its reason.
        struct Row {
            const char* name;
            QString address;
            QString error;
        };
        const bool ru = QString(look.language) == "ru";
        const std::vector<Row> rows{
            {"errors", "not an address", ru ? "Некорректный адрес" : "Invalid address"},
            {"stamp_error", "sdns://AQcAAAAAAAAADjIwOC42Ny4yMjAuMjIw",
             ru ? "DNSCrypt-адреса (sdns://) не поддерживаются" : "DNSCrypt stamps (sdns://) are not supported"},
        };
        // Both rows use the same open dialog, so the second also covers one error text replacing
        // another. The name stays empty throughout, which keeps its error line visible.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            cubit->addressController().setText(row.address);
            QTest::mouseClick(add->addButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !add->addButton()->isLoading(); }));
            runQueuedWork();
            ASSERT_TRUE(add->nameField()->errorText()->isVisible());
            ASSERT_TRUE(add->addressField()->errorText()->isVisible());
            EXPECT_EQ(add->addressField()->errorText()->text(), row.error);
            // Once the shown lines are laid out.
            EXPECT_TRUE(waitUntil([&] {
                return place(dialog) == dialogBefore && place(add->nameField()->editor()) == nameBefore &&
                       place(add->addressField()->editor()) == addressBefore;
            })) << "the dialog moved";
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("dns_add_dialog_%1_").arg(row.name) + suffix).isEmpty());
        }
        // Closes the dialog before the next theme and language, so that round finds its own
        // overlay and measures from the start.
        router.pop({});
        settle();
    });
    view.reset();
}

// Takes pictures of the pane and both popups in each theme and language, and checks on the way
// that the section headings line up with the rows.
TEST_F(DnsScreenTest, ScreenshotsDnsScreenAndPopups)
{
    runTask(cubit->initDnsValue(false));
    // Gives the user section a row and the remove popup an entry to name.
    addUserEntry("Home router", "192.0.2.1");
    // The popups open in the window's dialog host, as the pane opens them.
    PopupWindow dialogs(QStringLiteral("/settings"));
    Router& router = dialogs.router;
    const std::shared_ptr<PopupHost>& host = dialogs.host;
    std::unique_ptr<QWidget>& view = dialogs.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = QStringLiteral("%1_%2").arg(look.theme).arg(look.language);
        auto* pane = new DnsScreen(*cubit, popupHost, [] {});
        // No margin, so the window has exactly the size of the pane.
        show(pane, {800, 652}, 0); // the window's size
        EXPECT_EQ(window->size(), QSize(800, 652));
        // The section headings start where the texts of their rows start.
        const auto textLeft = [&](const TextApp* text) { return text->mapTo(window.get(), QPoint(0, 0)).x(); };
        ASSERT_FALSE(pane->rows().isEmpty());
        // The left edge of the first row's title is the measure for both headings.
        const int rowText = textLeft(static_cast<ListTileRow*>(pane->rows().first())->titleText());
        const AppLocalizations& t = AppLocalizations::of();
        // The headings are shown in capitals, so the translated texts are changed the same way
        // before the search.
        for (const QString& heading : {t.dns_popular().toUpper(), t.dns_custom().toUpper()}) {
            const QList<TextApp*> texts = pane->findChildren<TextApp*>();
            const auto found = std::find_if(texts.begin(), texts.end(), [&](TextApp* text) { return text->text() == heading; });
            ASSERT_NE(found, texts.end()) << heading.toStdString();
            EXPECT_EQ(textLeft(*found), rowText) << heading.toStdString();
        }
        EXPECT_FALSE(saveScreenshot(*window, "dns_screen_" + suffix).isEmpty());
        // The pane's window is closed before the dialog's window becomes the active one.
        window.reset();

        QApplication::setActiveWindow(view.get());
        auto* add = new AddDnsServerPopup(*cubit);
        runDetached(openPopup(host, add));
        runQueuedWork();
        // Both fields are empty after the successful add above, so this click brings up the error
        // lines for the picture.
        QTest::mouseClick(add->addButton(), Qt::LeftButton);
        waitUntil([&] { return !add->addButton()->isLoading(); }, 5000);
        runQueuedWork();
        EXPECT_FALSE(saveScreenshot(*view, "dns_add_popup_" + suffix).isEmpty());
        router.pop({});
        settle();

        // The popup is only shown and closed, not confirmed, so the entry is still there in the
        // next round.
        runDetached(openPopup(host, new RemoveDnsServerPopup(*cubit, cubit->state().customList.first())));
        runQueuedWork();
        EXPECT_FALSE(saveScreenshot(*view, "dns_remove_popup_" + suffix).isEmpty());
        router.pop({});
        settle();
    }, view.get());
    view.reset();
}

} // namespace
