// The keyboard road on the real program: the frame, home and settings driven by the keyboard
// alone. On home the arrows walk the controls by their focus neighbours, and each control shows
// that it holds the focus (its pixels differ from its look without the focus); Enter on each
// header tab opens its page; on settings the arrows walk the items in their neighbour order, each
// stop shown whole and opening only the side pane its focus action names. The program draws on
// Qt's VNC platform (800 by 652, the window's own size) in the dark theme; the places below are
// the window's own coordinates.

#include "layout_check.h"
#include "running_program.h"

#include <QDateTime>

namespace {

// A control on the screen: a name for the messages and the area it is drawn in.
struct Spot {
    QString name;
    QRect area;
};

// The names of the spots whose pixels differ between the two pictures.
QStringList changedSpots(const QImage& before, const QImage& after, const QList<Spot>& spots)
{
    QStringList changed;
    for (const Spot& spot : spots)
        if (before.copy(spot.area) != after.copy(spot.area))
            changed << spot.name;
    return changed;
}


// The tallest band of rows within area in which the theme's focus fill (dark: #2E3139) spans a
// row of a settings item, at least 120 pixels wide (the run between a title and the row's arrow
// box counts); an empty band when none shows.
std::pair<int, int> focusBand(const QImage& picture, const QRect& area)
{
    std::pair<int, int> best{0, -1};
    std::pair<int, int> band{0, -1};
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            run = sameColour(picture.pixel(x, y), 0x2e3139, 3) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest < 120)
            continue;
        band = band.second == y - 1 ? std::pair{band.first, y} : std::pair{y, y};
        if (band.second - band.first > best.second - best.first)
            best = band;
    }
    return best;
}

// The side panes the program built since position from of its console, in order.
QStringList panesSince(const Child& client, qsizetype from)
{
    QStringList panes;
    for (const QByteArray& line : client.out.mid(from).split('\n'))
        if (const qsizetype at = line.indexOf("side pane: "); at >= 0)
            panes << QString::fromUtf8(line.mid(at + 11).trimmed());
    return panes;
}

QStringList routesSince(const Child& client, qsizetype from)
{
    QStringList routes;
    for (const QByteArray& line : client.out.mid(from).split('\n'))
        if (const qsizetype at = line.indexOf("  route "); at >= 0)
            routes << QString::fromUtf8(line.mid(at + 2).trimmed());
    return routes;
}

// Home, its controls where the home screen draws them with the stand-in's premium account and
// its update offer.
const Spot kConnect{QStringLiteral("connect button"), QRect(60, 170, 290, 290)};
const Spot kDownload{QStringLiteral("update banner's DOWNLOAD"), QRect(267, 509, 112, 40)};
const Spot kSelected{QStringLiteral("selected-server tile"), QRect(27, 572, 356, 66)};
const Spot kQuickConnect{QStringLiteral("quick-connect tile"), QRect(443, 344, 284, 66)};
const Spot kChipAll{QStringLiteral("plan chip All"), QRect(439, 160, 97, 63)};
const Spot kChipPremium{QStringLiteral("plan chip premium"), QRect(544, 160, 98, 63)};
const Spot kChipLegend{QStringLiteral("plan chip legend"), QRect(650, 160, 97, 63)};

// The header tabs, in their order, with the page each opens.
struct Tab {
    Spot spot;
    QByteArray path;
};
const QList<Tab> kTabs{{{QStringLiteral("Home tab"), QRect(243, 47, 91, 61)}, "/home"},
                       {{QStringLiteral("Exceptions tab"), QRect(338, 47, 118, 61)}, "/exceptions"},
                       {{QStringLiteral("Settings tab"), QRect(461, 47, 111, 61)}, "/settings"},
                       {{QStringLiteral("Subscription tab"), QRect(576, 47, 132, 61)}, "/subscription_desktop"}};

QList<Spot> tabSpots()
{
    QList<Spot> spots;
    for (const Tab& tab : kTabs)
        spots << tab.spot;
    return spots;
}

} // namespace

