// The tray menu and the in-window context menu: the entries from the holders' state, the events
// that rebuild the tray menu, the actions, the close request and the exit routine.

#include "core/config/tray/system_tray.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/theme_app.h"
#include "core/config/window/window_controller.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "presentation/context_menu/context_menu_app.h"
#include "presentation/context_menu/context_menu_model.h"
#include "presentation/context_menu/context_menu_ports.h"
#include "presentation/context_menu/exit_routine.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "screenshot.h"

#include <QMenu>
#include <QTest>

#include <cmath>
#include <qcoro/qcorosignal.h>

namespace {

// Only the name is set, and the tests tell servers apart by it. The other fields keep their
// defaults.
ServerModel menuServer(const QString& name)
{
    ServerModel s;
    s.name = name;
    return s;
}

// A connection that writes each call into the test's event list and has its status set by hand.
// Its coroutines never suspend and QCoro tasks start at once, so an event is recorded as soon as
// the method is called. The class uses Q_OBJECT inside a source file, which is why the generated
// moc file is included at the end.
struct FakeConnection : QObject, MenuConnection {
    Q_OBJECT
public:
    VpnStatus current = VpnStatus::disconnected;
    // Must point at a list before connect or disconnect is called, since both write through it
    // unchecked.
    QStringList* events = nullptr;
    VpnStatus status() const override { return current; }
    QCoro::Task<> connect() override
    {
        *events << QStringLiteral("connect");
        co_return;
    }
    QCoro::Task<> disconnect() override
    {
        *events << QStringLiteral("disconnect");
        co_return;
    }
    void onChange(QObject* guard, std::function<void()> fn) override
    {
        // The guard is the context object, so Qt drops the connection when the guard is destroyed
        // and the callback cannot run on a dead owner.
        QObject::connect(this, &FakeConnection::changed, guard, std::move(fn));
    }
    // Signals even when the status is the same as before, so a test can send a change that should
    // cause no rebuild.
    void set(VpnStatus s)
    {
        current = s;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();
};

// The server list counterpart of the fake connection: facts are replaced as a whole through set,
// which then signals the change.
struct FakeCatalogue : QObject, MenuServerCatalogue {
    Q_OBJECT
public:
    MenuServerFacts current;
    QStringList* events = nullptr;
    MenuServerFacts facts() const override { return current; }
    QCoro::Task<> selectQuickConnect() override
    {
        *events << QStringLiteral("selectQuickConnect");
        co_return;
    }
    // The recorded event carries the server's name, so a test sees which server was chosen and not
    // just that one was.
    QCoro::Task<> selectServer(ServerModel s) override
    {
        *events << QStringLiteral("selectServer ") + s.name;
        co_return;
    }
    void onChange(QObject* guard, std::function<void()> fn) override
    {
        QObject::connect(this, &FakeCatalogue::changed, guard, std::move(fn));
    }
    void set(MenuServerFacts f)
    {
        current = std::move(f);
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();
};

struct FakeTray : SystemTray {
    bool available = true;
    QStringList* events = nullptr;
    // Each menu handed to the tray is kept, newest last. The count shows how often it was rebuilt,
    // and the last one shows what the tray still displays.
    QList<QList<MenuEntry>> menus;
    bool isAvailable() const override { return available; }
    void setIcon(const QString& asset) override { *events << QStringLiteral("tray icon ") + asset; }
    void setMenu(const QList<MenuEntry>& entries) override { menus << entries; }
    void showMessage(const QString&, const QString&) override {}
    void destroy() override { *events << QStringLiteral("tray destroy"); }
};

struct FakeWindow : WindowController {
    // Read back through isPreventClose when a close is requested, and changed directly by the
    // tests.
    bool preventClose = true;
    QStringList* events = nullptr;
    void setUp(QSize, const QString&) override {}
    void show() override { *events << QStringLiteral("show"); }
    void focus() override { *events << QStringLiteral("focus"); }
    void hide() override { *events << QStringLiteral("hide"); }
    void minimize() override { *events << QStringLiteral("minimize"); }
    bool isFocused() const override { return false; }
    void setSkipTaskbar(bool skip) override { *events << QStringLiteral("skipTaskbar %1").arg(skip ? "on" : "off"); }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void destroy() override { *events << QStringLiteral("window destroy"); }
};

// The clean-up steps of the exit routine, with flags for what there is to clean up and for how a
// step goes wrong. By default there is a block to lift and a core to stop, and both steps succeed.
struct FakeCleanup : QObject, ExitCleanup {
    Q_OBJECT
public:
    bool blocked = true;
    bool core = true;
    bool failLift = false;
    bool hangStop = false;
    QStringList* events = nullptr;
    bool isTrafficBlocked() const override { return blocked; }
    QCoro::Task<> liftTrafficBlock() override
    {
        *events << QStringLiteral("liftTrafficBlock");
        if (failLift)
            throw std::runtime_error("netsh failed");
        co_return;
    }
    bool holdsCore() const override { return core; }
    QCoro::Task<> stopCore() override
    {
        *events << QStringLiteral("stopCore");
        // Suspends until a test emits release, so the step has started and been recorded but does
        // not finish by itself.
        if (hangStop)
            co_await qCoro(this, &FakeCleanup::release);
    }
Q_SIGNALS:
    void release();
};

// Locates entries of the thirteen by their place.
const MenuEntry& at(const QList<MenuEntry>& entries, int number) { return entries.at(number - 1); }

class ContextMenuTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        // All four fakes write into one list, so a test can check the order of calls across them,
        // such as selecting a server before connecting.
        connection->events = catalogue->events = tray->events = window->events = &events;
    }
    void TearDown() override
    {
        // The menu goes before the language is put back, so that switch no longer reaches it, and
        // before the base fixture is taken down. The language is global state and would otherwise
        // carry over into the next test.
        app.reset();
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        KitTest::TearDown();
    }

