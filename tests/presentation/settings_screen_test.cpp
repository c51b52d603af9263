// The settings screen on the real holders: which items show for which subscription, the ad-block
// forms and the order of their actions, one flip per click on every switch tile, the unread
// badge, the language and theme panes; and pictures of the screen with its panes.

#include "each_theme_and_language.h"
#include "settings_speedtest_test.h"
#include "test_config.h"
#include "core/utils/platform/open_popup.h"

#include "core/config/focus/focus_service.h"
#include "foundation/router/focus_return.h"
#include "core/config/texts/app_localizations.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/platform/autostart_service.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/language_repository.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/dns/dns_screen.h"
#include "presentation/screens/settings/settings_items.h"
#include "presentation/screens/settings/settings_screen.h"

#include "fake_resolver.h"
#include "layout_check.h"
#include "painted_text.h"
#include "screenshot.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Served by the fake backend for /app/get-dns. It fills both lists, so the DNS holder has
// addresses for the default and for the ad-free choice without a network.
const QByteArray kDnsListAnswer = R"({"default":["10.0.0.1","10.0.0.2"],"ad_free":["10.0.1.1"]})";

// Starts at the parent, so passing a scroll area gives the next one around it; the keyboard test
// climbs nested areas that way. The check on the content widget skips an area that holds `w`
// outside its scrolled content, such as among its scroll bars. Gives null when nothing around `w`
// scrolls.
QScrollArea* scrollAreaAround(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    return nullptr;
}

// Collects the descendants of type W that would show if `root` were shown. Visibility is measured
// against `root`, not the desktop, so tests can ask about panes they never show. The root itself
// is not part of the result, and hidden branches drop out.
template <typename W>
QList<W*> all(QWidget* root)
{
    QList<W*> out;
    for (QWidget* child : root->findChildren<QWidget*>()) // the kit's widgets have no meta-object of their own
        if (auto* w = dynamic_cast<W*>(child); w && w->isVisibleTo(root))
            out << w;
    return out;
}

// The router as the popup host, noting each pop in `events`.
struct RecordingPopupHost : PopupHost {
    // Keeps references to both arguments, so the inner host and the list have to outlive this
    // object.
    RecordingPopupHost(PopupHost& inner, QStringList& events) : inner(inner), events(events) {}
    QCoro::Task<QVariant> open(PopupRequest request) override { co_return co_await inner.open(std::move(request)); }
    bool pop(const QVariant& result) override
    {
        // Noted before the call is passed on, so the entry stands ahead of whatever the inner pop
        // sets off.
        events << QStringLiteral("pop");
        return inner.pop(result);
    }
    PopupHost& inner;
    QStringList& events;
};

// The fixture puts real cubits over the test's preferences, program folder and fake backend into
// `holders`, and the tests drive them through the widgets. Tests that need the whole page use the
// derived SettingsScreenPictures; the others build single items from `items()`.
class SettingsScreenTest : public SettingsFixture {
protected:
    // The holders are replaced and the panes registered before the base SetUp runs, so anything
    // built there finds these cubits and not others. The DNS values are loaded after it, once the
    // fake answer is in place. Keep this order when adding a holder.
    void SetUp() override
    {
        killSwitch = makeCubit<KillSwitchCubit>(std::make_shared<KillSwitchStorage>(prefs));
        holders.replace<KillSwitchCubit>(killSwitch);
        dns = makeCubit<DnsCubit>(log.log, std::make_shared<DnsStorage>(prefs),
                                  std::make_shared<DnsRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), dnsTable()),
                                  std::make_shared<FakeResolver>(QMap<QString, QString>{}));
        holders.replace<DnsCubit>(dns);
        // The autostart entry is written under the fixture's program folder, so flipping the
        // switch in a test leaves the desktop session's own autostart folder alone.
        autostart = makeCubit<AutostartCubit>(log.log, std::make_shared<XdgAutostart>(f.programFile(QStringLiteral("autostart")), QStringLiteral("zanto.desktop"),
                                                                                       QStringLiteral("Zanto VPN"), f.programFile(QStringLiteral("zanto"))));
        holders.replace<AutostartCubit>(autostart);
        // The locale callback is fixed to English, so the starting language does not depend on the
        // machine. The tests that switch to Russian and back count on that start.
        language = makeCubit<LanguageCubit>(log.log, std::make_shared<LanguageRepository>(std::make_shared<LanguageStorage>(prefs)),
                                            [] { return QLocale(QStringLiteral("en")); });
        holders.replace<LanguageCubit>(language);
        theme = makeCubit<ThemeCubit>(log.log, std::make_shared<ThemeStorage>(prefs));
        holders.replace<ThemeCubit>(theme);
        registerSettingsPanes();
        SettingsFixture::SetUp();
        // Has to be registered before the initDnsValue call that follows, which is run to its end
        // here, so each test starts with the DNS state loaded.
        backend.on("GET", "/app/get-dns", FakeAnswer::json(kDnsListAnswer));
        runTask(dns->initDnsValue(true));
        // The route is static and outlives the test object, while the lambda holds `this`;
        // TearDown takes it out again. It opens no page and just notes the call in `events`.
        SubscriptionNavigation::setRoute([this](std::optional<SubscriptionPlanModel>) -> QCoro::Task<> {
            events << QStringLiteral("goToSubscription");
            co_return;
        });
    }
    void TearDown() override
    {
        // Cleared first, since the lambda set in SetUp points into this fixture and must not be
        // reachable once the fixture is gone.
        SubscriptionNavigation::setRoute(nullptr);
        SettingsFixture::TearDown();
        // The registry is static as well. Emptying it keeps the panes registered by one test, the
        // DNS pane among them, from being found by the next.
        SidePaneRegistry::clear();
    }
    std::shared_ptr<DnsCustomServersDatabase> dnsTable()
    {
        // The table is created before the database object is handed out, so the repository can
        // query it at once.
        auto t = std::make_shared<DnsCustomServersDatabase>(log.log, f.program());
        runTask(t->createDnsServersTable());
        return t;
    }
    // active / exceeded / plan callback ("demo", "free", else paid).
    void setSubscription(bool active, bool exceeded, bool paid)
    {
        // Starts from a copy of the current state, so fields not named here keep their values. The
        // traffic info is the exception: it is built anew, and everything in it but the limit flag
        // falls back to its default.
        SubscriptionInfoState s = subscriptionCubit->state();
        s.isStatusActive = active;
        s.isFreePlan = !paid;
        s.isDemo = false;
        TrafficInfoModel traffic;
        traffic.isLimitExceeded = exceeded;
        s.trafficInfo = traffic;
        subscriptionCubit->emit(s);
        // Lets the queued rebuilds run, so a caller can look at an item's form straight after this
        // returns.
        runQueuedWork();
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Hands out raw pointers into the fixture's holders. The items made from them must be
    // destroyed before the fixture is torn down; the tests do so by keeping them on the stack or
    // under a widget that is.
    SettingsHolders items() const override
    {
        return {.panes = *panes, .subscription = subscriptionCubit.get(), .speedtest = speedtest.get(), .dns = dns.get()};
    }

    std::shared_ptr<KillSwitchCubit> killSwitch;
    std::shared_ptr<DnsCubit> dns;
    std::shared_ptr<AutostartCubit> autostart;
    std::shared_ptr<LanguageCubit> language;
    std::shared_ptr<ThemeCubit> theme;
    // What happened, in order: the subscription route, and in the ad-block test also the popup's
    // pop and the pane's reset. Tests compare the whole list, so an extra or misplaced step fails
    // as well.
    QStringList events;
};