TEST(KeyboardRoad, TheFrameHomeAndSettingsByTheKeyboardAlone)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    // The program's last log lines, for the messages.
    const auto console = [&] {
        QByteArrayList lines;
        for (const QByteArray& line : client.out.split('\n'))
            if (line.size() > 11 && line.at(2) == ':' && line.mid(10, 2) == "  ")
                lines << line;
        return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join('\n').toStdString();
    };
    const auto text = [](const QStringList& list) { return list.join(QStringLiteral(", ")).toStdString(); };

    // Home. The connect button holds the focus once the start-up popup has closed; every other
    // control shows its look without the focus.
    ASSERT_TRUE(vnc.waitUntilShows(274, 528, 0xfdfdfd)) << "the update banner's DOWNLOAD";
    const QImage connectFocused = settledPicture(vnc);
    saveRoadPicture(connectFocused, QStringLiteral("keyboard_home_connect_focused"));
    const QList<Spot> homeSpots{kConnect, kDownload, kSelected, kQuickConnect, kChipAll, kChipPremium, kChipLegend};

    // The arrows by the neighbours of the focus table and the home controls: with an update on
    // offer the connect button's down neighbour is the banner's button.
    struct Step {
        quint32 key;
        const char* keyName;
        Spot to;
    };
    const Step homeSteps[] = {
        {kDown, "Down", kDownload},    {kDown, "Down", kSelected},      {kUp, "Up", kDownload},
        {kUp, "Up", kConnect},         {kLeft, "Left", kQuickConnect},  {kUp, "Up", kChipAll},
        {kRight, "Right", kChipPremium}, {kRight, "Right", kChipLegend}, {kRight, "Right", kConnect},
    };
    std::optional<QImage> connectUnfocused;
    std::optional<QImage> downloadFocused;
    const qsizetype homeStart = client.out.size();
    for (const Step& step : homeSteps) {
        SCOPED_TRACE(QStringLiteral("%1 to the %2").arg(step.keyName, step.to.name).toStdString());
        vnc.press(step.key);
        const QImage shown = settledPicture(vnc);
        if (!connectUnfocused && step.to.name != kConnect.name)
            connectUnfocused = shown;
        if (!downloadFocused && step.to.name == kDownload.name)
            downloadFocused = shown;
        // The control the focus moved to is the only one that looks focused: it looks as it did
        // with the focus, or (the connect button) unlike its look without the focus.
        QStringList focused = changedSpots(connectFocused, shown, homeSpots);
        focused.removeAll(kConnect.name);
        if (connectUnfocused && connectUnfocused->copy(kConnect.area) != shown.copy(kConnect.area))
            focused << kConnect.name;
        EXPECT_EQ(text(focused), step.to.name.toStdString()) << "where the focus shows";
        // Back on the connect button the window looks as in the first picture (checked below).
        if (step.to.name != kConnect.name)
            saveRoadPicture(shown, QStringLiteral("keyboard_home_") + QString(step.to.name).replace(' ', '_'));
    }
    // The DOWNLOAD button's focus look can be seen on the red banner it sits on: the pixels the
    // focus changes at 3:1 or more against what they showed before run at least the length of the
    // button's outline (a ring in the banner's own red would change none so).
    ASSERT_TRUE(downloadFocused);
    int standingOut = 0;
    for (int y = kDownload.area.top(); y <= kDownload.area.bottom(); ++y)
        for (int x = kDownload.area.left(); x <= kDownload.area.right(); ++x)
            if (contrastRatio(QColor::fromRgb(connectFocused.pixel(x, y)), QColor::fromRgb(downloadFocused->pixel(x, y))) >= 3.0)
                ++standingOut;
    EXPECT_GE(standingOut, 2 * (kDownload.area.width() + kDownload.area.height())) << "pixels of DOWNLOAD's focus look at 3:1";

    // Back on the connect button, it shows the same focused look as at the start.
    EXPECT_TRUE(settledPicture(vnc).copy(kConnect.area) == connectFocused.copy(kConnect.area)) << "the connect button's focus look";
    EXPECT_EQ(text(routesSince(client, homeStart)), "") << console();
    EXPECT_EQ(text(panesSince(client, homeStart)), "") << console();

    // The header tabs: backwards from the connect button to the last tab, then Enter or Space on
    // each tab from the last to the first, each opening its page.
    QImage before = settledPicture(vnc);
    int focusedTab = -1;
    for (int presses = 0; presses < 30 && focusedTab < 0; ++presses) {
        vnc.pressWith(kShift, kTab);
        const QImage shown = settledPicture(vnc);
        const QStringList changed = changedSpots(before, shown, tabSpots());
        if (!changed.isEmpty())
            for (qsizetype i = 0; i < kTabs.size(); ++i)
                if (changed.contains(kTabs.at(i).spot.name))
                    focusedTab = int(i);
        before = shown;
    }
    ASSERT_EQ(focusedTab, int(kTabs.size()) - 1) << "Shift+Tab from the connect button reaches the tabs at the last one";
    for (int tab = focusedTab; tab >= 0; --tab) {
        SCOPED_TRACE(kTabs.at(tab).spot.name.toStdString());
        if (tab != focusedTab) {
            vnc.pressWith(kShift, kTab);
            const QImage shown = settledPicture(vnc);
            EXPECT_TRUE(changedSpots(before, shown, tabSpots()).contains(kTabs.at(tab).spot.name)) << "its focus shows";
        }
        // Enter and Space in turn.
        const qsizetype at = client.out.size();
        vnc.press(tab % 2 ? kSpace : kReturn);
        EXPECT_TRUE(client.saysAfter(at, "route replace: ", 10000) && client.out.indexOf("-> " + kTabs.at(tab).path + "\n", at) >= 0)
            << (tab % 2 ? "Space" : "Enter") << " opens " << kTabs.at(tab).path.toStdString() << "\n" << console();
        before = settledPicture(vnc);
        saveRoadPicture(before, QStringLiteral("keyboard_tab_") + QString::fromLatin1(kTabs.at(tab).path.mid(1)));
    }

    // Settings, opened by the mouse. Tab reaches the page's first item, the kill switch (the
    // column at its top); the arrows then walk the items by their neighbours (a usable
    // subscription with test configurations: the best-configuration check tile is offered). A
    // stop whose focus action opens a pane opens exactly that pane, and the pane opens nothing by
    // itself.
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    before = settledPicture(vnc);
    // The Home tab held the focus when the mouse chose Settings: one tab looks active now.
    const QImage settingsByMouse = before;
    saveRoadPicture(settingsByMouse, QStringLiteral("keyboard_settings_by_mouse"));
    const QRect leftColumn(0, 130, 375, 522);
    const QRect pane(400, 130, 400, 522);
    const QRect killSwitchRow(23, 226, 340, 91);
    // The page's heading, "Settings", under the header.
    const QRect headingArea(20, 126, 350, 64);
    const QImage headingAtRest = before.copy(headingArea);
    QRect entered;
    qsizetype at = client.out.size();
    for (int presses = 0; presses < 30 && entered.isEmpty(); ++presses) {
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        // Only what changed in the column: the header's last stop loses its focus ring on the same press.
        entered = changedArea(before.copy(leftColumn), shown.copy(leftColumn)).translated(leftColumn.topLeft());
        before = shown;
    }
    EXPECT_TRUE(killSwitchRow.contains(entered)) << "Tab into the page shows the focus on the kill switch, not at "
                                                 << entered.x() << "," << entered.y() << " " << entered.width() << "x" << entered.height();
    EXPECT_EQ(text(panesSince(client, at)), "") << console();
    saveRoadPicture(before, QStringLiteral("keyboard_settings_Kill_Switch"));
    // The arrows walk the column as it stands on the screen, top to bottom and back. The theme
    // list replaces the pane at rest when the theme item takes the focus; Down from the theme item
    // brings the pane at rest back with its support section and goes on there. Right leads into
    // the theme list, Left back out of it.
    struct SettingsStep {
        quint32 key;
        const char* stop;
        QStringList panes; // the side panes built on the way
        bool inPane = false; // the stop is in the side pane
    };
    const QString rest = QStringLiteral("DesktopAdditionalWidget");
    const auto walk = [&](const QString& road, const QList<SettingsStep>& steps) {
        for (const SettingsStep& step : steps) {
            SCOPED_TRACE((road + QStringLiteral(": ") + QLatin1String(step.stop)).toStdString());
            at = client.out.size();
            vnc.press(step.key);
            if (!step.panes.isEmpty())
                EXPECT_TRUE(client.saysAfter(at, "side pane: " + step.panes.last().toUtf8(), 10000)) << console();
            const QImage shown = settledPicture(vnc);
            EXPECT_EQ(text(panesSince(client, at)), text(step.panes)) << console();
            EXPECT_TRUE(shown != before) << "the focus shows where it went";
            if (step.inPane) {
                EXPECT_FALSE((changedArea(before, shown) & pane).isEmpty()) << "the focus shows in the pane";
            } else {
                // The focused item shows whole in the column, scrolled to it where needed.
                const auto [top, bottom] = focusBand(shown, leftColumn);
                EXPECT_GE(bottom - top, 20) << "the focused item's fill shows whole, rows " << top << " to " << bottom;
            }
            // The heading is not cut under the tabs: it shows as it did at the top of the page.
            EXPECT_TRUE(shown.copy(headingArea) == headingAtRest) << "the Settings heading as at the top of the page";
            EXPECT_EQ(text(routesSince(client, at)), "") << console();
            saveRoadPicture(shown, QStringLiteral("keyboard_settings_") + road + QStringLiteral("_") +
                                       QString::fromLatin1(step.stop).replace(QStringLiteral(", "), QStringLiteral("_")).replace(' ', '_'));
            before = shown;
        }
    };
    walk(QStringLiteral("arrows"), {
        {kDown, "best configuration", {}},
        {kDown, "DNS Server", {"DnsScreen"}},
        {kDown, "Ad Blocker", {rest}},
        {kDown, "Choose language", {"ChooseLanguageSection"}},
        {kDown, "Theme", {"ThemeSelectionPopup"}},
        {kRight, "theme entry Dark", {}, true},
        {kDown, "theme entry Light", {}, true},
        {kLeft, "Theme, again", {}},
        {kDown, "VPN speed problems", {rest}, true},
        {kDown, "FAQ", {}, true},
        {kDown, "Application startup", {}, true},
        {kUp, "FAQ, again", {}, true},
        {kUp, "VPN speed problems, again", {}, true},
        {kUp, "Theme, once more", {"ThemeSelectionPopup"}},
        {kUp, "Choose language, again", {"ChooseLanguageSection"}},
        {kUp, "Ad Blocker, again", {rest}},
        {kUp, "DNS Server, again", {"DnsScreen"}},
        {kUp, "best configuration, again", {rest}},
        {kUp, "Kill Switch, again", {}},
    });
    // Tab takes the whole column first, then the pane the theme item opened, then the support
    // section of the pane at rest (the support chat row is no stop).
    walk(QStringLiteral("tab"), {
        {kTab, "best configuration", {}},
        {kTab, "DNS Server", {"DnsScreen"}},
        {kTab, "Ad Blocker", {rest}},
        {kTab, "Choose language", {"ChooseLanguageSection"}},
        {kTab, "Theme", {"ThemeSelectionPopup"}},
        {kTab, "theme list's close", {}, true},
        {kTab, "theme entry Dark", {}, true},
        {kTab, "theme entry Light", {}, true},
        {kTab, "Export logs", {rest}, true},
        {kTab, "VPN speed problems", {}, true},
        {kTab, "FAQ", {}, true},
        {kTab, "Application startup", {}, true},
    });
    // With the focus in the pane now, no tab shows it, and none did after the mouse chose Settings.
    EXPECT_EQ(text(changedSpots(settingsByMouse, before, tabSpots())), "") << "the tabs as the mouse left them";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// A server picked from the keyboard: Return on its tile connects to it and moves it up to the
