// The server panel: its rows for each catalogue state, the tiles' look and presses, the reload on
// a server error, and the needs-a-higher-plan popup and white-list pane that stand in for it.

#include "core/config/texts/current_language.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/window_holders.h"
#include "presentation/screens/shared/popups/subscription_popup_texts.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/screens/home/widgets/server_extended_list_popup.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/server_list/server_rows.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include "async_test.h"
#include "subscription_roads.h"
#include "fake_popup_host.h"
#include "holder_fixture.h"
#include "home_fakes.h"
#include "kit_fixture.h"
#include "view_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// Flattens a ServerRow to plain text so that a test can compare a whole list by value and a
// failure prints readable parts. A row may carry two tiles, and the quick-connect one is listed
// first because view() appends it first.
struct RowView {
    QString kind;
    QStringList tiles; // "<focus id> <server>[ selected][ best][ quick]"
    bool operator==(const RowView&) const = default;
};

// The marks are appended in a fixed order, selected then best then quick, so an expected string
// has to keep it: the chosen quick-connect tile of the best server reads "server_list_item_0
// Netherlands selected best quick".
QString tileText(const ServerTileModel& t)
{
    return t.focusId + QLatin1Char(' ') + t.server.name + (t.selected ? " selected" : "") + (t.best ? " best" : "") +
           (t.quickConnectRow ? " quick" : "");
}

// Both tiles of a row are optional and tested on their own, so a top row may yield two strings, or
// one when there is no best server. A placeholder row keeps just its kind and an empty tile list.
QList<RowView> view(const QList<ServerRow>& rows)
{
    QList<RowView> out;
    for (const ServerRow& r : rows) {
        // Indexed by the numeric value of r.kind, so the names must stand in the order of the
        // enum's values, and a kind added to the enum needs an entry here too.
        static const char* kinds[] = {"shimmer", "empty", "top", "tile"};
        RowView v{QString::fromLatin1(kinds[int(r.kind)]), {}};
        if (r.quickConnect)
            v.tiles << tileText(*r.quickConnect);
        if (r.tile)
            v.tiles << tileText(*r.tile);
        out << v;
    }
    return out;
}