TEST_F(SettingsScreenTest, ItemsFollowTheSubscription)
{
    // Gives the check tile a test configuration to offer. Without one, a missing tile could not be
    // told from a tile held back by the subscription.
    makeSpeedtest({ConfigModel{.testName = QStringLiteral("a")}});
    struct Row {
        const char* name;
        bool active, exceeded, paid;
        bool checkTile, speedtest, adsSwitch;
    };
    // In these rows the check tile and the speed test go away just for an inactive subscription
    // with its limit exceeded: "blocked" loses both, while "inactive, not exceeded" and "active
    // but exceeded" keep both. The ad-block switch goes with the paid plan, so "active free" gets
    // the button form.
    for (const Row& r : {Row{"active paid", true, false, true, true, true, true}, Row{"active free", true, false, false, true, true, false},
                         Row{"blocked", false, true, false, false, false, false}, Row{"inactive, not exceeded", false, false, false, true, true, false},
                         Row{"active but exceeded", true, true, true, true, true, true}}) {
        SCOPED_TRACE(r.name);
        setSubscription(r.active, r.exceeded, r.paid);
        ConfigCheckButton check(items(), popupHost, Navigator(NavigatorKey::root()));
        QWidget pane; // the item shows with the pane that holds it
        // Declared after its parent `pane`, so it is destroyed first and the parent does not
        // delete a stack object. The parent also matters to isHidden(): a child counts as hidden
        // when it was hidden explicitly, while a top-level widget that was never shown counts as
        // hidden anyway.
        SpeedtestButton speed(*panes, subscriptionCubit.get(), &pane);
        AdsBlockButton ads(items());
        EXPECT_EQ(check.form() == ConfigCheckButton::Form::check, r.checkTile);
        EXPECT_EQ(!speed.isHidden(), r.speedtest);
        EXPECT_EQ(ads.isSwitch(), r.adsSwitch);
    }
}

TEST_F(SettingsScreenTest, AdBlockSwitchFlipsThenResetsAndOpenLeadsToTheSubscription)
{
    setSubscription(true, false, true);
    // Starts on another pane, so that the reset after the click is a real change of the pane and
    // reaches the listener.
    setSettingsPane(*panes, PaneKind::faqScreen);
    std::optional<bool> adBlockAtReset;
    // Takes the ad-block value at the very moment the pane returns to rest. Reading it after the
    // click has finished would show the final value and say nothing about the order of the two
    // actions.
    listen(panes.get(), view.get(), [&](const AdaptiveScreenState& s) {
        if (s.settingsScreenWidget && s.settingsScreenWidget->kind == PaneKind::desktopAdditionalWidget)
            adBlockAtReset = dns->state().isAdsBlockEnabled;
    });
    AdsBlockButton ads(items());
    ads.show();
    click(dynamic_cast<ListTileSwitch*>(ads.content()));
    ASSERT_TRUE(waitUntil([&] { return adBlockAtReset.has_value(); }));
    EXPECT_EQ(adBlockAtReset, true) << "flipped before the pane was reset";

    // The same item goes from switch to button as the plan changes to free, so this also checks
    // that a living item rebuilds itself and not just that a new one starts in the right form.
    setSubscription(true, false, false);
    ASSERT_FALSE(ads.isSwitch());
    ListTileButton* tile = nullptr; // the shown one, inside its selection mark (earlier forms go later)
    for (ListTileButton* b : ads.findChildren<ListTileButton*>())
        if (b->isVisibleTo(&ads))
            tile = b;
    ASSERT_TRUE(tile);
    click(tile);
    EXPECT_EQ(pane(), SettingsPaneKind::unlockAdsBlockPopup);

    // "Subscription": the top popup closed if there is one, the subscription page, the pane reset.
    RecordingPopupHost host(*router, events);
    listen(panes.get(), view.get(), [&](const AdaptiveScreenState& s) {
        if (s.settingsScreenWidget && s.settingsScreenWidget->kind == PaneKind::desktopAdditionalWidget)
            events << QStringLiteral("pane reset");
    });
    // The popup wants a shared pointer, but `host` lives on this stack, so the deleter does
    // nothing. `host` is declared earlier and therefore outlives `unlock`.
    UnlockAdsBlockPopup unlock(*panes, std::shared_ptr<PopupHost>(&host, [](PopupHost*) {}), [this](std::optional<SubscriptionPlanModel>) -> QCoro::Task<> {
        events << QStringLiteral("goToSubscription");
        co_return;
    });
    const QList<ButtonMain*> buttons = all<ButtonMain>(&unlock);
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last()->shownText(), QStringLiteral("SUBSCRIPTION"));
    // Drops what the steps above may have noted, so the list holds just what this click causes.
    events.clear();
    buttons.last()->click();
    // Waits for the step expected last. Once it is in the list, the comparison below sees the
    // whole sequence, including a pop or a route call that came too late or twice.
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("pane reset")); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("pop"), QStringLiteral("goToSubscription"), QStringLiteral("pane reset")}));
    EXPECT_EQ(pane(), PaneKind::desktopAdditionalWidget);
}