// top block, with the focus on it; Tab then goes on to the row under it, not back to the top of
// the window. A tile shows the keyboard focus by the theme's focus fill.
TEST(KeyboardRoad, AServerPickedByTheKeyboardKeepsTheFocusAsTheListReorders)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    constexpr QRgb focusFill = 0x2e3139;
    constexpr QRgb germanFlag = 0xffe600; // the gold of the German flag
    // The tiles of the top block and the first row below it, 68 high and 16 apart; a point of
    // each on its fill, clear of its flag and texts.
    const QPoint topTile(446, 428 + 6);
    const QPoint firstRow(446, 512 + 6);
    ASSERT_TRUE(vnc.waitUntilShows(455, 552, germanFlag)) << "the Germany tile in the first row";

    // From the connect button: Left to the quick-connect tile, Down twice to Germany.
    vnc.press(kLeft);
    vnc.press(kDown);
    vnc.press(kDown);
    ASSERT_TRUE(vnc.waitUntilShows(firstRow.x(), firstRow.y(), focusFill, 10000)) << "Germany holds the focus";
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_server_focused"));

    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return !coreRuns(road.temp.program()).isEmpty(); }, 30000)) << client.out.toStdString();
    // Germany stands in the top block now, with the focus on it.
    const bool movedUp = vnc.waitUntilShows(455, 552 - 84, germanFlag);
    const QImage picked = settledPicture(vnc);
    saveRoadPicture(picked, QStringLiteral("keyboard_server_picked"));
    ASSERT_TRUE(movedUp) << "Germany moved up";
    EXPECT_TRUE(sameColour(picked.pixel(topTile), focusFill, 3)) << "the focus moved up with Germany";
    EXPECT_FALSE(sameColour(picked.pixel(firstRow), focusFill, 3));

    vnc.press(kTab);
    ASSERT_TRUE(vnc.waitUntilShows(firstRow.x(), firstRow.y(), focusFill, 10000)) << "Tab goes on to the row under Germany";
    const QImage next = settledPicture(vnc);
    saveRoadPicture(next, QStringLiteral("keyboard_server_picked_tab"));
    EXPECT_FALSE(sameColour(next.pixel(topTile), focusFill, 3));

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The settings' left column and the best-configuration tile in it, under the kill switch.
const QRect kSettingsColumn(0, 130, 375, 522);
const QRect kConfigCheckRow(23, 315, 340, 118);

bool focusInConfigCheckRow(const QImage& picture)
{
    const auto [top, bottom] = focusBand(picture, kSettingsColumn);
    return bottom - top >= 20 && kConfigCheckRow.contains(QRect(kConfigCheckRow.x(), top, 1, bottom - top + 1));
}

