// The keyboard road on the real program: the frame, home and settings driven by the keyboard
// alone. On home the arrows walk the controls by their focus neighbours, and each control shows
// that it holds the focus (its pixels differ from its look without the focus); Enter on each
// header tab opens its page; on settings the arrows walk the items in their neighbour order, each
// stop shown whole and opening only the side pane its focus action names. The program draws on
// Qt's VNC platform (800 by 652, the window's own size) in the dark theme; the places below are
// the window's own coordinates.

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
// row of a settings item, at least 150 pixels wide; an empty band when none shows.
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
        if (longest < 150)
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
    const qsizetype homeStart = client.out.size();
    for (const Step& step : homeSteps) {
        SCOPED_TRACE(QStringLiteral("%1 to the %2").arg(step.keyName, step.to.name).toStdString());
        vnc.press(step.key);
        const QImage shown = settledPicture(vnc);
        if (!connectUnfocused && step.to.name != kConnect.name)
            connectUnfocused = shown;
        // The control the focus moved to is the only one that looks focused: it looks as it did
        // with the focus, or (the connect button) unlike its look without the focus.
        QStringList focused = changedSpots(connectFocused, shown, homeSpots);
        focused.removeAll(kConnect.name);
        if (connectUnfocused && connectUnfocused->copy(kConnect.area) != shown.copy(kConnect.area))
            focused << kConnect.name;
        EXPECT_EQ(text(focused), step.to.name.toStdString()) << "where the focus shows";
        saveRoadPicture(shown, QStringLiteral("keyboard_home_") + QString(step.to.name).replace(' ', '_'));
    }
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
    qsizetype at = client.out.size();
    vnc.click(515, 77);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /home -> /settings")) << console();
    ASSERT_TRUE(vnc.waitUntilShows(480, 56, 0xfdfdfd)) << "the settings tab marked";
    before = settledPicture(vnc);
    const QRect leftColumn(0, 130, 375, 522);
    const QRect pane(400, 130, 400, 522);
    const QRect killSwitchRow(23, 240, 340, 83);
    QRect entered;
    at = client.out.size();
    for (int presses = 0; presses < 30 && entered.isEmpty(); ++presses) {
        vnc.press(kTab);
        const QImage shown = settledPicture(vnc);
        entered = changedArea(before, shown) & leftColumn;
        before = shown;
    }
    EXPECT_TRUE(killSwitchRow.contains(entered)) << "Tab into the page shows the focus on the kill switch, not at "
                                                 << entered.x() << "," << entered.y() << " " << entered.width() << "x" << entered.height();
    EXPECT_EQ(text(panesSince(client, at)), "") << console();
    saveRoadPicture(before, QStringLiteral("keyboard_settings_Kill_Switch"));
    // The speed-test item sits in the pane at rest, which the theme list replaces when the theme
    // item takes the focus: there Down names a control that is not on screen, and the focus stays
    // on the theme item. Right leads into the theme list, Left back out of it.
    struct SettingsStep {
        quint32 key;
        const char* stop;
        QStringList panes; // the side panes the stop's focus action builds
        bool stays = false; // the focus stays where it was
        bool inPane = false; // the stop is an entry of the side pane
    };
    const QString rest = QStringLiteral("DesktopAdditionalWidget");
    const SettingsStep settingsSteps[] = {
        {kDown, "best configuration", {}},
        {kDown, "DNS Server", {"DnsScreen"}},
        {kDown, "Choose language", {"ChooseLanguageSection"}},
        {kDown, "Theme", {"ThemeSelectionPopup"}},
        {kDown, "Theme, still", {}, true},
        {kRight, "theme entry Dark", {}, false, true},
        {kDown, "theme entry Light", {}, false, true},
        {kLeft, "Theme, again", {}},
        {kUp, "Choose language, again", {"ChooseLanguageSection"}},
        {kUp, "DNS Server, again", {"DnsScreen"}},
        {kUp, "best configuration, again", {rest}},
        {kUp, "Ad Blocker", {}},
        {kDown, "best configuration, last", {}},
    };
    for (const SettingsStep& step : settingsSteps) {
        SCOPED_TRACE(step.stop);
        at = client.out.size();
        vnc.press(step.key);
        if (!step.panes.isEmpty())
            EXPECT_TRUE(client.saysAfter(at, "side pane: " + step.panes.last().toUtf8(), 10000)) << console();
        const QImage shown = settledPicture(vnc);
        EXPECT_EQ(text(panesSince(client, at)), text(step.panes)) << console();
        if (step.stays)
            EXPECT_TRUE(shown == before) << "the focus stays where it was";
        else
            EXPECT_TRUE(shown != before) << "the focus shows where it went";
        if (step.inPane) {
            EXPECT_FALSE((changedArea(before, shown) & pane).isEmpty()) << "the focus shows in the pane";
        } else {
            // The focused item shows whole in the column, scrolled to it where needed.
            const auto [top, bottom] = focusBand(shown, leftColumn);
            EXPECT_GE(bottom - top, 20) << "the focused item's fill shows whole, rows " << top << " to " << bottom;
        }
        EXPECT_EQ(text(routesSince(client, at)), "") << console();
        saveRoadPicture(shown, QStringLiteral("keyboard_settings_") + QString::fromLatin1(step.stop).replace(QStringLiteral(", "), QStringLiteral("_")).replace(' ', '_'));
        before = shown;
    }

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