TEST_F(SettingsScreenTest, OneClickGivesExactlyOneFlipOnEverySwitchTile)
{
    setSubscription(true, false, true);
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    // These items are allocated with new because the layout hands them to `frame`, which deletes
    // them. The references stay valid until `frame` goes out of scope at the end of the test.
    auto& kill = *new KillSwitchToggle(killSwitch.get());
    auto& ads = *new AdsBlockButton(items());
    auto& start = *new DesktopAutostartSwitch(autostart.get());
    layout->addWidget(&kill);
    layout->addWidget(&ads);
    layout->addWidget(&start);
    frame.resize(500, 400);
    frame.show();
    runQueuedWork();
    struct Tile {
        const char* name;
        RebuildingItem* item;
        std::function<bool()> value;
    };
    // The values are read from the holders and not from the tiles, so a switch that merely redraws
    // itself without changing the setting does not pass.
    for (const Tile& t : {Tile{"kill switch", &kill, [&] { return killSwitch->state(); }},
                          Tile{"ad block", &ads, [&] { return dns->state().isAdsBlockEnabled; }},
                          Tile{"autostart", &start, [&] { return autostart->state(); }}}) {
        // Clicks the row first, then the switch control inside it. The control sits within a row
        // that is clickable too, so a click on it could count for both. After the two clicks each
        // setting is back at its starting value.
        for (const bool onTheSwitch : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (onTheSwitch ? " switch" : " row"));
            const bool before = t.value();
            // Fetched anew for each click: a change of state may replace the item's content, and a
            // pointer kept from the previous round could be dangling.
            auto* row = dynamic_cast<ListTileSwitch*>(t.item->content());
            ASSERT_TRUE(row);
            click(onTheSwitch ? static_cast<QWidget*>(row->switchControl()) : row);
            // Catches a double flip in two ways. If both flips land before the value is looked at,
            // it never differs and the wait fails; if the second one is still queued,
            // runQueuedWork lets it through and the check after it sees the old value again.
            ASSERT_TRUE(waitUntil([&] { return t.value() != before; }));
            runQueuedWork();
            EXPECT_EQ(t.value(), !before) << "one flip, not two";
        }
    }
}

TEST_F(SettingsScreenTest, TheBadgeShowsACountOfOneOrMore)
{
    // A count of 0 gives an empty text and a size of 0 by 0, so the badge takes no room in its
    // row. A count of 12 gives "12" on a 24 by 24 disc.
    for (const auto& [count, text, side] : {std::tuple{0, "", 0}, std::tuple{12, "12", 24}}) {
        UnreadMessagedBadge badge(false, false);
        badge.setCount(count);
        EXPECT_EQ(badge.shownText(), QString::fromLatin1(text));
        EXPECT_EQ(badge.size(), QSize(side, side));
    }
    UnreadMessagedBadge small(true, true);
    small.setCount(3);
    EXPECT_EQ(small.size(), QSize(16, 16));
}

// The support row's badge: its digits read against its disc in both themes (4.5:1, as small text).
TEST_F(SettingsScreenTest, TheSupportBadgesDigitsStandOutFromItsDisc)
{
    inEachThemeAndLanguage([&](const Look&) {
        UnreadMessagedBadge badge(false, false);
        badge.setCount(3);
        const QImage picture = badge.grab().toImage();
        // Samples the disc near its upper edge, in the middle of the width, where the digit does
        // not reach. The row is scaled by the picture's height because a grab is in device pixels:
        // a 24-pixel picture is read at y = 2, a 48-pixel one at y = 4.
        const QColor disc = picture.pixelColor(picture.width() / 2, 2 * picture.height() / 24);
        const QList<PaintedText> texts = paintedTexts(badge);
        // Exactly one painted text is required, so the colour compared below is surely the
        // digit's.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0].text, "3");
        EXPECT_GE(contrastRatio(texts[0].color, disc), 4.5) << texts[0].color.name().toStdString() << " on " << disc.name().toStdString();
    });
}

TEST_F(SettingsScreenTest, LanguageAndThemeEntriesHighlightTheCurrentOneAndSwitch)
{
    ChooseLanguageSection languages(*panes, language.get());
    QList<ButtonMain*> entries = all<ButtonMain>(&languages);
    ASSERT_EQ(entries.size(), 2);
    // The language entries carry ids starting with settings_choose_theme_item_, the theme entries
    // ids starting with settings_choose_language_item_. The focus steps in the keyboard tests
    // below use the same ids, so a change to either has to be made in all these places.
    EXPECT_EQ(entries[0]->focusable()->focusNodeId(), QStringLiteral("settings_choose_theme_item_0"));
    entries[1]->click();
    ASSERT_TRUE(waitUntil([&] { return language->state().languageCode() == QStringLiteral("ru"); }));

    ThemeSelectionPopup themes(*panes, theme.get());
    entries = all<ButtonMain>(&themes);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->focusable()->focusNodeId(), QStringLiteral("settings_choose_language_item_1"));
    entries[1]->click();
    ASSERT_TRUE(waitUntil([&] { return theme->state().index == 1; }));
    // Collected again, because the pane may have made new buttons for the new theme. The expected
    // fill is also worked out from the theme now in use, so a button still drawn in the old
    // theme's colours fails.
    entries = all<ButtonMain>(&themes);
    EXPECT_EQ(entries[1]->colors().fill, buttonColors(ButtonStyleType::color, false, CurrentTheme::data()).fill);
}