// States are copies of one base with just the fields under test changed, so a difference in the
// rows can be traced to those fields.
TEST(ServerRows, ForEachCatalogueState)
{
    const ServerModel nl = server("Netherlands", 940), de = server("Germany", 870, PlanCallbackType::premium),
                      fr = server("France", 500, PlanCallbackType::premium);
    // isQuickConnectSelected is left at its default here. The unchanged copy quickOn expects the
    // quick-connect tile to be the selected one, so the case leans on that default being on.
    ServerState base;
    base.servers = base.filteredServers = {nl, de, fr};
    base.bestServer = nl;
    base.selectedServer = nl;

    ServerState quickOn = base;
    ServerState quickOff = base;
    quickOff.isQuickConnectSelected = false;
    quickOff.servers = quickOff.filteredServers = {de, nl, fr}; // the chosen server comes first
    quickOff.selectedServer = de;
    // Copied from quickOff, so Germany stays selected and first. Dropping the best server removes
    // the quick-connect tile from the top row and also the "best" mark from the Netherlands tile
    // further down.
    ServerState noBest = quickOff;
    noBest.bestServer.reset();
    // The full catalogue, the best server and the selected one stay set while filteredServers
    // shrinks to two. The expected rows therefore show that a premium chip drops the top block
    // altogether and lists plain tiles.
    ServerState premium = base;
    premium.selectedPlanType = PlanCallbackType::premium;
    premium.filteredServers = {de, fr};
    // A default state with no servers loaded. It must give shimmer rows, while noMatch, which has
    // a catalogue but an empty filter result, must give the "empty" kind.
    ServerState loading;
    ServerState noMatch = base;
    noMatch.queryText = QStringLiteral("zz");
    noMatch.filteredServers = {};

    struct Row {
        const char* name;
        ServerState state;
        QList<RowView> rows;
    };
    // Focus numbers are tied to the position in the list, with 0 kept for quick connect. Without a
    // best server, or under the premium chip, the first server is still number 1 and nothing
    // shifts down to fill the gap. While quick connect is on, the selected mark sits on tile 0,
    // and the ordinary Netherlands tile next to it shows just "best".
    const std::vector<Row> rows = {
        {"quick connect on", quickOn,
         {{"top", {"server_list_item_0 Netherlands selected best quick", "server_list_item_1 Netherlands best"}},
          {"tile", {"server_list_item_2 Germany"}},
          {"tile", {"server_list_item_3 France"}}}},
        {"quick connect off", quickOff,
         {{"top", {"server_list_item_0 Netherlands best quick", "server_list_item_1 Germany selected"}},
          {"tile", {"server_list_item_2 Netherlands best"}},
          {"tile", {"server_list_item_3 France"}}}},
        {"no best server", noBest,
         {{"top", {"server_list_item_1 Germany selected"}}, {"tile", {"server_list_item_2 Netherlands"}}, {"tile", {"server_list_item_3 France"}}}},
        {"premium chip", premium, {{"tile", {"server_list_item_1 Germany"}}, {"tile", {"server_list_item_2 France"}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(view(serverRows(row.state)), row.rows);
    }
    // Both placeholder states give the same number of rows, so the panel's content does not change
    // its row count between them. The size is checked before first() is read, which needs a list
    // that is not empty.
    EXPECT_EQ(serverRows(loading).size(), kPlaceholderRows);
    EXPECT_EQ(view(serverRows(loading)).first().kind, QStringLiteral("shimmer"));
    EXPECT_EQ(serverRows(noMatch).size(), kPlaceholderRows);
    EXPECT_EQ(view(serverRows(noMatch)).first().kind, QStringLiteral("empty"));

    // The tile under the connect button has a focus id of its own, so it cannot clash with the
    // same server's tile in the list. With no server chosen there is no tile, hence the optional.
    EXPECT_FALSE(selectedServerTile(loading).has_value());
    EXPECT_EQ(tileText(*selectedServerTile(quickOn)), QStringLiteral("server_list_item_selected Netherlands selected best quick"));
    EXPECT_EQ(tileText(*selectedServerTile(quickOff)), QStringLiteral("server_list_item_selected Germany selected"));
}

// Covers which property wins when a tile has several, then the translated name and the speed text.
TEST(ServerRows, TileLooks)
{
    // Icon, rocket and database are checked on the English look; the label is checked in both
    // languages because its text depends on the language.
    struct Row {
        const char* name;
        ServerTileModel tile;
        TileIcon icon;
        const char* labelEn;
        const char* labelRu;
        bool rocket;
        bool database;
    };
    ServerModel whiteList = server("SwitzerlandWhitelist", 50, PlanCallbackType::simple, true, true);
    // The first two rows share a server that is best in both. As the quick-connect row it takes
    // the rocket icon and a label, with no speed rocket; as an ordinary row it keeps its flag and
    // gains the speed rocket. An unavailable server shows its plan's icon where an available one
    // shows a flag.
    const std::vector<Row> rows = {
        {"quick connect", {.server = server("Netherlands"), .best = true, .quickConnectRow = true}, TileIcon::rocket, "Quick Connect", "Самый быстрый", false, false},
        {"best server", {.server = server("Netherlands"), .best = true}, TileIcon::flag, "", "", true, false},
        {"white list", {.server = whiteList}, TileIcon::shield, "White list server", "Антиглушилка", false, true},
        {"available", {.server = server("France")}, TileIcon::flag, "", "", false, false},
        {"unavailable legend", {.server = server("Japan", 10, PlanCallbackType::legend, false)}, TileIcon::crown, "", "", false, false},
        {"unavailable premium", {.server = server("Germany", 10, PlanCallbackType::premium, false)}, TileIcon::premium, "", "", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ServerTileLook en = serverTileLook(row.tile, QStringLiteral("en"));
        EXPECT_EQ(en.icon, row.icon);
        EXPECT_EQ(en.label, QString::fromUtf8(row.labelEn));
        // The expected labels are plain char literals, so they must be read as UTF-8: decoding
        // them as Latin-1 would turn each Cyrillic letter into two wrong characters.
        EXPECT_EQ(serverTileLook(row.tile, QStringLiteral("ru")).label, QString::fromUtf8(row.labelRu));
        EXPECT_EQ(en.speedRocket, row.rocket);
        EXPECT_EQ(en.database, row.database);
    }
    // Translations are keyed by language code, and a match replaces the server's own name on the
    // tile.
    ServerModel translated = server("Germany");
    translated.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Германия")}};
    EXPECT_EQ(serverTileLook({.server = translated}, QStringLiteral("ru")).name, QStringLiteral("Германия"));
    EXPECT_EQ(serverSpeedText(server("Germany", 870), QStringLiteral("ru")), QStringLiteral("870 МБИТ/С"));
}

// Arrow-key moves are worked out from indexes alone, so they can be checked with no widgets. List
// indexes start at 0 while focus ids of ordinary tiles start at 1, so index 2 is the tile
// "server_list_item_3".
TEST(ServerRows, FocusNeighbours)
{
    // The id outside the panel that a move to the right leads to. It depends on the flag passed:
    // the connect button for false, the popup's main button for true.
    const QString target = serverPaneTarget(false);
    EXPECT_EQ(target, QStringLiteral("home_vpn_button"));
    EXPECT_EQ(serverPaneTarget(true), QStringLiteral("image_popup_main_button"));
    // Index 2 of 4 is item 3, so up gives item 2 and down gives item 4.
    const FocusNeighbours tile = listTileNeighbours(2, 4, PlanCallbackType::simple, target);
    EXPECT_EQ(tile.at(DPadDirection::up), QStringLiteral("server_list_item_2"));
    EXPECT_EQ(tile.at(DPadDirection::down), QStringLiteral("server_list_item_4"));
    // Index 3 is the last of 4, item 4 itself. Down is clamped to its own id, so the focus stays
    // put instead of pointing at an item 5 that has no tile.
    EXPECT_EQ(listTileNeighbours(3, 4, PlanCallbackType::simple, target).at(DPadDirection::down), QStringLiteral("server_list_item_4"));
    // From the first tile, up goes to the chip of the chosen plan and not simply to the first
    // chip: legend is the third chip, number 2.
    EXPECT_EQ(listTileNeighbours(0, 4, PlanCallbackType::legend, target).at(DPadDirection::up),
              QStringLiteral("server_list_tariff_filters_item_2"));
    const FocusNeighbours chip2 = planChipNeighbours(2, PlanCallbackType::premium, target);
    EXPECT_EQ(chip2.at(DPadDirection::up), QStringLiteral("home_to_settings"));
    // Under the premium chip the list has no quick-connect tile, so the first row below the chips
    // is item 1, the same id the premium case of ForEachCatalogueState starts with.
    EXPECT_EQ(chip2.at(DPadDirection::down), QStringLiteral("server_list_item_1"));
    EXPECT_EQ(chip2.at(DPadDirection::left), QStringLiteral("server_list_tariff_filters_item_1"));
    // The last chip has no chip to its right, so the move leaves the panel for the target.
    EXPECT_EQ(chip2.at(DPadDirection::right), target);
    // The first chip has no entry for left at all, which is why the key is counted and not looked
    // up.
    EXPECT_EQ(planChipNeighbours(0, PlanCallbackType::simple, target).count(DPadDirection::left), 0u);
}

// Sets up the panel over fake holders, with a clock the test moves by hand and a port that writes
// down what the tiles ask for. Language and clock are process-wide, so SetUp puts both in a known
// state for each test.
class ServerPanelTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // The expected texts are English. A test that switches language sets English again itself,
        // as TearDown does not touch it.
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        Clock::set(&clock);
    }
    void TearDown() override
    {
        // The global clock points at a member of this fixture, so it has to be taken out before
        // the fixture is destroyed, or later code would read a dangling pointer.
        Clock::set(nullptr);
        KitTest::TearDown();
    }
    // Time stands still until advanceMs, so the two-second limit can be tested to the millisecond
    // with no real waiting.
    ManualClock clock;
    HomeFakes fakes;
    // Shared with the tiles under test. The order of its entries matters in the assertions: the
    // search is reset first, then the server is selected, then the connection starts.
    std::shared_ptr<RecordingTilePort> port = std::make_shared<RecordingTilePort>();
};

TEST_F(ServerPanelTest, ATilePressSelectsAndConnectsOncePerTwoSeconds)
{
    // Each tile with a debouncer of its own.
    const auto debouncer = [this] { return std::make_shared<DebounceService>(clock); };
    ServerListTile plain({.server = server("Germany")}, port, {}, debouncer());
    ServerListTile quick({.server = server("Netherlands"), .best = true, .quickConnectRow = true}, port, {}, debouncer());
    ServerListTile legend({.server = server("Japan", 10, PlanCallbackType::legend, false)}, port, {}, debouncer());

    plain.onTap();
    clock.advanceMs(1999);
    // 1999 ms after the first press, one short of the limit, so this press must leave no trace in
    // the recorded calls.
    plain.onTap();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, (QStringList{"resetSearch", "selectServer Germany", "connect"}));

    port->calls.clear();
    quick.onTap(); // each tile has a debouncer of its own
    // An unavailable server neither resets the search nor connects. The press just hands the
    // server over for the popup.
    legend.onTap();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, (QStringList{"resetSearch", "selectQuickConnect", "connect", "setUnavailableServerForPopup Japan"}));

    port->calls.clear();
    // Brings the time to exactly 2000 ms after the first press, which is accepted again. The
    // dropped press at 1999 ms must not have restarted the wait, or this one would be dropped too.
    clock.advanceMs(1);
    // Goes in through click() where the earlier presses call onTap(), and has to produce the same
    // three calls.
    plain.click();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, (QStringList{"resetSearch", "selectServer Germany", "connect"}));
}