// The settings page opened by the mouse, Tab into it (its first item, the kill switch) and Down
// to the best-configuration tile, once it is there (it comes with the test configurations).
void focusTheConfigCheckTile(Child& client, VncClient& vnc)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    QImage before = settledPicture(vnc);
    bool entered = false;
    for (int presses = 0; presses < 30 && !entered; ++presses) {
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        entered = !(changedArea(before, shown) & kSettingsColumn).isEmpty();
        before = shown;
    }
    ASSERT_TRUE(entered);
    ASSERT_TRUE(waitUntil([&] {
        const QImage shown = settledPicture(vnc);
        if (focusInConfigCheckRow(shown))
            return true;
        if (const auto [top, bottom] = focusBand(shown, kSettingsColumn); bottom - top >= 20 && top < kConfigCheckRow.top())
            vnc.press(kDown);
        return false;
    }, 30000)) << "the tile holds the focus";
}

// A popup closed gives the focus back to the control that opened it: Return on the settings
// best-configuration tile opens the check, which opens on its first control, CANCEL; Return on it
// closes the check, and the tile (drawn anew for the cancelled check) holds the focus again.
TEST(KeyboardRoad, AClosedPopupGivesTheFocusBackToTheControlThatOpenedIt)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(focusTheConfigCheckTile(client, vnc));

    qsizetype at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /settings -> /settings")) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_config_check_popup"));
    at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /settings -> /settings")) << client.out.toStdString();
    const QImage closed = settledPicture(vnc);
    saveRoadPicture(closed, QStringLiteral("keyboard_config_check_closed"));
    EXPECT_TRUE(focusInConfigCheckRow(closed)) << "the focus is back on the tile";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The check run to its end from the keyboard: its result's CONTINUE closes it, and the tile made
// anew for the result (the restore tile once a configuration of its own was found best) holds
// the focus.
TEST(KeyboardRoad, TheConfigCheckResultsContinueGivesTheFocusBackToTheTile)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(focusTheConfigCheckTile(client, vnc));

    qsizetype at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /settings -> /settings")) << client.out.toStdString();
    // The stand-in offers three configurations (the default one and two tests): the check has
    // ended when the core started for the third has stopped.
    ASSERT_TRUE(waitUntil([&] {
        const QByteArray run = client.out.mid(at);
        const qsizetype third = run.indexOf("fake core started", run.indexOf("fake core started", run.indexOf("fake core started") + 1) + 1);
        return third >= 0 && run.indexOf("logListener: [sing-box]", third + 1) >= 0;
    }, 120000)) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_config_check_result"));
    at = client.out.size();
    vnc.press(kReturn); // CONTINUE, which holds the focus
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /settings -> /settings")) << client.out.toStdString();
    const QImage closed = settledPicture(vnc);
    saveRoadPicture(closed, QStringLiteral("keyboard_config_check_result_closed"));
    EXPECT_TRUE(focusInConfigCheckRow(closed)) << "the focus is on the tile";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The first run's sign-in page: the header row takes no input while it shows, so Tab never
// reaches its tabs (nor Enter, which would leave the sign-in without its question), and every
// stop Tab reaches shows its focus (the page's scroll views are no stops).
TEST(KeyboardRoad, OnTheSignInPageTheHeaderTabsAreNoStops)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("premium"), roadDemoData()));
    Child client;
    VncClient vnc;
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, programEnvironment(temp), "route replace: /splash -> /auth\n"));
    ASSERT_TRUE(vnc.waitUntilShows(430, 540, 0xff0633)) << "the e-mail page's CONTINUE";
    QImage before = settledPicture(vnc);
    const QRect header(0, 36, 800, 84);
    const qsizetype at = client.out.size();
    QRect page;
    // Twice round the page's stops.
    for (int presses = 0; presses < 16; ++presses) {
        SCOPED_TRACE(presses);
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        EXPECT_TRUE((changedArea(before, shown) & header).isEmpty()) << "no focus shows in the header";
        EXPECT_FALSE(changedArea(before, shown).isEmpty()) << "the stop Tab reached shows its focus";
        page |= changedArea(before, shown);
        saveRoadPicture(shown, QStringLiteral("keyboard_auth_tab_%1").arg(presses + 1));
        before = shown;
    }
    EXPECT_FALSE(page.isEmpty()) << "Tab walks the page's own stops";
    EXPECT_EQ(client.out.indexOf("route replace: /auth", at), -1) << client.out.toStdString();
    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

namespace {

// Presses Tab until the area shows a change against base (the control there takes the focus);
// whether it did within presses.
bool tabUntilFocused(VncClient& vnc, const QImage& base, const QRect& area, int presses = 12)
{
    for (int i = 0; i < presses; ++i) {
        vnc.press(kTab);
        if (settledPicture(vnc).copy(area) != base.copy(area))
            return true;
    }
    return false;
}

} // namespace