TEST_F(SettingsScreenTest, LanguageEntriesShowTheirFlagsInTheirOwnColours)
{
    for (int themeIndex : {0, 1}) {
        SCOPED_TRACE(themeIndex);
        CurrentTheme::set(ThemeApp::items().at(themeIndex));
        ChooseLanguageSection languages(*panes, language.get());
        languages.show();
        const QList<ButtonMain*> entries = all<ButtonMain>(&languages);
        ASSERT_EQ(entries.size(), 2);
        for (ButtonMain* entry : entries) {
            const QList<SvgIconApp*> flags = all<SvgIconApp>(entry);
            ASSERT_EQ(flags.size(), 1);
            const QImage picture = flags[0]->grab().toImage();
            // Counts the distinct colours among fully opaque pixels; half-transparent edge pixels
            // are left out, as they would add shades to a plain shape. An icon tinted in one
            // colour gives 1 and fails the minimum of 3.
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        colours.insert(picture.pixel(x, y));
            EXPECT_GE(colours.size(), 3) << "a flag, not a square of one colour";
        }
    }
    // The current theme is shared by the whole test program, so it is put back to the first one
    // for the tests that follow.
    CurrentTheme::set(ThemeApp::items().at(0));
}

TEST_F(SettingsScreenTest, TheSelectedMarkStandsOutFromTheScreenInBothThemes)
{
    // The DNS pane is registered apart from the panes of SetUp, so each test that shows it makes
    // this call first.
    registerDnsPane();
    setSubscription(true, false, true);
    for (int themeIndex : {0, 1}) {
        SCOPED_TRACE(themeIndex);
        CurrentTheme::set(ThemeApp::items().at(themeIndex));
        QWidget screen;
        // The plain test widget gets the theme's own background, so the pixels around and behind
        // the tile are the colour that backgroundShare looks for.
        screen.setAutoFillBackground(true);
        screen.setPalette(ThemeApp::palette(CurrentTheme::data()));
        auto* tile = new DnsServerButton(items());
        (new QVBoxLayout(&screen))->addWidget(tile);
        screen.resize(400, 80);
        screen.show();
        // The share of the item's pixels in the screen's background colour.
        const auto backgroundShare = [&] {
            // The content is asked for at each call, since selecting the item may rebuild it.
            // Grabbing `screen` and not the item brings in the background that shows through the
            // item's transparent parts.
            QWidget* item = tile->content();
            const QImage image = screen.grab(QRect(item->mapTo(&screen, QPoint()), item->size())).toImage();
            const QRgb background = CurrentTheme::data().scaffoldBackgroundColor.rgb();
            int same = 0;
            // Counts exact matches. An unselected tile is mostly bare background, so its share is
            // above one half; the selection mark has to cover enough of it to bring the share
            // below one half.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    same += image.pixel(x, y) == background;
            return double(same) / (image.width() * image.height());
        };
        // The first theme's round leaves the DNS pane open, so without this reset the second round
        // would begin with the tile already selected.
        resetSettingsPane(*panes);
        runQueuedWork();
        EXPECT_GT(backgroundShare(), 0.5);
        setSettingsPane(*panes, SettingsPaneKind::dnsScreen);
        runQueuedWork();
        ASSERT_TRUE(dynamic_cast<SettingsItemFrame*>(tile->content())->isSelected());
        EXPECT_LT(backgroundShare(), 0.5);
    }
    resetSettingsPane(*panes);
    CurrentTheme::set(ThemeApp::items().at(0));
}