    // Builds the widget under test on the fakes. The first tray menu is built during construction,
    // so a test fills the catalogue and the connection before calling this.
    ContextMenuApp& make()
    {
        // The navigation and exit callbacks only record their names, so no router is needed and
        // the test process does not end.
        ContextMenuApp::Deps deps{.connection = connection,
                                  .servers = catalogue,
                                  .tray = tray,
                                  .window = window,
                                  .go = [this](const QString& l) { events << QStringLiteral("go ") + l; },
                                  .goToSubscription = [this]() -> QCoro::Task<> {
                                      events << QStringLiteral("goToSubscription");
                                      co_return;
                                  },
                                  .openSupport = [this]() -> QCoro::Task<> {
                                      events << QStringLiteral("openSupport");
                                      co_return;
                                  },
                                  .exit = [this] { events << QStringLiteral("exit"); }};
        auto* child = new QWidget;
        child->setMinimumSize(300, 200);
        app = std::make_unique<ContextMenuApp>(child, clock, std::move(deps));
        return *app;
    }

    QStringList events;
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<FakeCatalogue> catalogue = std::make_shared<FakeCatalogue>();
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    ManualClock clock; // the menu's waits
    std::unique_ptr<ContextMenuApp> app;
};

TEST_F(ContextMenuTest, EntriesFollowTheStatusAndTheCatalogue)
{
    struct Row {
        const char* name;
        const char* language;
        VpnStatus status;
        std::optional<QString> selected;
        std::optional<QString> best;
        QStringList servers;
        QString quickLabel;
        bool connectOn;
        bool disconnectOn;
    };
    const QStringList two = {QStringLiteral("Germany"), QStringLiteral("France")};
    // The quick-connect label says connected only when the status is connected and the selected
    // server is also the best one. With France selected and Germany best it says disconnected,
    // although the VPN is up. The fifth row has neither server: two empty optionals compare equal,
    // so absence must be told apart from a match. Connect and Disconnect follow the status alone,
    // and connecting leaves Connect enabled.
    const std::vector<Row> rows = {
        {"connected to the best server", "en", VpnStatus::connected, "Germany", "Germany", two, "Quick connect: Connected", false, true},
        {"connected to another server", "en", VpnStatus::connected, "France", "Germany", two, "Quick connect: Disconnected", false, true},
        {"connecting counts as not connected", "en", VpnStatus::connecting, "Germany", "Germany", two, "Quick connect: Disconnected", true, false},
        {"disconnected on the best server", "en", VpnStatus::disconnected, "Germany", "Germany", two, "Quick connect: Disconnected", true, false},
        {"nothing selected, no servers", "en", VpnStatus::connected, std::nullopt, std::nullopt, {}, "Quick connect: Disconnected", false, true},
        {"Russian", "ru", VpnStatus::connected, "Germany", "Germany", two, "Самый быстрый: Подключен", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CurrentLanguage::set(QLocale(QLatin1String(row.language)));
        MenuServerFacts facts;
        for (const QString& n : row.servers)
            facts.servers << menuServer(n);
        if (row.selected)
            facts.selectedServer = menuServer(*row.selected);
        if (row.best)
            facts.bestServer = menuServer(*row.best);
        // The actions are left empty here, as only labels, kinds and enabled flags are looked at.
        const QList<MenuEntry> e = contextMenuEntries(row.status, facts, AppLocalizations::of(), {});
        ASSERT_EQ(e.size(), 13);
        EXPECT_EQ(at(e, 1).label, row.quickLabel);
        EXPECT_EQ(at(e, 3).enabled, row.connectOn);
        EXPECT_EQ(at(e, 4).enabled, row.disconnectOn);
        const MenuEntry& submenu = at(e, 6);
        EXPECT_EQ(submenu.kind, MenuEntry::Kind::submenu);
        EXPECT_TRUE(submenu.enabled) << "present and enabled, also when empty";
        QStringList names;
        for (const MenuEntry& c : submenu.children)
            names << c.label;
        EXPECT_EQ(names, row.servers);
        // These four places and the nine labelled entries make up the thirteen. The other tests
        // address entries by number, so moving one means changing the numbers there too.
        for (int separator : {2, 5, 7, 12})
            EXPECT_EQ(at(e, separator).kind, MenuEntry::Kind::separator);
    }
    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    const QList<MenuEntry> en = contextMenuEntries(VpnStatus::disconnected, {}, AppLocalizations::of(), {});
    QStringList labels;
    for (int i : {3, 4, 6, 8, 9, 10, 11, 13})
        labels << at(en, i).label;
    EXPECT_EQ(labels, QStringList({"Connect", "Disconnect", "Connect to", "Open Zanto VPN", "Settings", "Subscription", "Support",
                                   "Exit Zanto VPN"}));
}

TEST_F(ContextMenuTest, TheTrayMenuIsRebuiltOnlyOnItsEvents)
{
    // Set before the menu is made, so Germany is the first server that later changes are compared
    // with.
    catalogue->current.servers = {menuServer("Germany"), menuServer("France")};
    make();
    EXPECT_EQ(events.first(), QStringLiteral("tray icon assets/app_icon/app_icon_disconnected.ico"));
    ASSERT_EQ(app->trayMenuBuilds(), 1) << "built at start";

    struct Step {
        const char* name;
        std::function<void()> change;
        int rebuilds;
    };
    // The steps build on each other: each is judged against what the one before left. After the
    // third step the list is just Germany, so putting France in front in the fourth is a change of
    // first server. Dropping France in the third step causes no rebuild because the first server
    // stays Germany.
    const std::vector<Step> steps = {
        {"status changes", [&] { connection->set(VpnStatus::connecting); }, 1},
        {"another state with the same status", [&] { connection->set(VpnStatus::connecting); }, 0},
        {"the same first server, the rest changed", [&] {
             auto f = catalogue->current;
             f.servers = {menuServer("Germany")};
             catalogue->set(f);
         }, 0},
        {"a different first server", [&] {
             auto f = catalogue->current;
             f.servers = {menuServer("France"), menuServer("Germany")};
             catalogue->set(f);
         }, 1},
        {"the quick-connect flag", [&] {
             auto f = catalogue->current;
             f.isQuickConnectSelected = true;
             catalogue->set(f);
         }, 1},
        {"the list empties", [&] {
             auto f = catalogue->current;
             f.servers.clear();
             catalogue->set(f);
         }, 1},
        {"two empty lists are equal", [&] { catalogue->set(catalogue->current); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The count is compared as a difference, so an unexpected rebuild in one step does not
        // make the later ones fail too.
        const int before = app->trayMenuBuilds();
        step.change();
        EXPECT_EQ(app->trayMenuBuilds() - before, step.rebuilds);
    }
    // Every counted build has also reached the tray, with none skipped and none sent twice.
    EXPECT_EQ(tray->menus.size(), app->trayMenuBuilds());

    // A language switch shows in the in-window menu at once, in the tray only at its next event.
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    // These entries are made on request and so use the current language, while the tray keeps the
    // list it was last given.
    EXPECT_EQ(at(app->menuEntries(false), 9).label, QStringLiteral("Настройки"));
    EXPECT_EQ(at(tray->menus.last(), 9).label, QStringLiteral("Settings"));
}

TEST_F(ContextMenuTest, ActionsRunInTheirOrderAndTheTrayVariantsShowTheWindow)
{
    catalogue->current.servers = {menuServer("Germany")};
    make();
    struct Row {
        const char* name;
        bool tray;
        int entry;
        QStringList expected;
    };
    // The bool picks the tray variant and the number is the entry's place. The tray variants do
    // the same work and then bring up the window, which may be hidden. Opening from the tray also
    // turns skipTaskbar off, undoing what hiding to the tray turned on.
    const std::vector<Row> rows = {
        {"quick connect selects, then connects", false, 1, {"selectQuickConnect", "connect"}},
        {"connect", true, 3, {"connect"}},
        {"disconnect", true, 4, {"disconnect"}},
        {"open, in the window", false, 8, {"go /home"}},
        {"open, from the tray", true, 8, {"go /home", "skipTaskbar off", "show", "focus"}},
        {"settings, in the window", false, 9, {"go /settings"}},
        {"settings, from the tray", true, 9, {"go /settings", "show"}},
        {"subscription, in the window", false, 10, {"go /subscription_desktop", "goToSubscription"}},
        {"subscription, from the tray", true, 10, {"go /subscription_desktop", "goToSubscription", "show"}},
        {"support", false, 11, {"openSupport"}},
        {"exit", true, 13, {"exit"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events.clear();
        at(app->menuEntries(row.tray), row.entry).action();
        // Only this call moves the menu's clock. Without it the tray's subscription entry would
        // never get past its wait to the final show.
        clock.advanceMs(1); // the tray's subscription entry waits a millisecond
        // Waits for at least the expected number of events. The exact comparison below then
        // catches a wrong order or an extra event that has already arrived.
        ASSERT_TRUE(waitUntil([&] { return events.size() >= row.expected.size(); }));
        EXPECT_EQ(events, row.expected);
    }

    // A server of the tray's submenu: select, connect, then the tray menu is rebuilt.
    events.clear();
    const int builds = app->trayMenuBuilds();
    at(app->menuEntries(true), 6).children.at(0).action();
    // The rebuild is the last step of the action, so once it is counted both earlier events are in
    // the list.
    ASSERT_TRUE(waitUntil([&] { return app->trayMenuBuilds() == builds + 1; }));
    EXPECT_EQ(events, QStringList({"selectServer Germany", "connect"}));
}

TEST_F(ContextMenuTest, ACloseRequestHidesOrMinimisesAndOnlyExitsWithoutPreventClose)
{
    struct Row {
        const char* name;
        bool preventClose;
        bool trayAvailable;
        QStringList expected;
    };
    // Closing hides the window only where a tray icon can bring it back; without a tray it is
    // minimised, so the user can still reach it. With prevent-close off, the tray and the window
    // are destroyed before the exit callback runs.
    const std::vector<Row> rows = {
        {"to the tray", true, true, {"skipTaskbar on", "hide"}},
        {"no system tray: minimised", true, false, {"minimize"}},
        {"prevent-close off: the way out", false, true, {"tray destroy", "window destroy", "exit"}},
    };
    make();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One menu serves all rows, so both values have to be read at the time of the request and
        // not kept from construction.
        window->preventClose = row.preventClose;
        tray->available = row.trayAvailable;
        events.clear();
        Q_EMIT window->closeRequested();
        // Compared without waiting: the whole response runs within the signal.
        EXPECT_EQ(events, row.expected);
    }
}

TEST_F(ContextMenuTest, PressesInTheWindowShowItOrOpenTheMenuAndPassOn)
{
    make();
    app->resize(400, 300);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    QWidget* child = app->findChildren<QWidget*>().first();
    // Removes the tray icon event that construction recorded.
    events.clear();
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(events, QStringList({"skipTaskbar off", "show", "focus"})) << "seen once, though it passes on to the parents";

    // The right press lands on the child, yet the menu opens. The child does not have to handle
    // the press itself.
    QTest::mousePress(child, Qt::RightButton, {}, QPoint(30, 40));
    ASSERT_NE(app->contextMenu(), nullptr);
    EXPECT_LE(app->contextMenu()->maximumWidth(), ContextMenuApp::kContextMenuMaxWidth);
    // QMenu holds separators as actions too, so all thirteen entries are counted.
    EXPECT_EQ(app->contextMenu()->actions().size(), 13);
    // An open popup takes the mouse and keyboard, so it is closed before the test ends.
    app->contextMenu()->hide();
}

TEST_F(ContextMenuTest, TheSeparatorsStandOutFromTheMenuInBothThemes)
{
    // The relative luminance used for WCAG contrast: each channel is made linear, then weighted,
    // green most. The ratio below is (lighter + 0.05) / (darker + 0.05), which gives 1 for equal
    // colours and 1.05 / 0.05 = 21 for white on black.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme ? "light" : "dark");
        useTheme(theme);
        std::unique_ptr<QMenu> menu(buildMenu({MenuEntry{.label = "One", .action = [] {}}, MenuEntry::separator(), MenuEntry{.label = "Two", .action = [] {}}}));
        ContextMenuApp::applyTheme(menu.get());
        // The menu has to be on screen before it is grabbed, so that its layout and the
        // separator's rectangle are final.
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        const QImage picture = menu->grab().toImage();
        const QRect rule = menu->actionGeometry(menu->actions().at(1));
        ASSERT_TRUE(rule.isValid());
        // Taken two pixels in from the left edge on the first entry's row, to get the plain menu
        // colour beside the text. Action rectangles are used directly as image positions, which
        // holds at a device pixel ratio of 1.
        const QColor background = picture.pixelColor(rule.left() + 2, menu->actionGeometry(menu->actions().at(0)).center().y() + 1);
        double best = 1;
        // The line can be thinner than the rectangle reserved for it, so every pixel row is tried
        // and the strongest contrast counts. Starting from 1 means a separator that cannot be seen
        // fails.
        for (int y = rule.top(); y <= rule.bottom(); ++y) {
            const QColor c = picture.pixelColor(rule.center().x(), y);
            const double a = luminance(c) + 0.05;
            const double b = luminance(background) + 0.05;
            best = std::max(best, std::max(a, b) / std::min(a, b));
        }
        EXPECT_GE(best, 1.8) << "the separator is seen against the menu";
        menu->hide();
    }
}

TEST_F(ContextMenuTest, ScreenshotsOfTheMenuInEachThemeAndLanguage)
{
    catalogue->current.servers = {menuServer("Germany"), menuServer("Netherlands"), menuServer("France")};
    // The selected server is also the best one and the status is connected, so the pictures show
    // the connected quick-connect label.
    catalogue->current.selectedServer = catalogue->current.bestServer = menuServer("Germany");
    connection->current = VpnStatus::connected;
    make();
    inEachThemeAndLanguage([&](const Look& look) {
        // The menu is built anew for each look, because its labels are fixed when the entries are
        // made and the theme is applied to the finished menu.
        std::unique_ptr<QMenu> menu(buildMenu(app->menuEntries(false)));
        ContextMenuApp::applyTheme(menu.get());
        menu->setMaximumWidth(ContextMenuApp::kContextMenuMaxWidth);
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        EXPECT_FALSE(saveScreenshot(*menu, QStringLiteral("context_menu_%1").arg(look.name())).isEmpty());
        menu->hide();
    });
}

class ExitRoutineTest : public ::testing::Test {
protected:
    // The test of the cap changes the shared timings, so they are put back for the tests that
    // follow.
    void TearDown() override { Timings::reset(); }
    LogCapture log;
    ManualClock clock; // the cap
    QStringList events;
    std::shared_ptr<FakeCleanup> cleanup = std::make_shared<FakeCleanup>();
    // Declared last because it is given the log and the clock, and its lambdas use the events and
    // the clean-up. Members are built in order of declaration and destroyed in reverse, so all of
    // these outlive it. The clean-up is handed over by a function, which also connects it to the
    // event list. The exit is a callback that records the status instead of ending the process.
    ExitRoutine routine{log.log, clock, [this] {
                            cleanup->events = &events;
                            return cleanup;
                        },
                        [this](int status) { events << QStringLiteral("exit %1").arg(status); }};
};

TEST_F(ExitRoutineTest, LiftsTheBlockStopsTheCoreThenExitsWithZeroOnce)
{
    routine.start();
    // A second request during or after the first must neither repeat the clean-up nor exit again.
    routine.start();
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("exit 0")); }));
    // Gives a second exit still waiting in the event queue the chance to show up before the list
    // is compared.
    runQueuedWork();
    EXPECT_EQ(events, QStringList({"liftTrafficBlock", "stopCore", "exit 0"}));
}