// The reload hangs on the error flag going from false to true, not on its being true. Reloading on
// each state while the flag is up would repeat the request with every status change.
TEST_F(ServerPanelTest, TheListReloadsWhenAServerErrorIsRaised)
{
    ServerList list(fakes.panelDeps(port));
    fakes.vpn->setIsServerError(true);
    fakes.vpn->setIsServerError(true);
    // Changes the status while the error flag stays raised: a new state, but no new error, so
    // still one reload.
    fakes.vpn->emit(fakes.vpn->state().copyWith({.status = VpnStatus::connecting}));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, QStringList{"getServers"});
    // Lowering the flag asks for nothing by itself; it arms the list again, so the next raise
    // gives the second reload.
    fakes.vpn->setIsServerError(false);
    fakes.vpn->setIsServerError(true);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(port->calls, (QStringList{"getServers", "getServers"}));
}

TEST_F(ServerPanelTest, TheListShowsTheRowsOfTheCatalogue)
{
    ServerListContainer panel(fakes.panelDeps(port));
    show({&panel}, {420, 640});
    // Placeholder rows count as rows but hold no tiles, so the two checks together tell them apart
    // from real servers.
    EXPECT_EQ(panel.list()->rowCount(), kPlaceholderRows);
    EXPECT_TRUE(panel.list()->tiles().isEmpty());
    const ServerModel nl = server("Netherlands", 940);
    // The list rebuilds within emit(), as the tiles are read straight afterwards with no queued
    // work run. Two servers give three tiles: Netherlands as quick connect and again as the
    // selected server, then Germany.
    fakes.servers->emit(fakes.servers->state().copyWith(
        {.status = ServerStatus::loaded, .servers = QList<ServerModel>{nl, server("Germany", 870)},
         .filteredServers = QList<ServerModel>{nl, server("Germany", 870)}, .selectedServer = nl, .bestServer = nl}));
    QStringList ids;
    for (ServerListTile* tile : panel.list()->tiles())
        ids << tile->model().focusId;
    // Only the set of ids is checked here, not the order in which tiles() returns them; the order
    // of rows is covered by the ServerRows tests.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"server_list_item_0", "server_list_item_1", "server_list_item_2"}));
    EXPECT_EQ(panel.searchField()->editor()->property("placeholderText").toString(), QStringLiteral("SEARCH"));
}