// Up and Down follow the column on the screen: kill switch, best-configuration tile, DNS, ad
// block, language, theme; then the speed test and the FAQ of the pane at rest.
TEST(SettingsFocusRules, NeighboursFollowTheScreenTheSubscriptionTheCheckTileAndTheAdBlock)
{
    using D = DPadDirection;
    // The first group holds the inputs of the rule, the second the expected ids of the neighbours
    // that depend on them. Neighbours that are the same in each row are written straight into the
    // checks below.
    struct Row {
        const char* name;
        bool usable, paid, tests, defaultConfig, adsBlock;
        QString pane;
        const char *configDown, *dnsUp, *adsUp, *adsRight, *themeDown, *faqUp;
    };
    const QString unlock = SettingsPaneKind::unlockAdsBlockPopup;
    // Two rules meet here. While ad blocking is on, the DNS row is stepped over: the config tile's
    // Down goes to settings_ads_block and the ad block's Up to what lies above DNS. The tile
    // itself counts just when the subscription is usable and test configurations exist. In the
    // fourth row both apply, so Up from the ad block lands on settings_kill_switch.
    const Row rows[] = {
        {"usable, restore tile", true, true, true, false, false, {}, "settings_dns", "settings_config_restore_default", "settings_dns",
         "settings_ads_block", "settings_speedtest", "settings_speedtest"},
        {"usable, check tile", true, true, true, true, false, {}, "settings_dns", "settings_config_check", "settings_dns", "settings_ads_block",
         "settings_speedtest", "settings_speedtest"},
        {"check tile, ad block on", true, true, true, true, true, {}, "settings_ads_block", "settings_config_check", "settings_config_check",
         "settings_ads_block", "settings_speedtest", "settings_speedtest"},
        {"no test configurations, ad block on", true, true, false, true, true, {}, "settings_ads_block", "settings_kill_switch",
         "settings_kill_switch", "settings_ads_block", "settings_speedtest", "settings_speedtest"},
        {"not usable, free plan on the unlock pane", false, false, true, true, false, unlock, "settings_dns", "settings_kill_switch",
         "settings_dns", "image_popup_main_button", "settings_faq", "settings_choose_theme"},
        {"paid plan on the unlock pane", true, true, false, true, false, unlock, "settings_dns", "settings_kill_switch", "settings_dns",
         "settings_ads_block", "settings_speedtest", "settings_speedtest"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rule takes a plain struct and gives back ids, so the test needs neither widgets nor
        // holders.
        SettingsFocusInputs in;
        in.subscription.usable = r.usable;
        in.subscription.paid = r.paid;
        in.hasTestConfigs = r.tests;
        in.isDefaultConfigUsed = r.defaultConfig;
        in.isAdsBlockEnabled = r.adsBlock;
        in.settingsPane = r.pane;
        const SettingsFocusNeighbours n = settingsFocusNeighbours(in);
        EXPECT_EQ(n.configTile.at(D::up), QLatin1String("settings_kill_switch"));
        EXPECT_EQ(n.configTile.at(D::down), QLatin1String(r.configDown));
        EXPECT_EQ(n.dns.at(D::up), QLatin1String(r.dnsUp));
        EXPECT_EQ(n.dns.at(D::down), QLatin1String("settings_ads_block"));
        EXPECT_EQ(n.adsBlock.at(D::up), QLatin1String(r.adsUp));
        EXPECT_EQ(n.adsBlock.at(D::down), QLatin1String("settings_choose_language"));
        // Right leads into the popup's main button in just one row: free plan with the unlock pane
        // open. Elsewhere the neighbour is the item's own id, which keeps the focus where it is; a
        // paid plan does so even with that pane open.
        EXPECT_EQ(n.adsBlock.at(D::right), QLatin1String(r.adsRight));
        EXPECT_EQ(n.language.at(D::up), QLatin1String("settings_ads_block"));
        EXPECT_EQ(n.theme.at(D::down), QLatin1String(r.themeDown));
        EXPECT_EQ(n.faq.at(D::up), QLatin1String(r.faqUp));
        EXPECT_EQ(n.faq.at(D::down), QLatin1String("settings_desktop_autostart_switch")) << "past the support chat row, which takes no focus";
    }
}

// Every item whose pane the settings pane can show is marked while it shows it, with a mark that
// stands out from the item's surroundings (the layout check's "fill"), in both themes.
TEST_F(SettingsScreenTest, EveryItemWithAPaneIsMarkedWhileItsPaneShows)
{
    registerDnsPane();
    setSubscription(true, false, false); // the ad-block item in its button form
    // `make` builds a new item for each theme, and the layout of that round's `screen` takes
    // ownership of it.
    struct Row {
        const char* name;
        std::function<RebuildingItem*()> make;
        QString pane;
    };
    const Row rows[] = {
        {"DNS", [this] { return new DnsServerButton(items()); }, SettingsPaneKind::dnsScreen},
        {"ad blocker", [this] { return new AdsBlockButton(items()); }, SettingsPaneKind::unlockAdsBlockPopup},
        {"24/7 support", [this] { return new SupportButton(*panes, nullptr); }, SettingsPaneKind::supportChatScreen},
    };
    for (int themeIndex : {0, 1})
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (themeIndex ? " light" : " dark"));
            CurrentTheme::set(ThemeApp::items().at(themeIndex));
            QWidget screen;
            screen.setAutoFillBackground(true);
            screen.setPalette(ThemeApp::palette(CurrentTheme::data()));
            RebuildingItem* item = r.make();
            (new QVBoxLayout(&screen))->addWidget(item);
            screen.resize(400, 100);
            screen.show();
            // The previous round left its own pane open. Going back to rest first means the item
            // is seen unmarked and then marked within the same round.
            resetSettingsPane(*panes);
            runQueuedWork();
            // A lookup and not a stored pointer: opening the pane may rebuild the item's content,
            // and the frame found before would be gone.
            const auto frame = [&] { return item->findChild<SettingsItemFrame*>(); };
            ASSERT_TRUE(frame());
            EXPECT_FALSE(frame()->isSelected());
            setSettingsPane(*panes, r.pane);
            runQueuedWork();
            ASSERT_TRUE(frame());
            EXPECT_TRUE(frame()->isSelected());
            // Counts the visible descendants that carry the layout check's fill property. With
            // none, layoutProblems would have no mark to measure and its empty list would prove
            // nothing.
            int marks = 0;
            for (QWidget* w : item->findChildren<QWidget*>())
                marks += w->isVisibleTo(&screen) && w->property(kLayoutCheckFill).toBool();
            EXPECT_EQ(marks, 1) << "one mark the layout check measures";
            // Gathered as text, so a failure names the problems and not just their number.
            QStringList problems;
            for (const LayoutProblem& p : layoutProblems(screen))
                problems << p.toString();
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        }
    resetSettingsPane(*panes);
    CurrentTheme::set(ThemeApp::items().at(0));
}

TEST_F(SettingsScreenTest, TheDnsTileReadsTheChoiceAndIsInertWhileAdBlockingIsOn)
{
    registerDnsPane();
    setSubscription(true, false, true);
    DnsServerButton tile(items());
    tile.show();
    ASSERT_TRUE(tile.button());
    EXPECT_TRUE(tile.button()->hasArrow());
    QTest::mouseClick(tile.button(), Qt::LeftButton);
    EXPECT_EQ(pane(), SettingsPaneKind::dnsScreen);
    EXPECT_TRUE(SidePaneRegistry::has(SettingsPaneKind::dnsScreen)) << "the DNS screen is the settings pane's view";
    EXPECT_TRUE(dynamic_cast<SettingsItemFrame*>(tile.content())->isSelected());

    // The click above opened the DNS pane. Closing it first is what makes the last check of this
    // test meaningful: the pane can then be at rest only if the click on the disabled tile opened
    // nothing.
    resetSettingsPane(*panes);
    runTask(dns->setAdsBlockValue());
    runQueuedWork();
    ASSERT_TRUE(dns->state().isAdsBlockEnabled);
    EXPECT_EQ(tile.button()->focusable()->focusNodeId(), QString()) << "no keyboard focus while disabled";
    EXPECT_FALSE(tile.button()->hasArrow());
    EXPECT_FALSE(tile.button()->isEnabled());
    for (TextApp* text : all<TextApp>(tile.button()))
        EXPECT_LT(text->resolvedStyle().color.alphaF(), 0.5) << "a disabled row's texts are faded: " << text->text().toStdString();
    // The title comes first, then the value. While ad blocking is on, the value reads "Ad Blocker"
    // in place of the chosen server.
    QStringList texts;
    for (TextApp* text : all<TextApp>(tile.button()))
        texts << text->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("DNS Server"), QStringLiteral("Ad Blocker")}));
    QTest::mouseClick(tile.button(), Qt::LeftButton);
    EXPECT_EQ(pane(), PaneKind::desktopAdditionalWidget);
}

// The same fixture with the whole SettingsScreen as its page. The keyboard tests run on it too,
// since they need the items, the panes and the scrolling column together.
class SettingsScreenPictures : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // Set before the inherited SetUp runs, so that the page factory is in place by the time
        // the fixture can use it.
        page = [] { return new SettingsScreen; };
        SettingsScreenTest::SetUp();
    }
};