// A signed-in user on the free plan buys a plan from the keyboard alone, from the plan page on: BUY, the terms' I AGREE, "Foreign card" and
// CONTINUE; on the payment page, whose title bar stays the window's own, the back arrow holds the
// focus, Tab leads into the page to its Pay, and after paying Escape leaves the page like the
// back arrow; the success popup's CONTINUE goes home.
TEST(KeyboardRoad, APurchaseFromThePlanPageByTheKeyboardAlone)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    QJsonObject data = roadDemoData();
    // The free account has not accepted the terms yet.
    withFreeTermsNotAccepted(data);
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("free"), data));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(temp, {{"is_first_run", false},
                            {"account_id", "demo-account-7"},
                            {"device_id", "e2e0road0device0000000000000001_" + QString(64, QLatin1Char('7'))},
                            {"auth_popup_shown_date", now},
                            {"recommend_popup_shown_date", now},
                            {"stop_counting_gigabytes_popup_shown_date", now},
                            {"is_end_subscription_popup_shown", true}});
    const QProcessEnvironment env = webViewProgramEnvironment(temp);
    Child client;
    VncClient vnc;
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, env));
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(client, vnc));
    constexpr QRgb accent = 0xff0633;

    // The subscription tab and its SUBSCRIBE by the mouse: the plan page, where the keyboard
    // takes over.
    ASSERT_NO_FATAL_FAILURE(openSubscriptionByMouse(client, vnc));
    ASSERT_TRUE(vnc.waitUntilShows(60, 326, accent));
    qsizetype at = client.out.size();
    vnc.click(200, 326);
    ASSERT_TRUE(client.saysAfter(at, "route push: /subscription_desktop -> /subscription")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(60, 505, accent));
    const QImage plans = settledPicture(vnc);
    saveRoadPicture(plans, QStringLiteral("keyboard_plan_page"));

    // BUY, then the terms' I AGREE, from the keyboard: the terms open on their first control, the
    // close control, and Tab leads on to I AGREE.
    at = client.out.size();
    ASSERT_TRUE(tabUntilFocused(vnc, plans, QRect(30, 485, 340, 40), 40)) << "BUY takes the focus";
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /subscription -> /subscription")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(320, 379, accent)) << "the terms' I AGREE";
    const QImage terms = settledPicture(vnc);
    saveRoadPicture(terms, QStringLiteral("keyboard_terms"));
    at = client.out.size();
    // The whole button: its focus ring lies at its edge. The popup opens on its close control.
    ASSERT_TRUE(tabUntilFocused(vnc, terms, QRect(278, 342, 242, 75), 1)) << "one Tab from the close control";
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_terms_agree"));
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /subscription -> /subscription\n")) << client.out.toStdString();
    ASSERT_TRUE(client.saysAfter(client.out.lastIndexOf("route pop popup"), "route push popup: /subscription -> /subscription")) << client.out.toStdString();

    // The payment methods, as on the purchase road: "Foreign card", CONTINUE.
    ASSERT_TRUE(vnc.waitUntilShows(522, 321, 0x1a1f71));
    at = client.out.size();
    vnc.press(kTab);
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "change_pay_subscription_popup selectService Foreign card")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(230, 462, accent)) << "CONTINUE";
    at = client.out.size();
    vnc.press(kTab);
    vnc.press(kTab);
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push: /subscription -> /webview")) << client.out.toStdString();
    ASSERT_TRUE(client.says("web_view_screen load ended: 127.0.0.1", 60000)) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(260, 390 + 36, accent, 60000)) << "the page's Pay button, below the title bar";

    // The window's title bar stays on top of the page: its close icon on the theme's bar, where
    // the root screen draws it.
    const QImage payment = settledPicture(vnc);
    saveRoadPicture(payment, QStringLiteral("keyboard_payment_page"));
    EXPECT_FALSE(inkLines(payment, QRect(740, 4, 56, 28), 0xfdfdfd).isEmpty()) << "the title bar's minimise and close";
    // The back arrow holds the focus: its disc in the hint colour.
    EXPECT_TRUE(sameColour(payment.pixel(10, 36 + 28), 0xfdfdfd, 40)) << "the back arrow's focus";

    // Tab into the page: its first control, Pay; Return pays; then Escape leaves the page.
    vnc.press(kTab);
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_payment_pay_focused"));
    const qsizetype beforePay = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(backend.says("POST /pay/demo-1/paid")) << backend.out.toStdString();
    ASSERT_TRUE(client.saysAfter(beforePay, "web_view_screen load ended: 127.0.0.1")) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_payment_completed"));
    at = client.out.size();
    vnc.press(0xff1b); // Escape
    ASSERT_TRUE(client.saysAfter(at, "route pop: /subscription -> /webview")) << client.out.toStdString();
    ASSERT_TRUE(backend.saysAfter(0, "GET /payment/status/demo-1")) << backend.out.toStdString();

    // The success popup opens on its one control, CONTINUE (its push is logged once it holds the
    // focus), which Return presses: home.
    ASSERT_TRUE(client.saysAfter(beforePay, "route push popup: /subscription -> /subscription")) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_success_popup"));
    at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /subscription -> /subscription")) << client.out.toStdString();
    EXPECT_TRUE(client.saysAfter(at, "-> /home")) << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_purchase_home"));

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The subscription tab from the keyboard, signed out, after the mouse chose it: Tab walks the
// left column as it stands on the screen, the card's CHANGE SUBSCRIPTION, the white-list INCREASE
// and LOG IN in turn and on down the column, then the side pane beside it, and from the pane on
// to the header, back in the column only after that.
TEST(KeyboardRoad, TheSubscriptionTabWalksItsColumnTopToBottomBeforeItsPane)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(openSubscriptionByMouse(client, vnc));
    ASSERT_TRUE(vnc.waitUntilShows(60, 326, 0xfdfdfd)) << "CHANGE SUBSCRIPTION";
    ASSERT_TRUE(vnc.waitUntilShows(60, 575, 0xfdfdfd)) << "LOG IN";
    const QImage atRest = settledPicture(vnc);
    const QRect header(0, 36, 800, 84);
    const QRect column(0, 130, 375, 522);
    const QRect pane(400, 130, 400, 522);
    const struct {
        const char* name;
        QRect area;
    } firstStops[] = {{"CHANGE SUBSCRIPTION", QRect(39, 291, 324, 70)},
                      {"INCREASE", QRect(258, 411, 89, 40)},
                      {"LOG IN", QRect(39, 540, 324, 70)}};
    const auto changedIn = [](const QImage& before, const QImage& after, const QRect& area) {
        return changedArea(before.copy(area), after.copy(area)).translated(area.topLeft());
    };

    // The column's stops, each found where the picture changed against the column at rest while
    // the column has not scrolled, and where its scroll bar's thumb stands at each.
    QImage before = atRest;
    QList<QRect> unscrolled;
    QList<int> thumbs;
    bool inPane = false;
    for (int presses = 0; presses < 40 && !inPane; ++presses) {
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        inPane = !changedIn(before, shown, pane).isEmpty();
        const bool inColumn = !changedIn(before, shown, column).isEmpty();
        before = shown;
        if (inPane || !inColumn)
            continue;
        const std::optional<QPoint> thumb = scrollThumb(shown, kColumnScrollBar);
        ASSERT_TRUE(thumb) << "the column's scroll bar";
        if (*thumb == scrollThumb(atRest, kColumnScrollBar))
            if (const QRect focused = changedIn(atRest, shown, column); !focused.isEmpty())
                unscrolled << focused;
        thumbs << thumb->y();
        saveRoadPicture(shown, QStringLiteral("keyboard_subscription_column_%1").arg(thumbs.size()));
    }
    ASSERT_TRUE(inPane) << "Tab reaches the side pane";
    saveRoadPicture(before, QStringLiteral("keyboard_subscription_pane"));
    ASSERT_GE(unscrolled.size(), qsizetype(std::size(firstStops)));
    for (qsizetype i = 0; i < qsizetype(std::size(firstStops)); ++i)
        EXPECT_TRUE(firstStops[i].area.adjusted(-6, -6, 6, 6).contains(unscrolled.at(i)))
            << "stop " << i + 1 << " is " << firstStops[i].name << ", not at " << unscrolled.at(i).x() << "," << unscrolled.at(i).y() << " "
            << unscrolled.at(i).width() << "x" << unscrolled.at(i).height();
    EXPECT_TRUE(std::is_sorted(thumbs.begin(), thumbs.end())) << "the column scrolls down as Tab walks it";

    // On through the pane to the header: the column shows no focus on the way.
    const QImage paneEntered = before;
    bool inHeader = false;
    for (int presses = 0; presses < 30 && !inHeader; ++presses) {
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        inHeader = !changedIn(before, shown, header).isEmpty();
        EXPECT_TRUE(changedIn(paneEntered, shown, column).isEmpty()) << "Tab press " << presses + 1 << " after the pane's first stop";
        before = shown;
    }
    EXPECT_TRUE(inHeader) << "Tab goes on from the pane to the header";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The arrows down the settings column scroll it; back up on its first item, Kill Switch, the