// The panel fills the home side pane's height whatever its rows ask for: the placeholder rows,
// a plan chip with one server, a search without a match.
TEST_F(ServerPanelTest, ThePanelFillsTheSidePanesHeight)
{
    // The panes are registered as builders that capture this fixture and are kept in a
    // process-wide registry, which is why the test clears it at the end.
    registerHomePanes([this] { return fakes.panelDeps(serverTilePortOf(fakes.servers, fakes.vpn)); }, [this] { return fakes.whiteListDeps(); });
    // A local locator that the window looks its holders up in. The global pointer to it must be
    // reset before this function returns.
    ServiceLocator windowHolders;
    windowHolders.registerSingleton<ServerCubit>(fakes.servers);
    windowHolders.registerSingleton<VpnCubit>(fakes.vpn);
    windowHolders.registerSingleton<SubscriptionInfoCubit>(fakes.subscription);
    windowHolders.registerSingleton<AdaptiveScreenCubit>(fakes.panes);
    windowHolders.registerSingleton<UpdateAppCubit>(fakes.update);
    setWindowHolders(&windowHolders, &fakes.logs.log);
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
    NavigatorKey key;
    // The page gets its Navigator from the same key, so a router with at least one route has to
    // stand behind that key.
    Router router(std::move(config), &key);
    const std::unique_ptr<QWidget> routerView(router.createView());
    fakes.panes->resetAllScreensWidgets();
    AdaptiveScreenContainer page({.mainContent = new QWidget, .panes = fakes.panes.get(), .navigator = Navigator(key)});
    page.resize(800, 652);
    page.show();
    // Heights mean something only after the window is on screen and its layouts have run, so the
    // measuring waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const ServerModel nl = server("Netherlands", 940), de = server("Germany", 870, PlanCallbackType::premium);
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // The changes run one after another on the same page, each on top of the state the last one
    // left. The "no match" case thus still has the premium chip chosen.
    const std::vector<Row> rows{
        {"before the list", [] {}},
        {"the whole list", [&] { fakes.setServers({nl, de}, {nl, de}); }},
        {"a chip with one server",
         [&] { fakes.servers->emit(fakes.servers->state().copyWith({.filteredServers = QList<ServerModel>{de}, .selectedPlanType = PlanCallbackType::premium})); }},
        {"no match", [&] { fakes.servers->emit(fakes.servers->state().copyWith({.filteredServers = QList<ServerModel>{}, .queryText = QStringLiteral("zz")})); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        ASSERT_TRUE(runQueuedWork());
        // Fetched again for each case because a change might swap the side pane's widget. The cast
        // also proves that the server panel is what the pane shows.
        auto* panel = dynamic_cast<ServerListContainer*>(page.sidePane());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->height(), page.rightHalf()->height());
        // An equal outer height could still hide a short list with blank space around it, so the
        // list itself must take more than half of the pane.
        EXPECT_GT(panel->list()->height(), page.rightHalf()->height() / 2);
    }
    // Nothing to scroll to under the empty rows of a search without a match.
    auto* panel = dynamic_cast<ServerListContainer*>(page.sidePane());
    // Relies on "no match" being the last case of the loop: the page is still in that state here.
    EXPECT_FALSE(panel->list()->scrollArea()->verticalScrollBar()->isVisible());
    // Both globals refer to objects of this test, the local locator and the builders that capture
    // the fixture, so they are let go while those still exist.
    setWindowHolders(nullptr);
    SidePaneRegistry::clear();
}

// The search hint follows the language.
TEST_F(ServerPanelTest, TheSearchHintFollowsTheLanguage)
{
    ServerListContainer panel(fakes.panelDeps(port));
    // The same editor pointer is read after each switch, so the hint must change on the live
    // widget and not just on one built after the switch.
    auto* line = qobject_cast<QLineEdit*>(panel.searchField()->editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->placeholderText(), QStringLiteral("SEARCH"));
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    EXPECT_EQ(line->placeholderText(), QStringLiteral("ПОИСК"));
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    EXPECT_EQ(line->placeholderText(), QStringLiteral("SEARCH"));
}

// A white-list server's tile takes the new counters for its text and ring when they change, in
// the list and under the connect button alike, without being rebuilt.
TEST_F(ServerPanelTest, TheWhiteListTilesFollowTheSubscriptionsCounters)
{
    // The limit stays at 1 and the two arguments move together, so 0.7 left is a share of 0.7.
    // Text and ring are fed by separate fields and both have to be checked.
    const auto counters = [](const char* left, double share) {
        TrafficInfoModel t;
        t.trafficLimit = QStringLiteral("1");
        t.remainingTraffic = QString::fromLatin1(left);
        t.remainingShare = share;
        t.isLimited = true;
        return t;
    };
    // Sent before the tiles are built, so the first round of checks covers the value taken at
    // construction and the second the one that arrives later.
    fakes.subscription->emit(fakes.subscription->state().copyWith({.whiteListTrafficInfo = counters("0.7", 0.7)}));
    const ServerModel whiteList = server("whitelist-ru", 50, PlanCallbackType::simple, true, true);
    fakes.servers->emit(fakes.servers->state().copyWith({.status = ServerStatus::loaded,
                                                         .servers = QList<ServerModel>{whiteList, server("Netherlands")},
                                                         .filteredServers = QList<ServerModel>{whiteList, server("Netherlands")},
                                                         .selectedServer = whiteList}));
    ServerList list(fakes.panelDeps(port));
    SelectedServerTile selected(fakes.selectedTileDeps(port));
    // Searches the list anew on each call. A cached pointer would hide a rebuild, since the
    // comparison further down needs the tile that stands there now.
    const auto listTile = [&]() -> ServerListTile* {
        for (ServerListTile* tile : list.tiles())
            if (tile->model().server.isWhiteList)
                return tile;
        return nullptr;
    };
    struct Row {
        const char* name;
        std::function<ServerListTile*()> tile;
    };
    const std::vector<Row> rows{{"in the list", listTile}, {"under the connect button", [&] { return selected.tile(); }}};
    // A QPointer turns null when its tile is destroyed. With raw pointers, a new tile allocated at
    // the old address would pass for the one that was kept.
    std::vector<QPointer<ServerListTile>> before;
    for (const Row& row : rows) {
        ASSERT_NE(row.tile(), nullptr) << row.name;
        ASSERT_TRUE(row.tile()->whiteListTraffic().has_value()) << row.name;
        EXPECT_EQ(row.tile()->whiteListTraffic()->remainingTraffic, QStringLiteral("0.7")) << row.name;
        before.emplace_back(row.tile());
    }

    const TrafficInfoModel next = counters("0.2", 0.2);
    // No queued work is run before the next checks: both tiles must have the new counters by the
    // time emit() returns.
    fakes.subscription->emit(fakes.subscription->state().copyWith({.whiteListTrafficInfo = next}));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        ServerListTile* tile = rows[i].tile();
        ASSERT_EQ(tile, before[i].data()) << "the tile is kept, not rebuilt";
        ASSERT_TRUE(tile->whiteListTraffic().has_value());
        EXPECT_EQ(tile->whiteListTraffic()->remainingTraffic, QStringLiteral("0.2"));
        EXPECT_DOUBLE_EQ(tile->whiteListTraffic()->remainingShare, 0.2);
    }
}