TEST_F(SettingsScreenPictures, ScreenshotsOfTheScreenWithEachPane)
{
    setSubscription(true, false, false);
    // The page's holder, as it stays for the window, loads the test configurations.
    configTests = {testConfig(QStringLiteral("vless_reality_1")), testConfig(QStringLiteral("vless_reality_2"))};
    // Runs after `configTests` is filled, as this is the call that loads the configurations into
    // the holder.
    runTask(speedtest->init());
    registerDnsPane();
    const QStringList kinds = {PaneKind::desktopAdditionalWidget, SettingsPaneKind::unlockAdsBlockPopup, SettingsPaneKind::chooseLanguageSection,
                               SettingsPaneKind::themeSelectionPopup, SettingsPaneKind::speedtestFeedbackPopup, SettingsPaneKind::dnsScreen};
    inEachThemeAndLanguage([&](const Look& look) {
        // Through the holders, as the window switches: the panes mark the holders' choices.
        runTask(theme->selectTheme(ThemeApp::items().at(look.theme)));
        // The index is the position in the language pane: 0 is English, 1 is Russian.
        runTask(language->setLanguage(QLatin1String(look.language) == QLatin1String("ru") ? 1 : 0));
        for (const QString& kind : kinds) {
            SCOPED_TRACE(kind.toStdString());
            if (kind == PaneKind::desktopAdditionalWidget)
                resetSettingsPane(*panes);
            else
                setSettingsPane(*panes, kind);
            runQueuedWork();
            // The pane's highlighted entry is the one in use.
            QStringList highlighted;
            // Picks the buttons that have the highlight fill and an id with "_item_" in it. The id
            // keeps out other buttons drawn in the same style, such as a popup's main button; both
            // the language and the theme entries have it.
            for (ButtonMain* entry : all<ButtonMain>(view.get()))
                if (entry->colors().fill == buttonColors(ButtonStyleType::color, false, CurrentTheme::data()).fill && entry->focusable() &&
                    entry->focusable()->focusNodeId().contains(QStringLiteral("_item_")))
                    highlighted << entry->shownText();
            if (kind == SettingsPaneKind::chooseLanguageSection)
                EXPECT_EQ(highlighted, (QStringList{QLatin1String(look.language) == QLatin1String("ru") ? QStringLiteral("Русский") : QStringLiteral("English")}));
            if (kind == SettingsPaneKind::themeSelectionPopup)
                EXPECT_EQ(highlighted, (QStringList{AppLocalizations::of().theme_dark(), AppLocalizations::of().theme_light()}.mid(look.theme, 1)));
            dropFocusNoKeyGave();
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_screen_%1_%2").arg(kind, look.name())).isEmpty());
        }
    }, view.get());
    resetSettingsPane(*panes);
    CurrentTheme::set(ThemeApp::items().at(0));
}

// The best-configuration check and the speed-test panes in the settings page, in the window's
// size, in the states the holder is scripted into; the restore prompt as the check's dialog.
// The check's picture keeps one size through its states and the languages, the one its tallest
// state leaves in the box (that state fills it), with its buttons inside the box.
TEST_F(SettingsScreenPictures, ScreenshotsOfTheCheckAndSpeedTestPanes)
{
    QMap<QString, int> checkImages; // the check's picture height, by state and look
    // Starts at the full height as an upper bound and is lowered by each state of the check. One
    // state that leaves nothing is enough to bring it to 0.
    int checkRoomLeft = ConfigCheckPopup::kHeight; // the least room a state of the check leaves unused
    setSubscription(true, false, false);
    registerDnsPane();
    struct Shot {
        const char* name;
        QString pane; // empty: the restore prompt, a dialog over the page
        std::function<void(SpeedtestState&)> state;
    };
    // The common ground of the check shots: the default configuration and two tested ones, with
    // number 1 under check. A shot calls this first and then sets its own fields, so
    // "config_check_failed" can put the number back to 0.
    const auto configs = [](SpeedtestState& s) {
        s.testConfigList = {SpeedtestState::defaultConfig(), testConfig(QStringLiteral("vless_reality_1")), testConfig(QStringLiteral("vless_reality_2"))};
        s.checkedConfigNumber = 1;
    };
    const std::vector<Shot> shots = {
        {"config_check_running", SettingsPaneKind::configCheckPopup, [&](SpeedtestState& s) { configs(s); s.totalProgress = 42; }},
        {"config_check_paused", SettingsPaneKind::configCheckPopup, [&](SpeedtestState& s) { configs(s); s.totalProgress = 42; s.isCheckConfigPaused = true; }},
        {"config_check_complete", SettingsPaneKind::configCheckPopup, [&](SpeedtestState& s) { configs(s); s.totalProgress = 100; }},
        {"config_check_failed", SettingsPaneKind::configCheckPopup, [&](SpeedtestState& s) { configs(s); s.checkedConfigNumber = 0; s.isConfigCheckError = true; }},
        // Opened from the row of the configuration in use, a tested one.
        {"restore_default_config", {}, [&](SpeedtestState& s) { configs(s); s.bestConfig = testConfig(QStringLiteral("vless_reality_2")); }},
        {"speedtest_form_error", SettingsPaneKind::speedtestFeedbackPopup, [](SpeedtestState& s) { s.isAddressError = true; }},
        {"speedtest_result_fast", SettingsPaneKind::speedtestResultPopup, [](SpeedtestState& s) { s.downloadSpeed = 73.9; }},
        {"speedtest_result_slow", SettingsPaneKind::speedtestResultPopup, [](SpeedtestState& s) { s.downloadSpeed = 12.4; }},
    };
    // Taken before the loop, because the restore shot overwrites the holder's best configuration
    // and the later shots need the first one back.
    const std::optional<ConfigModel> firstBest = speedtest->state().bestConfig;
    inEachThemeAndLanguage([&](const Look& look) {
        runTask(theme->selectTheme(ThemeApp::items().at(look.theme)));
        runTask(language->setLanguage(QLatin1String(look.language) == QLatin1String("ru") ? 1 : 0));
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // The check pane's own start is refused while a stop winds down: the pictures show
            // the scripted states only. The state goes in before the pane reads it and again
            // after the pane's own start (the form resets the holder).
            setSpeedtest([&](SpeedtestState& s) {
                s.bestConfig = firstBest; // each shot in its own state, not with the restore shot's configuration
                shot.state(s);
                s.isCheckStopping = true;
            });
            if (shot.pane.isEmpty()) {
                resetSettingsPane(*panes);
                // The prompt stays open until it is popped further down, so its task is left
                // running. Waiting for it here would hold the test before the picture is taken.
                runDetached(openPopup(popupHost, new RestoreDefaultConfigPopup(*speedtest)));
            } else {
                setSettingsPane(*panes, shot.pane);
            }
            runQueuedWork();
            setSpeedtest([&](SpeedtestState& s) {
                shot.state(s);
                s.isCheckStopping = false;
            });
            runQueuedWork();
            // Makes sure the scripted state did not make the screen leave the pane, since the
            // picture would then show something else under this shot's name.
            if (!shot.pane.isEmpty())
                EXPECT_EQ(settingsPaneKind(*panes), shot.pane);
            EXPECT_EQ(view->size(), QSize(800, 652)) << "the window's size";
            dropFocusNoKeyGave();
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_%1_%2").arg(shot.name, look.name())).isEmpty());
            if (shot.pane == SettingsPaneKind::configCheckPopup) {
                ConfigCheckPopup* check = shown<ConfigCheckPopup>();
                ASSERT_NE(check, nullptr);
                EXPECT_EQ(check->height(), ConfigCheckPopup::kHeight);
                const ImagePopup* popup = check->popup();
                const QMargins margins = popup->layout()->contentsMargins();
                const QRect image = popup->imageSlot()->geometry();
                // The free space between the buttons and the bottom margin. QRect::bottom() is the
                // last row inside the rectangle, hence the extra 1: with a popup 400 high, a
                // margin of 20 and buttons on rows 340 to 379, it is 400 - 20 - 379 - 1 = 0. A
                // negative result means that the buttons reach into the margin.
                const int below = popup->height() - margins.bottom() - popup->buttonsRow()->geometry().bottom() - 1;
                EXPECT_GE(below, 0) << "the buttons are cut";
                // Keyed by state and look, so a failure can print which picture differs in height.
                checkImages[QStringLiteral("%1_%2").arg(shot.name, look.name())] = image.height();
                // The room a state leaves is what lies above the picture plus what lies below the
                // buttons. Both are counted, so it makes no difference whether the popup centres
                // its content or keeps it at the top.
                checkRoomLeft = qMin(checkRoomLeft, image.top() - margins.top() + below);
            }
            if (shot.pane.isEmpty())
                popupHost->pop();
            resetSettingsPane(*panes);
            runQueuedWork();
            // Wipes the scripted fields, so an error flag or a speed from one shot does not show
            // in the next.
            setSpeedtest([](SpeedtestState& s) { s = SpeedtestState{}; });
        }
    }, view.get());
    resetSettingsPane(*panes);
    CurrentTheme::set(ThemeApp::items().at(0));
    // Compares across all themes, languages and states at once: a single height means that the
    // picture neither jumps as the check moves on nor changes with longer texts.
    const QList<int> heights = checkImages.values();
    EXPECT_EQ(QSet<int>(heights.begin(), heights.end()).size(), 1) << "the picture changes its size: " << ::testing::PrintToString(checkImages.toStdMap());
    EXPECT_EQ(checkRoomLeft, 0) << "the picture is smaller than the tallest state leaves it";
}