// column shows its top again, the first section's label "Settings" as the page first showed it,
// and so does the next visit of the page.
TEST(KeyboardRoad, BackOnTheFirstSettingTheColumnShowsItsTopLabel)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    const QRect label(23, 200, 60, 30); // "Settings" above the first item, left of the section's rule
    const QImage first = settledPicture(vnc);
    const auto pressAndSettle = [&](quint32 key, int times) {
        for (int i = 0; i < times; ++i) {
            vnc.press(key);
            settledPicture(vnc);
        }
    };
    pressAndSettle(kTab, 1); // the first item
    pressAndSettle(kDown, 6);
    ASSERT_TRUE(settledPicture(vnc).copy(label) != first.copy(label)) << "the column scrolled down to its last items";
    pressAndSettle(kUp, 6);
    const QImage back = settledPicture(vnc);
    saveRoadPicture(back, QStringLiteral("keyboard_settings_back_on_the_first_item"));
    EXPECT_TRUE(back.copy(label) == first.copy(label)) << "the label reads whole above the focused first item";

    const qsizetype at = client.out.size();
    vnc.click(290, 77);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /settings -> /home")) << client.out.toStdString();
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    EXPECT_TRUE(settledPicture(vnc).copy(label) == first.copy(label)) << "the next visit shows the column's top";
}

// A language chosen from the keyboard: Return on "Русский" in the language list of the settings
// pane switches the whole window to Russian, and the focus stays on that entry, with the column
// still scrolled down as the user left it; Up and Return go back to English, the focus on its
// entry.
TEST(KeyboardRoad, ALanguageChosenByTheKeyboardKeepsTheFocusedEntryAndTheScroll)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    // The list's entries, English over Русский, a line through the middle of each. A focused
    // entry shows a 2 px ring at its left edge (x 432) with the page's colour inside it (x 434):
    // the current language's white fill keeps a 2 px gap to its ring.
    const auto focusedEntry = [](const QImage& picture) {
        QStringList focused;
        for (const auto& [name, y] : {std::pair{"English", 261}, std::pair{"Русский", 340}})
            if (sameColour(picture.pixel(432, y), 0xfdfdfd, 8) && sameColour(picture.pixel(434, y), 0x1e2025, 8))
                focused << QString::fromUtf8(name);
        return focused.join(QStringLiteral(", ")).toStdString();
    };
    // Tab into the page, its first item; Down to "Choose language", which opens its list; Right
    // into the list, on its first entry, English; Down to Русский.
    vnc.press(kTab);
    settledPicture(vnc);
    qsizetype at = client.out.size();
    for (int i = 0; i < 4; ++i) {
        vnc.press(kDown);
        settledPicture(vnc);
    }
    ASSERT_TRUE(client.saysAfter(at, "side pane: ChooseLanguageSection", 10000)) << client.out.toStdString();
    // The top of the column's scroll bar's thumb: the first row of the longest light run down the
    // bar.
    const auto thumbTop = [](const QImage& picture) {
        const std::optional<QPoint> middle = scrollThumb(picture, kColumnScrollBar);
        if (!middle)
            return -1;
        int y = middle->y();
        while (y > kColumnScrollBar.top() && looksLikeThumb(picture.pixel(middle->x(), y - 1)))
            --y;
        return y;
    };
    const int atTop = thumbTop(settledPicture(vnc));
    ASSERT_NO_FATAL_FAILURE(scrollColumnToItsEnd(vnc));
    const int scrolled = thumbTop(settledPicture(vnc));
    ASSERT_GT(scrolled, atTop + 20) << "the column scrolled down";
    vnc.press(kRight);
    EXPECT_EQ(focusedEntry(settledPicture(vnc)), "English");
    vnc.press(kDown);
    const QImage english = settledPicture(vnc);
    saveRoadPicture(english, QStringLiteral("keyboard_language_russian_focused"));
    ASSERT_EQ(focusedEntry(english), "Русский");

    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return settledPicture(vnc).copy(QRect(0, 36, 800, 84)) != english.copy(QRect(0, 36, 800, 84)); }, 30000))
        << "the header in Russian";
    const QImage russian = settledPicture(vnc);
    saveRoadPicture(russian, QStringLiteral("keyboard_language_russian_chosen"));
    EXPECT_EQ(focusedEntry(russian), "Русский") << "the focus on the same entry";
    EXPECT_GT(thumbTop(russian), atTop + 20) << "the column still scrolled down, at " << thumbTop(russian) << " (" << scrolled << " before)";

    vnc.press(kUp);
    EXPECT_EQ(focusedEntry(settledPicture(vnc)), "English");
    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return settledPicture(vnc).copy(QRect(0, 36, 800, 84)) == english.copy(QRect(0, 36, 800, 84)); }, 30000))
        << "the header in English";
    const QImage back = settledPicture(vnc);
    saveRoadPicture(back, QStringLiteral("keyboard_language_english_chosen"));
    EXPECT_EQ(focusedEntry(back), "English") << "the focus on the same entry";
    EXPECT_GT(thumbTop(back), atTop + 20) << "the column still scrolled down";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}