// A connection holder that records the catalogue's selected server at each connect.
class RecordingVpnCubit : public StateOnlyVpnCubit {
public:
    RecordingVpnCubit(LogHub& log, std::shared_ptr<ServerCubit> servers) : StateOnlyVpnCubit(log), servers_(std::move(servers)) {}
    [[nodiscard]] QCoro::Task<> connect(bool) override
    {
        // With nothing selected an empty name is added, so the list's size still equals the number
        // of connects.
        connectedTo << (servers_->state().selectedServer ? servers_->state().selectedServer->name : QString());
        co_return;
    }
    QStringList connectedTo;

private:
    std::shared_ptr<ServerCubit> servers_;
};

// The panel on the real catalogue holder, whose every press reorders the list.
class ServerPanelOnTheCatalogueTest : public HolderFixture {
protected:
    // Order matters: the base fixture provides the log and the repositories the holders are made
    // from, the clock must be installed before panelDeps() reads it, and the connection holder
    // needs the catalogue holder.
    void SetUp() override
    {
        HolderFixture::SetUp();
        FocusService::reset();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        Clock::set(&clock);
        servers = makeCubit<ServerCubit>(logs.log, clock, repos->servers, repos->subscriptions, repos->language);
        vpn = makeCubit<RecordingVpnCubit>(logs.log, servers);
        // The reply has to be in place before getServers() asks for it. The request is then run to
        // its end, so a test starts with three loaded servers.
        answerSubscription({.servers = {serverJson("Netherlands", 940, "simple", "nl"), serverJson("Germany", 870),
                                        serverJson("France", 500, "simple", "fr")}});
        runTask(servers->getServers());
    }
    void TearDown() override
    {
        // The window goes first because its widgets point at the holders and the clock by raw
        // pointer. The base fixture is torn down last, as it owns what the holders were built on.
        window.reset();
        Clock::set(nullptr);
        FocusService::reset();
        HolderFixture::TearDown();
    }
    // Adding the widget to the layout makes the window its parent, so the window deletes it.
    // Pointers to it or to its tiles are good until TearDown at the latest.
    void showInWindow(QWidget* widget)
    {
        window = std::make_unique<QWidget>();
        (new QVBoxLayout(window.get()))->addWidget(widget);
        window->resize(420, 640);
        window->show();
        // Key presses and focus checks need an active window; Qt gives no widget the application's
        // focus otherwise.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ServerList* showList()
    {
        auto* list = new ServerList(panelDeps());
        showInWindow(list);
        return list;
    }
    // The best server may stand in the list twice under one name, as quick connect and as itself,
    // so the flag says which is meant. Look a tile up again after a press, as the rows may have
    // been reordered; null means there is no such tile.
    static ServerListTile* tileOf(ServerList* list, const QString& name, bool quick = false)
    {
        for (ServerListTile* tile : list->tiles())
            if (tile->model().server.name == name && tile->model().quickConnectRow == quick)
                return tile;
        return nullptr;
    }

    // The panel gets plain pointers while the port shares ownership of the two holders. The clock
    // is the one current at this moment, so call this after SetUp has installed the manual one.
    ServerPanelDeps panelDeps() const
    {
        return {.servers = servers.get(), .vpn = vpn.get(), .subscription = subscription.get(), .panes = panes.get(),
                .port = serverTilePortOf(servers, vpn), .clock = &Clock::current()};
    }

    ManualClock clock;
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<RecordingVpnCubit> vpn;
    // The panel's other holders, left as they start.
    std::shared_ptr<SubscriptionInfoCubit> subscription =
        makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), nullptr, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
    std::unique_ptr<QWidget> window;
};