using SettingsScreenKeyboard = SettingsScreenPictures;

// The arrows walk the settings items by their neighbours, as they stand on the screen. The check
// tile, built once the test configurations arrive after the screen is shown, comes where it stands
// on the screen; each stop opens only its own pane; Down from the theme item brings the pane at
// rest back and goes on to its speed test; Right and Left lead into the theme list and back. Tab
// takes the column, then the pane the theme item opened, then the support section at rest.
TEST_F(SettingsScreenKeyboard, TheArrowsAndTabWalkTheItemsAsTheyStandOnTheScreen)
{
    setSubscription(true, false, true);
    registerDnsPane();
    runQueuedWork();
    // The first configuration is also the best one, which makes the tile the check tile,
    // settings_config_check, and not the one that restores the default.
    setSpeedtest([](SpeedtestState& s) {
        s.testConfigList = {ConfigModel{.testName = QStringLiteral("default")}, ConfigModel{.testName = QStringLiteral("a")}};
        s.bestConfig = s.testConfigList.first();
    });
    // Both ids have to be registered before the first key, as the walk starts on the kill switch
    // and its first step goes to the check tile.
    ASSERT_TRUE(waitUntil([] {
        return FocusService::isRegistered(QStringLiteral("settings_kill_switch")) && FocusService::isRegistered(QStringLiteral("settings_config_check"));
    }));
    // The id is held by a Focusable that is a direct child of the focused widget. A widget without
    // one reads "(none)", so a lost focus shows up in the failure text.
    const auto focusedId = [] {
        QWidget* w = QApplication::focusWidget();
        const Focusable* f = w ? w->findChild<Focusable*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        return f ? f->focusNodeId() : QStringLiteral("(none)");
    };
    // Qt gives keyboard focus to widgets in the active window, so the steps below would find no
    // focus widget without this.
    view->window()->activateWindow();
    QApplication::setActiveWindow(view->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    FocusService::requestFocus(QStringLiteral("settings_kill_switch"));
    ASSERT_EQ(focusedId().toStdString(), "settings_kill_switch");

    const QString rest = PaneKind::desktopAdditionalWidget;
    const QString theme = SettingsPaneKind::themeSelectionPopup;
    const QString language = SettingsPaneKind::chooseLanguageSection;
    const QString dnsPane = SettingsPaneKind::dnsScreen;
    struct Step {
        Qt::Key key;
        const char* focused;
        QString pane;
    };
    // Each step starts from where the one before ended, so a step put in or taken out shifts all
    // that follow. `pane` is what has to be open after the key: an item with a pane opens it on
    // focus, and the others bring back the pane at rest. The run of Up ends on the kill switch,
    // which is where the run of Tab begins.
    const Step steps[] = {
        {Qt::Key_Down, "settings_config_check", rest},
        {Qt::Key_Down, "settings_dns", dnsPane},
        {Qt::Key_Down, "settings_ads_block", rest},
        {Qt::Key_Down, "settings_choose_language", language},
        {Qt::Key_Down, "settings_choose_theme", theme},
        {Qt::Key_Right, "settings_choose_language_item_0", theme},
        {Qt::Key_Down, "settings_choose_language_item_1", theme},
        {Qt::Key_Left, "settings_choose_theme", theme},
        {Qt::Key_Down, "settings_speedtest", rest},
        {Qt::Key_Down, "settings_faq", rest},
        {Qt::Key_Down, "settings_desktop_autostart_switch", rest},
        {Qt::Key_Up, "settings_faq", rest},
        {Qt::Key_Up, "settings_speedtest", rest},
        {Qt::Key_Up, "settings_choose_theme", theme},
        {Qt::Key_Up, "settings_choose_language", language},
        {Qt::Key_Up, "settings_ads_block", rest},
        {Qt::Key_Up, "settings_dns", dnsPane},
        {Qt::Key_Up, "settings_config_check", rest},
        {Qt::Key_Up, "settings_kill_switch", rest},
        {Qt::Key_Tab, "settings_config_check", rest},
        {Qt::Key_Tab, "settings_dns", dnsPane},
        {Qt::Key_Tab, "settings_ads_block", rest},
        {Qt::Key_Tab, "settings_choose_language", language},
        {Qt::Key_Tab, "settings_choose_theme", theme},
        {Qt::Key_Tab, "(close)", theme},
        {Qt::Key_Tab, "settings_choose_language_item_0", theme},
        {Qt::Key_Tab, "settings_choose_language_item_1", theme},
        {Qt::Key_Tab, "settings_crashreport", rest},
        {Qt::Key_Tab, "settings_speedtest", rest},
        {Qt::Key_Tab, "settings_faq", rest},
        {Qt::Key_Tab, "settings_desktop_autostart_switch", rest},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(QStringLiteral("step %1 to %2").arg(++n).arg(QLatin1String(step.focused)).toStdString());
        ASSERT_TRUE(QApplication::focusWidget());
        // Sent to the widget that has the focus at this moment, as a real key press would be; the
        // receiver changes with each step.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A stop in a pane just built takes the focus once the pane is shown.
        const bool anyStop = QLatin1String(step.focused) == QLatin1String("(close)");
        // The result is not looked at: after two seconds without a match the comparison below
        // fails and names the item that has the focus instead. The "(close)" stop is exempt from
        // both, so for it just the pane and the window are checked.
        waitUntil([&] { return anyStop || focusedId() == QLatin1String(step.focused); }, 2000);
        runQueuedWork();
        if (!anyStop)
            EXPECT_EQ(focusedId().toStdString(), step.focused);
        // A pane that opened as a separate window would take the activation away from the page and
        // leave the next key going elsewhere.
        EXPECT_EQ(QApplication::activeWindow(), view->window()) << "no pane opens a window of its own";
        EXPECT_EQ(pane().toStdString(), step.pane.toStdString());
        // The focused item shows whole, the column scrolled to it where needed.
        if (QWidget* w = QApplication::focusWidget())
            for (auto* area = scrollAreaAround(w); area; area = scrollAreaAround(area))
                EXPECT_TRUE(area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size())));
    }
}