// "Log in" on the account card, pressed from the keyboard, opens the sign-in page with the focus
// on its e-mail field, where it shows: the first Tab moves it on to CONTINUE, and the field's
// frame changes with it (a focus left on a control of the page left or on a scroll area would
// show nowhere).
TEST(KeyboardRoad, LogInOnTheAccountCardOpensTheSignInPageOnItsEmailField)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(openSubscriptionByMouse(client, vnc));
    // Tab to the account card's "LOG IN", under the devices.
    const QRect logIn(39, 540, 324, 70);
    ASSERT_TRUE(vnc.waitUntilShows(60, 575, 0xfdfdfd)) << "LOG IN";
    const QImage page = settledPicture(vnc);
    saveRoadPicture(page, QStringLiteral("keyboard_log_in_card"));
    ASSERT_TRUE(tabUntilFocused(vnc, page, logIn, 40)) << "Log in holds the focus";
    qsizetype at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push: /subscription_desktop -> /auth")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(430, 540, 0xff0633)) << "the e-mail page's CONTINUE";
    const QImage opened = settledPicture(vnc);
    saveRoadPicture(opened, QStringLiteral("keyboard_log_in_opened"));
    vnc.press(kTab);
    const QImage tabbed = settledPicture(vnc);
    saveRoadPicture(tabbed, QStringLiteral("keyboard_log_in_tab"));
    const QRect emailField(411, 284, 364, 46);
    const QRect changed = changedArea(opened, tabbed);
    EXPECT_TRUE(changed.intersects(emailField)) << "the e-mail field showed the focus the Tab took from it";
    EXPECT_TRUE(changed.intersects(QRect(411, 523, 364, 60))) << "CONTINUE shows the focus";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

namespace {

const QRect kColumn(0, 130, 375, 522);
const QRect kPane(400, 130, 400, 522);

// The rows of the pane that show a collapsed FAQ card's fill (the dark theme's 0x2E3139).
int faqCardRows(const QImage& picture)
{
    int rows = 0;
    for (int y = kPane.top(); y <= kPane.bottom(); ++y) {
        int filled = 0;
        for (int x = kPane.left(); x <= kPane.right(); ++x)
            filled += sameColour(picture.pixel(x, y), 0x2e3139, 2);
        rows += filled > kPane.width() / 2;
    }
    return rows;
}

// The settings tab chosen by the mouse and entered by Tab (its first item, the kill switch);
// Down walks the column to the theme item, which opens its list in the pane, and once more into
// the pane at rest, onto "VPN speed problems".
void downToTheSpeedTestItem(Child& client, VncClient& vnc)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    const qsizetype at = client.out.size();
    vnc.press(kTab);
    settledPicture(vnc);
    for (int presses = 0; presses < 8 && client.out.indexOf("side pane: ThemeSelectionPopup", at) < 0; ++presses) {
        vnc.press(kDown);
        settledPicture(vnc);
    }
    ASSERT_GE(client.out.indexOf("side pane: ThemeSelectionPopup", at), 0) << "Down reaches the theme item\n" << client.out.toStdString();
    const qsizetype theme = client.out.size();
    vnc.press(kDown);
    ASSERT_TRUE(client.saysAfter(theme, "side pane: DesktopAdditionalWidget", 10000)) << client.out.toStdString();
}

// Return on what holds the focus, and whether the program then builds the side pane kind.
bool returnBuilds(Child& client, VncClient& vnc, const QByteArray& kind)
{
    const qsizetype at = client.out.size();
    vnc.press(kReturn);
    return client.saysAfter(at, "side pane: " + kind, 10000);
}

// A pane opened from an item of the pane at rest (`item` pictured before, `opened` with the pane
// up and its close holding the focus): no item of the column shows the focus; Return on the close
// puts the pane at rest back with the focus on the item, as before, and Return there builds
// `itemOpens` again.
void expectTheCloseGivesTheFocusBackToTheItem(Child& client, VncClient& vnc, const QImage& item, const QImage& opened,
                                              const QByteArray& itemOpens, const QString& closedPicture)
{
    EXPECT_TRUE(opened.copy(kColumn) == item.copy(kColumn)) << "no item of the column shows the focus";
    ASSERT_TRUE(returnBuilds(client, vnc, "DesktopAdditionalWidget")) << "the close holds the focus\n" << client.out.toStdString();

    const QImage closed = settledPicture(vnc);
    saveRoadPicture(closed, closedPicture);
    EXPECT_TRUE(closed == item) << "the focus on the item, as before";
    EXPECT_TRUE(returnBuilds(client, vnc, itemOpens)) << "the item holds the focus\n" << client.out.toStdString();
}

} // namespace