TEST_F(ExitRoutineTest, AFailedStepIsLoggedAndAHangingOneEndsAtTheCap)
{
    timings().exitCleanupCap = std::chrono::milliseconds(50);
    // Lifting the block throws, yet stopCore must still be called: one failed step does not cancel
    // the next.
    cleanup->failLift = true;
    cleanup->hangStop = true;
    routine.start();
    // Time is moved only once the hanging step has been reached, so the clean-up is stuck when the
    // cap runs out.
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("stopCore")); }));
    runQueuedWork();
    // At 49 of the 50 milliseconds nothing has happened yet. The next one reaches the cap and the
    // exit follows at once, still with status 0.
    clock.advanceMs(49);
    EXPECT_EQ(events, QStringList({"liftTrafficBlock", "stopCore"}));
    clock.advanceMs(1);
    EXPECT_EQ(events, QStringList({"liftTrafficBlock", "stopCore", "exit 0"}));
    EXPECT_TRUE(log.contains(QStringLiteral("exit_routine liftTrafficBlock error: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("exit_routine start error: the clean-up did not end in time")));
    Q_EMIT cleanup->release(); // the late end of the clean-up exits no second time
    runQueuedWork();
    EXPECT_EQ(events.count(QStringLiteral("exit 0")), 1);
}

TEST_F(ExitRoutineTest, NothingToCleanUpExitsAtOnce)
{
    // With no block and no core neither step is called, so the exit is the only event.
    cleanup->blocked = false;
    cleanup->core = false;
    routine.start();
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList({"exit 0"}));
}

} // namespace

#include "context_menu_test.moc"