// A change of language or theme made from its pane keeps the focus on the entry pressed (made
// anew in the new language or redrawn in the new theme) and the column where it was scrolled.
TEST_F(SettingsScreenKeyboard, ALanguageOrThemeChangeKeepsTheFocusAndTheScroll)
{
    setSubscription(true, false, true);
    view->resize(800, 420); // the column scrolls
    view->window()->activateWindow();
    QApplication::setActiveWindow(view->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    ASSERT_TRUE(waitUntil([] { return FocusService::isRegistered(QStringLiteral("settings_choose_theme")); }));
    QScrollArea* column = nullptr;
    // The page can hold several scroll areas, the panes' own among them. The column is the visible
    // one whose content includes the kill switch.
    for (auto* area : view->findChildren<QScrollArea*>())
        if (area->isVisible() && area->widget() && area->widget()->isAncestorOf(FocusService::node(QStringLiteral("settings_kill_switch"))->node))
            column = area;
    ASSERT_TRUE(column);
    const auto focusedId = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->property(kFocusIdProperty).toString() : QString();
    };

    // `item` is focused to open the pane, `entry` is the button pressed in it, and `switched`
    // tells from the holder when the change has gone through.
    struct Case {
        const char* name;
        const char* item; // opens the pane by its focus
        const char* entry;
        std::function<bool()> switched;
    };
    // The order matters. The fixture starts in English, so Russian comes first and English second,
    // and both presses are real changes; the theme likewise goes from the first to the second.
    const std::vector<Case> cases = {
        {"Русский", "settings_choose_language", "settings_choose_theme_item_1", [&] { return language->state().languageCode() == "ru"; }},
        {"English", "settings_choose_language", "settings_choose_theme_item_0", [&] { return language->state().languageCode() == "en"; }},
        {"Light", "settings_choose_theme", "settings_choose_language_item_1", [&] { return theme->state().index == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusService::requestFocus(QLatin1String(c.item));
        // The pane is built after its item gets the focus, so the entry may not be registered yet,
        // or registered and not yet visible. The focus request further down needs it ready.
        ASSERT_TRUE(waitUntil([&] { return FocusService::node(QLatin1String(c.entry)) && FocusService::node(QLatin1String(c.entry))->node->isVisible(); }));
        // Done after the item got the focus, because focusing may scroll the column by itself. The
        // value must be above 0: at 0, a column thrown back to the top would look the same as one
        // that kept its place.
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
        const int scrolled = column->verticalScrollBar()->value();
        ASSERT_GT(scrolled, 0);
        FocusService::requestFocus(QLatin1String(c.entry));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil(c.switched));
        // The switch may replace the entry with a new button under the same id, so the focus can
        // come back a little after the holder has changed. The strict checks follow once the queue
        // is empty.
        waitUntil([&] { return focusedId() == QLatin1String(c.entry); }, 2000);
        runQueuedWork();
        EXPECT_EQ(focusedId().toStdString(), c.entry);
        EXPECT_EQ(column->verticalScrollBar()->value(), scrolled);
    }
    // Goes through the theme holder, as the change itself did, so that the holder's choice returns
    // to the first theme along with the colours on the screen.
    runTask(theme->selectTheme(ThemeApp::items().at(0)));
}

} // namespace