// The speed test from the keyboard: "VPN speed problems" in the pane at rest opens its form; a
// handle and Return run the test in its popup; the popup's CONTINUE puts the result pane in its
// place, which takes the focus on its first control, its close (no item of the column shows it);
// Return there closes the pane, and "VPN speed problems" holds the focus again, where the test
// began.
TEST(KeyboardRoad, TheSpeedTestItsPopupAndItsResultPaneGiveTheFocusBackToTheItem)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(downToTheSpeedTestItem(client, vnc));
    const QImage item = settledPicture(vnc);
    saveRoadPicture(item, QStringLiteral("keyboard_speedtest_item"));

    ASSERT_TRUE(returnBuilds(client, vnc, "SpeedtestFeedbackPopup")) << client.out.toStdString();
    // The form opens on its close; Tab to the handle field.
    vnc.press(kTab);
    vnc.type("@road_tester");
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_speedtest_form"));
    qsizetype at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /settings -> /settings")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(398, 560, 0xff0633, 60000)) << "the popup's CONTINUE";
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_speedtest_continue"));

    at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /settings -> /settings")) << client.out.toStdString();
    ASSERT_TRUE(client.saysAfter(at, "side pane: SpeedtestResultPopup")) << client.out.toStdString();
    const QImage result = settledPicture(vnc);
    saveRoadPicture(result, QStringLiteral("keyboard_speedtest_result"));
    ASSERT_NO_FATAL_FAILURE(expectTheCloseGivesTheFocusBackToTheItem(client, vnc, item, result, "SpeedtestFeedbackPopup",
                                                                     QStringLiteral("keyboard_speedtest_result_closed")));

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The FAQ from the keyboard: Return on the FAQ item of the pane at rest puts the FAQ in its place
// on its first control, its close; Return there puts the pane at rest back with the focus on the
// FAQ item.
TEST(KeyboardRoad, TheFaqOpensOnItsCloseWhichGivesTheFocusBackToTheFaqItem)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(downToTheSpeedTestItem(client, vnc));
    vnc.press(kDown);
    const QImage item = settledPicture(vnc);
    saveRoadPicture(item, QStringLiteral("keyboard_faq_item"));

    ASSERT_TRUE(returnBuilds(client, vnc, "FaqScreen")) << client.out.toStdString();
    const QImage opened = settledPicture(vnc);
    saveRoadPicture(opened, QStringLiteral("keyboard_faq_opened"));
    // The stand-in's three entries, each a filled card, stand one under the other.
    const int listHeight = faqCardRows(opened);
    EXPECT_GT(listHeight, 3 * 40) << "the list's height";
    ASSERT_NO_FATAL_FAILURE(expectTheCloseGivesTheFocusBackToTheItem(client, vnc, item, opened, "FaqScreen", QStringLiteral("keyboard_faq_closed")));

    // Opened once more, on the list the holder already holds: the same list, as tall as before.
    const QImage again = settledPicture(vnc);
    saveRoadPicture(again, QStringLiteral("keyboard_faq_opened_again"));
    EXPECT_EQ(faqCardRows(again), listHeight) << "the list's height the second time";
    EXPECT_TRUE(again.copy(kPane) == opened.copy(kPane)) << "the pane as it first showed";

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// A wrong promo code from the keyboard: the promo-code tile of the subscription page opens the
// promo-code page in the pane (the focus stays on the tile); Tab into its field, a code and Return
// put the result pane in its place, which takes the focus on its close (the header shows none);
// Return there brings the promo-code page back on its close, and Return on that gives the focus
// back to the tile.
TEST(KeyboardRoad, AWrongPromoCodesResultPaneTakesTheFocusAndHandsItBackToTheTile)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    ASSERT_NO_FATAL_FAILURE(openSubscriptionByMouse(client, vnc));
    ASSERT_TRUE(vnc.waitUntilShows(60, 575, 0xfdfdfd)) << "LOG IN";
    // The column's stops: CHANGE SUBSCRIPTION, INCREASE, LOG IN, then the promo-code tile.
    for (int presses = 0; presses < 4; ++presses) {
        vnc.press(kTab);
        settledPicture(vnc);
    }
    ASSERT_TRUE(returnBuilds(client, vnc, "PromocodeScreen")) << "the tile holds the focus\n" << client.out.toStdString();
    const QImage page = settledPicture(vnc);
    saveRoadPicture(page, QStringLiteral("keyboard_promocode_page"));
    const QRect header(0, 36, 800, 84);

    vnc.press(kTab);
    vnc.press(kTab);
    vnc.type("WRONG1");
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_promocode_typed"));
    ASSERT_TRUE(returnBuilds(client, vnc, "ApplyPromocodePopup")) << client.out.toStdString();
    const QImage result = settledPicture(vnc);
    saveRoadPicture(result, QStringLiteral("keyboard_promocode_wrong"));
    EXPECT_TRUE(result.copy(header) == page.copy(header)) << "no control of the header holds the focus";
    ASSERT_TRUE(returnBuilds(client, vnc, "PromocodeScreen")) << "the result pane's close holds the focus\n" << client.out.toStdString();
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_promocode_again"));

    ASSERT_TRUE(returnBuilds(client, vnc, "AboutUsBlock")) << "the promo-code page's close holds the focus\n" << client.out.toStdString();
    const QImage closed = settledPicture(vnc);
    saveRoadPicture(closed, QStringLiteral("keyboard_promocode_closed"));
    EXPECT_TRUE(closed.copy(kColumn) == page.copy(kColumn)) << "the tile shows the focus";
    EXPECT_TRUE(returnBuilds(client, vnc, "PromocodeScreen")) << "the tile holds the focus\n" << client.out.toStdString();

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}

// The prize wheel from the keyboard: the quests entry of the frame opens the quests page, Tab
// reaches the spin button and Return spins the wheel. While the strip turns it stays in view: its
// red marker frame shows whole in every picture taken during the spin, up to the prize popup.
TEST(KeyboardRoad, TheWheelStartedFromTheKeyboardSpinsInView)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    qsizetype at = client.out.size();
    vnc.click(757, 77); // the quests entry (the gift) at the header's right end
    ASSERT_TRUE(client.saysAfter(at, "-> /quests")) << client.out.toStdString();
    // The marker's frame (128 by 220, 2 wide, the accent red) shows whole when one of its sides
    // shows as a red column at least 200 high; the spin button's red is far shorter.
    const auto frameWhole = [](const QImage& picture) {
        for (int x = 300; x < 500; ++x)
            for (int y = 0, run = 0; y < picture.height(); ++y) {
                run = sameColour(picture.pixel(x, y), 0xff0633, 24) ? run + 1 : 0;
                if (run >= 200)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return frameWhole(vnc.picture()); }, 30000)) << "the strip with its marker";
    // Tab down the page past the wheel (the close control, the spin button, the blog post's
    // button, the first challenges: the column scrolls down to each), then Shift+Tab back up to
    // the spin button, which the column scrolls to its top edge, the strip above it.
    for (int presses = 0; presses < 6; ++presses) {
        vnc.press(kTab);
        settledPicture(vnc);
    }
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_wheel_down"));
    for (int presses = 0; presses < 4; ++presses) {
        vnc.pressWith(kShift, kTab);
        settledPicture(vnc);
    }
    saveRoadPicture(settledPicture(vnc), QStringLiteral("keyboard_wheel_back_on_the_button"));
    at = client.out.size();
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "/roll")) << "the roll asked for\n" << client.out.toStdString();
    // The press scrolls the strip into view before it asks for the roll; the screen shows it a
    // frame or more later. From then on, pictures as fast as they come, until the prize popup
    // opens.
    ASSERT_TRUE(waitUntil([&] { return frameWhole(vnc.picture()); }, 10000)) << "the strip scrolled into view";
    int shots = 0;
    int shown = 0;
    while (client.out.indexOf("route push popup", at) < 0 && shots < 400 && client.process.state() == QProcess::Running) {
        const QImage picture = vnc.picture();
        if (shots % 10 == 0)
            saveRoadPicture(picture, QStringLiteral("keyboard_wheel_spin_%1").arg(shots / 10));
        shown += frameWhole(picture);
        ++shots;
        QCoreApplication::processEvents();
    }
    EXPECT_GT(shots, 10);
    EXPECT_EQ(shown, shots) << "pictures with the marker whole";
    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