// The pressed server moves up to the top block, and the next server moves under the pointer: a
// second press within 2 s, on whatever tile lies there now, connects nothing. The keyboard focus
// stays on the pressed server, and Tab goes on from where it stands now.
TEST_F(ServerPanelOnTheCatalogueTest, TwoQuickPressesConnectOnceToTheFirstServer)
{
    ServerList* list = showList();
    ServerListTile* germany = tileOf(list, QStringLiteral("Germany"));
    ASSERT_NE(germany, nullptr);
    // Netherlands takes numbers 0, as quick connect, and 1, so Germany starts as number 2. After
    // the press it must be number 1.
    ASSERT_EQ(germany->model().focusId, QStringLiteral("server_list_item_2"));
    // Taken in window coordinates before the press, so the same spot can be probed and clicked
    // once the rows have moved.
    const QPoint pointer = germany->mapTo(window.get(), germany->rect().center());
    germany->setFocus(Qt::TabFocusReason);

    QTest::keyClick(germany, Qt::Key_Return);
    // The press runs as a coroutine, so the connect is waited for. The queued work is run after it
    // to let the rows and the focus settle before they are examined.
    ASSERT_TRUE(waitUntil([&] { return vpn->connectedTo.size() == 1; }));
    ASSERT_TRUE(runQueuedWork());
    // childAt() gives the innermost widget at the point; if that is not a tile the cast yields
    // null and the test stops here.
    auto* under = dynamic_cast<ServerListTile*>(window->childAt(pointer));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->model().server.name, QStringLiteral("Netherlands"));
    auto* focused = dynamic_cast<ServerListTile*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->model().server.name, QStringLiteral("Germany"));
    EXPECT_EQ(focused->model().focusId, QStringLiteral("server_list_item_1"));
    // Tab follows the rows as they stand now: on to the row under the pressed server.
    QTest::keyClick(focused, Qt::Key_Tab);
    auto* next = dynamic_cast<ServerListTile*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->model().focusId.toStdString(), "server_list_item_2") << next->model().server.name.toStdString();

    // The click lands on Netherlands 1999 ms after the press on Germany. A limit kept per tile
    // would let it through, so this shows the list's tiles share one.
    clock.advanceMs(1999);
    QTest::mouseClick(window->childAt(pointer), Qt::LeftButton);
    // Completes the 2000 ms, so the press on France counts, and the dropped click has not
    // prolonged the wait.
    clock.advanceMs(1);
    QTest::mouseClick(tileOf(list, QStringLiteral("France")), Qt::LeftButton);
    // Waits for two or more connects, not exactly two, so that a surplus one ends the wait as well
    // and then shows up in the comparison of names.
    ASSERT_TRUE(waitUntil([&] { return vpn->connectedTo.size() >= 2 && servers->state().selectedServer->name == "France"; }));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(vpn->connectedTo, (QStringList{"Germany", "France"}));
}

// Only the chosen chip looks chosen: a chip picked with the mouse takes the keyboard focus's
// fill off the chip that had it, and the chips stay (the focused one is not replaced) and stand
// equally high.
TEST_F(ServerPanelOnTheCatalogueTest, OnlyTheChosenChipLooksChosen)
{
    auto* filter = new ServerListPlanFilter(*servers, *panes);
    showInWindow(filter);
    // Kept as the list of pointers from the start. Comparing it with chips() later fails if even
    // one chip was replaced, which would also lose the keyboard focus.
    const QList<ButtonMain*> chips = filter->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->height(), chips[1]->height());
    EXPECT_EQ(chips[0]->height(), chips[2]->height());
    // Collects the indexes of chips whose fill is not transparent. A focused chip has such a fill
    // too, so the result holds two indexes if the focus fill lingers beside the chosen one.
    const auto filled = [&] {
        QList<int> out;
        for (int k = 0; k < chips.size(); ++k)
            if (chips[k]->colors().fill != QColor(Qt::transparent))
                out << k;
        return out;
    };
    EXPECT_EQ(filled(), QList<int>{0});

    // Gives the first chip the keyboard look before the mouse picks another; without this step
    // there would be no leftover fill to catch.
    chips[0]->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_EQ(servers->state().selectedPlanType, PlanCallbackType::legend);
    EXPECT_EQ(filter->chips(), chips);
    EXPECT_EQ(filled(), QList<int>{2});

    // The keyboard's choice keeps the focus where it is.
    chips[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chips[1], Qt::Key_Return);
    EXPECT_EQ(servers->state().selectedPlanType, PlanCallbackType::premium);
    EXPECT_TRUE(chips[1]->hasFocus());
}

// A search typed and cleared makes the rows anew; Tab then walks the panel as it did at first,
// the chips and the search field before the rows, whether the search matched some servers or none.
TEST_F(ServerPanelOnTheCatalogueTest, TabWalksThePanelAsAtFirstAfterASearchIsCleared)
{
    auto* panel = new ServerListContainer(panelDeps());
    showInWindow(panel);
    // Waits for the last row's id: with quick connect as 0, the three servers are numbers 1 to 3.
    ASSERT_TRUE(waitUntil([] { return FocusService::isRegistered("server_list_item_3"); }));
    ButtonMain* firstChip = panel->planFilter()->chips().first();
    // Starts from the same chip each time, as a round begun elsewhere would list the same ids in a
    // shifted order and compare unequal.
    const auto roundFromTheFirstChip = [&] {
        firstChip->setFocus(Qt::TabFocusReason);
        return QStringList{focusedId()} + tabRound();
    };
    const QStringList atFirst = roundFromTheFirstChip();
    // Makes sure the reference round takes in both the search field and the last row. Two rounds
    // that missed them equally would otherwise compare equal and prove nothing.
    ASSERT_TRUE(atFirst.contains("server_list_search_field")) << atFirst.join(", ").toStdString();
    ASSERT_TRUE(atFirst.contains("server_list_item_3")) << atFirst.join(", ").toStdString();

    QWidget* search = panel->searchField()->editor();
    // "ger" leaves Germany in the list and "zz" leaves nothing, so the rows are rebuilt once from
    // a shorter list and once from the empty rows.
    for (const char* typed : {"ger", "zz"}) {
        SCOPED_TRACE(typed);
        search->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(search, typed);
        ASSERT_TRUE(waitUntil([&] { return servers->state().queryText == typed; }));
        ASSERT_TRUE(runQueuedWork());
        // One Backspace for each typed character, so the field is emptied through the keyboard as
        // a user would do it.
        for (int k = 0; k < int(qstrlen(typed)); ++k)
            QTest::keyClick(search, Qt::Key_Backspace);
        // An empty query alone is not enough: the filtered list must be whole again too, or the
        // Tab round could be taken over the old rows.
        ASSERT_TRUE(waitUntil([&] { return servers->state().queryText.isEmpty() && servers->state().filteredServers.size() == servers->state().servers.size(); }));
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(roundFromTheFirstChip().join(", ").toStdString(), atFirst.join(", ").toStdString());
    }
}

// A plain TEST with no fixture, so it sets the language itself before comparing texts.
TEST(NeedsAHigherPlan, PlansDevicesAndTheYearlyPlan)
{
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    // The popup offers the plan the server needs and those above it: legend alone for legend, both
    // for premium.
    EXPECT_EQ(extendedListPlans(PlanCallbackType::legend), QList<PlanCallbackType>{PlanCallbackType::legend});
    EXPECT_EQ(extendedListPlans(PlanCallbackType::premium), (QList<PlanCallbackType>{PlanCallbackType::premium, PlanCallbackType::legend}));
    // The device line follows from those plans: one plan gives a single figure, two give a range
    // from 5 up to 10.
    EXPECT_EQ(extendedListAdvantages(PlanCallbackType::legend).at(2).text, QStringLiteral("Up to 10 devices"));
    EXPECT_EQ(extendedListAdvantages(PlanCallbackType::premium).at(2).text, QStringLiteral("From 5 up to 10 devices in subscription"));

    // The type is parsed from the callback, so "premium365days" becomes premium and the two fields
    // cannot disagree in the test data.
    const auto plan = [](const QString& callback, int period) {
        SubscriptionPlanModel p;
        p.callback = callback;
        p.type = planCallbackTypeTryParse(callback);
        p.period = period;
        return p;
    };
    // Legend stands before premium in the yearly group, so finding premium shows that the plan is
    // matched by type and not taken as the group's first.
    const std::vector<PlanPeriodGroup> plans{{30, {plan("premium30days", 30)}},
                                             {365, {plan("legend365days", 365), plan("premium365days", 365)}}};
    EXPECT_EQ(yearlyPlanOfType(plans, PlanCallbackType::premium)->callback, QStringLiteral("premium365days"));
    EXPECT_EQ(yearlyPlanOfType(plans, PlanCallbackType::legend)->callback, QStringLiteral("legend365days"));
    EXPECT_FALSE(yearlyPlanOfType(plans, PlanCallbackType::simple).has_value());
    // Premium exists here for 30 days only. The result is empty, so a shorter period is not used
    // in place of the yearly one.
    EXPECT_FALSE(yearlyPlanOfType({{30, {plan("premium30days", 30)}}}, PlanCallbackType::premium).has_value());
}

TEST_F(ServerPanelTest, SelectTariffClosesThePopupAndPreselectsTheYearlyPlan)
{
    // Opened on a host as the home screen opens it, so the choice closes it there.
    auto host = std::make_shared<FakePopupHost>();
    // Records one entry for each trip to the subscription screen: the callback of the plan to
    // preselect, or nullopt when the screen is opened with none.
    std::vector<std::optional<QString>> went;
    SubscriptionPlanModel yearly;
    yearly.callback = QStringLiteral("premium365days");
    yearly.type = PlanCallbackType::premium;
    yearly.period = 365;
    auto* popup = new ServerExtendedListPopup(PlanCallbackType::premium, QString(), nullptr, [&] { return ServerExtendedListPopup::Plans{{365, {yearly}}}; },
                                              recordingSubscriptionRoad(went));
    // Started detached because the test has to go on and press the button while the popup is open;
    // the wait below then picks up the result.
    runDetached(openPopup(host, popup));
    popup->selectTariff();
    ASSERT_TRUE(waitUntil([&] { return went.size() == 1; }));
    EXPECT_EQ(went.back(), QStringLiteral("premium365days"));

    // Legend is asked for but the yearly group holds premium alone. The choice still leads to the
    // subscription screen, with no plan preselected, and does not fall back to a premium one.
    auto* none = new ServerExtendedListPopup(PlanCallbackType::legend, QString(), nullptr, [&] { return ServerExtendedListPopup::Plans{{365, {yearly}}}; },
                                             recordingSubscriptionRoad(went));
    runDetached(openPopup(host, none));
    none->selectTariff();
    ASSERT_TRUE(waitUntil([&] { return went.size() == 2; }));
    EXPECT_EQ(went.back(), std::nullopt);
    // The popups hold lambdas that refer to locals of this test, so the host is closed and the
    // queued work finished before those go out of scope.
    host->close();
    ASSERT_TRUE(runQueuedWork());
}

TEST_F(ServerPanelTest, TheWhiteListPaneNamesTheResetDateAndGivesThePanelBack)
{
    SubscriptionInfoState s;
    // With no traffic information there is no date to name, so the text is absent and not a
    // sentence with a hole in it.
    EXPECT_FALSE(whiteListRenewalText(s).has_value());
    TrafficInfoModel ordinary;
    ordinary.resetTime = QStringLiteral("01.02.2027");
    // Just the ordinary trafficInfo is filled in, and its reset date is enough to produce the
    // text; it goes into the sentence exactly as given.
    s.trafficInfo = ordinary;
    EXPECT_EQ(*whiteListRenewalText(s), QStringLiteral("You've used all your GB\nThe limit will be renewed on 01.02.2027."));
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    EXPECT_EQ(*whiteListRenewalText(s), QStringLiteral("Вы использовали все ГБ\nЛимит обновится 01.02.2027."));
    CurrentLanguage::set(QLocale(QStringLiteral("en")));

    fakes.panes->setHomeWidget();
    WhiteListTrafficLimitReachedPopup pane(fakes.whiteListDeps());
    pane.close(); // no router to go back in: the server panel comes back
    // The optional is asserted first because the next line dereferences it.
    ASSERT_TRUE(fakes.panes->state().homeScreenWidget.has_value());
    EXPECT_EQ(fakes.panes->state().homeScreenWidget->kind, PaneKind::serverListContainer);
}

} // namespace
