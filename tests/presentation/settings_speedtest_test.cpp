// The best-configuration check and the speed-test views of the settings screen on the real
// holders: texts, the check tile's forms and the restore, the check popup's forms and what its
// buttons do, the speed-test item's mark, the form, the test's popup, result and failure road.

#include "each_theme_and_language.h"
#include "settings_speedtest_test.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"



#include "core/config/texts/app_localizations.h"
#include "core/config/focus/focus_service.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"
#include "screenshot.h"
#include "languages.h"
#include "live_language_switch.h"
#include "test_config.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

// Collects the text of every TextApp below the widget, at any depth and whether or not it is
// visible. A hidden text is therefore in the list too, so tests that care about visibility ask
// isVisibleTo separately.
QStringList textsOf(const QWidget& w)
{
    QStringList out;
    for (const TextApp* t : w.findChildren<TextApp*>())
        out << t->text();
    return out;
}

TEST(ConfigCheckTexts, MinutesAndConfigurationsInBothLanguages)
{
    struct Row {
        int count;
        QString enEstimate, ruEstimate;
    };
    // The estimate moves from 1 to 2 minutes between 8 and 10 entries, and an empty list still
    // gives a sentence with 0. The Russian word follows the number's last digits: 21 takes the
    // same form as 1 ("минуты"), while 2 and 0 take "минут". English is singular for 1 alone.
    for (const Row& r : {Row{8, "It will take around 1 minute", "Это займет около 1 минуты"},
                         Row{10, "It will take around 2 minutes", "Это займет около 2 минут"},
                         Row{175, "It will take around 21 minutes", "Это займет около 21 минуты"},
                         Row{0, "It will take around 0 minutes", "Это займет около 0 минут"}}) {
        SCOPED_TRACE(r.count);
        EXPECT_EQ(configCheckEstimate(en(), r.count), r.enEstimate);
        EXPECT_EQ(configCheckEstimate(ru(), r.count), r.ruEstimate);
    }
    struct Testing {
        int count;
        QString en, ru;
    };
    // The counts 1, 3 and 5 go through the three Russian plural forms (вариант, варианта,
    // вариантов), where English needs two. Only the beginning of each text is compared, so the
    // words after it may change without failing here.
    for (const Testing& r : {Testing{1, "We are testing 1 configuration for", "Мы тестируем 1 вариант конфигурации"},
                             Testing{3, "We are testing 3 configurations for", "Мы тестируем 3 варианта конфигурации"},
                             Testing{5, "We are testing 5 configurations for", "Мы тестируем 5 вариантов конфигурации"}}) {
        SCOPED_TRACE(r.count);
        EXPECT_TRUE(configCheckTestingText(en(), r.count).startsWith(r.en));
        EXPECT_TRUE(configCheckTestingText(ru(), r.count).startsWith(r.ru));
    }
    // The checked count comes before the total in the arguments: 2 and 10 read "2 из 10".
    EXPECT_EQ(configCheckCheckedText(ru(), 2, 10), QStringLiteral("Проверено: 2 из 10"));
}

TEST(SpeedtestResult, FastAboveFiftyAndTheWholePartShown)
{
    struct Row {
        double speed;
        bool flying;
        QString shown;
    };
    // The limit is strict: 50.0 is not fast, 50.01 is, though both show "50 mbps", so the verdict
    // must come from the exact speed and not from the shown one. The shown number is cut, not
    // rounded: 73.9 gives 73. Not-a-number shows a dash and counts as fast; a plain "speed > 50"
    // is false for it and would fail this row.
    for (const Row& r : {Row{50.0, false, "50 mbps"}, Row{50.01, true, "50 mbps"}, Row{std::nan(""), true, "— mbps"}, Row{73.9, true, "73 mbps"}}) {
        SCOPED_TRACE(r.speed);
        EXPECT_EQ(isSpeedFlying(r.speed), r.flying);
        EXPECT_EQ(speedText(r.speed), r.shown);
    }
}

using ConfigCheckPopupTest = SettingsFixture;

TEST_F(ConfigCheckPopupTest, EachStateHasItsTitleAndButtons)
{
    struct Row {
        const char* name;
        int progress;
        bool paused, stopping;
        QString title, main, additional;
        // True where the main button is shown but cannot be pressed yet.
        bool mainLoading;
    };
    const QString checking = QStringLiteral("Selecting the best configuration...");
    // Progress 100 gives the result form, and below it the paused flag chooses between START and
    // PAUSE. While a paused run is still stopping, START already shows but stays blocked, so that
    // a second run cannot begin beside the first. An empty additional text means there is no
    // second button.
    for (const Row& r : {Row{"complete", 100, false, false, "Configuration has been successfully customized", "CONTINUE", "", false},
                         Row{"paused", 30, true, false, checking, "START", "CANCEL", false},
                         Row{"paused, the earlier run winding down", 30, true, true, checking, "START", "CANCEL", true},
                         Row{"running", 30, false, false, checking, "PAUSE", "CANCEL", false}}) {
        SCOPED_TRACE(r.name);
        // The state is set before the popup is built, so each row checks the form the popup has
        // from the start and not one it changes to later.
        setSpeedtest([&](SpeedtestState& s) {
            s.totalProgress = r.progress;
            s.isCheckConfigPaused = r.paused;
            s.isCheckStopping = r.stopping;
        });
        ConfigCheckPopup popup(*speedtest, *panes); // not shown: the check is not started
        EXPECT_EQ(popup.height(), 544);
        EXPECT_TRUE(textsOf(popup).contains(r.title)) << textsOf(popup).join(" | ").toStdString();
        ASSERT_TRUE(popup.popup()->mainButton());
        EXPECT_EQ(popup.popup()->mainButton()->shownText(), r.main);
        EXPECT_EQ(popup.popup()->mainButton()->isPressable(), !r.mainLoading) << "Start only once the earlier run has ended";
        // A missing button becomes a null QString, which Qt compares as equal to the row's empty
        // text.
        EXPECT_EQ(popup.popup()->additionalButton() ? popup.popup()->additionalButton()->shownText() : QString(), r.additional);
        // The popup is never shown, so isVisible() would be false for everything in it.
        // isVisibleTo answers whether the indicator would be visible once the popup is.
        EXPECT_EQ(popup.body()->indicator()->isVisibleTo(&popup), r.progress < 100);
    }
}

TEST_F(ConfigCheckPopupTest, ARunInWhichEveryEntryFailedShowsAsFailedWithStart)
{
    // What the holder leaves after such a run: progress 0, not paused, nothing running, the error.
    setSpeedtest([](SpeedtestState& s) {
        s.testConfigList = {SpeedtestState::defaultConfig(), ConfigModel{.testName = QStringLiteral("a")}};
        s.totalProgress = 0;
        s.isConfigCheckError = true;
        s.isRunning = false;
    });
    ConfigCheckPopup popup(*speedtest, *panes); // not shown: the check is not started again
    // The form is worked out from the holder's state alone. Progress 0 with nothing running is not
    // enough to tell a failure from a check that has not begun; the error flag makes the
    // difference.
    EXPECT_EQ(ConfigCheckPopup::formOf(speedtest->state()), ConfigCheckPopup::Form::failed);
    const QStringList texts = textsOf(popup);
    EXPECT_TRUE(texts.contains(QStringLiteral("No configuration could be checked"))) << texts.join(" | ").toStdString();
    // QStringList::contains matches whole entries, so the texts are joined first to find a phrase
    // inside a longer one.
    EXPECT_TRUE(texts.join(" ").contains(QStringLiteral("press Start to try again")));
    // The estimate text still has to exist in the failed form; it is hidden there, not removed.
    EXPECT_FALSE(popup.body()->estimateText()->isVisibleTo(&popup));
    EXPECT_EQ(popup.popup()->mainButton()->shownText(), QStringLiteral("START"));
    EXPECT_EQ(popup.popup()->additionalButton()->shownText(), QStringLiteral("CANCEL"));
    EXPECT_FALSE(popup.body()->indicator()->isTurning());
    EXPECT_FALSE(popup.loader()->isAnimating());

    // A new run is the running form again.
    setSpeedtest([](SpeedtestState& s) {
        // The same popup object has to leave the failed form when the state changes. Its buttons
        // are asked for again below and not kept in a variable, because a change of form may
        // replace them.
        s.isConfigCheckError = false;
        s.isRunning = true;
    });
    EXPECT_EQ(ConfigCheckPopup::formOf(speedtest->state()), ConfigCheckPopup::Form::running);
    EXPECT_EQ(popup.popup()->mainButton()->shownText(), QStringLiteral("PAUSE"));
}

TEST_F(ConfigCheckPopupTest, OpenedItRunsTheCheckOncePauseAndStartFollowTheRunAndCancelCloses)
{
    makeSpeedtest({testConfig("a")});
    speedtest->openConfigCheckPopup();
    // Opening the popup does not start the download within the same call, so the count is waited
    // for and not read at once.
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; })) << "the check starts after the first frame";
    ConfigCheckPopup* popup = shown<ConfigCheckPopup>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(speedtest->state().isRunning);

    popup->popup()->mainButton()->click(); // Pause
    // Pausing ends in two steps: the paused flag is set, and isCheckStopping falls only once the
    // running entry has wound down.
    ASSERT_TRUE(waitUntil([&] { return !speedtest->state().isCheckStopping; }));
    EXPECT_TRUE(speedtest->state().isCheckConfigPaused);
    // Waiting for the START label alone would not do, as it already shows while the earlier run is
    // stopping. The click below counts only when the button is pressable as well.
    ASSERT_TRUE(waitUntil([&] { return popup->popup()->mainButton()->shownText() == QStringLiteral("START") &&
                                       popup->popup()->mainButton()->isPressable(); }));
    popup->popup()->mainButton()->click(); // Start
    // Starting after a pause makes a new download, so the count goes from 1 to 2.
    ASSERT_TRUE(waitUntil([&] { return downloads == 2; }));
    EXPECT_FALSE(speedtest->state().isCheckConfigPaused);

    ASSERT_TRUE(waitUntil([&] { return popup->popup()->additionalButton() != nullptr; }));
    popup->popup()->additionalButton()->click(); // CANCEL
    // The popup closing and the run ending are separate events, so both are waited for before the
    // state is read.
    ASSERT_TRUE(waitUntil([&] { return !router->isPopupOpen() && !speedtest->state().isCheckStopping; }));
    EXPECT_TRUE(speedtest->state().isCheckConfigPaused);
    // Unlike a pause, a cancel puts the progress back to 0, though the check reads as paused after
    // both.
    EXPECT_EQ(speedtest->state().totalProgress, 0);
    EXPECT_EQ(pane(), PaneKind::desktopAdditionalWidget);
    // The count still at 2 shows that cancelling did not move the check on to another download.
    EXPECT_EQ(downloads, 2);
}

// Switched to Russian while the check runs, the popup says what one made in Russian says in the
// same form (the one made first stays, so the check runs on).
TEST_F(ConfigCheckPopupTest, ALiveLanguageSwitchReTextsTheRunningCheck)
{
    makeSpeedtest({testConfig("a")});
    // Owns each page the lambda builds, since the lambda hands out a bare pointer. The first page
    // has to live on while the second is built: destroying a popup during the check pauses it, and
    // the two pages would then show different forms.
    std::vector<std::unique_ptr<QWidget>> stages;
    expectALiveSwitchShowsWhatAFreshPageShows([&] {
        auto stage = std::make_unique<QWidget>();
        // Lets show() make the page visible to Qt, with its layout and events, without putting a
        // window on the screen.
        stage->setAttribute(Qt::WA_DontShowOnScreen);
        auto* layout = new QVBoxLayout(stage.get());
        layout->addWidget(new ConfigCheckPopup(*speedtest, *panes));
        stage->resize(376, 522);
        stage->show();
        // The page is handed over only once the check is in its running form, so both pages are
        // compared in the same form. The count must still be 1 for a page built later, which joins
        // the running check and starts no download of its own.
        EXPECT_TRUE(waitUntil([&] { return downloads == 1 && ConfigCheckPopup::formOf(speedtest->state()) == ConfigCheckPopup::Form::running; }));
        stages.push_back(std::move(stage));
        return stages.back().get();
    });
}

TEST_F(ConfigCheckPopupTest, CompleteContinueClosesAndSendsTheReport)
{
    makeSpeedtest({testConfig("a")});
    speedtest->openConfigCheckPopup();
    // One configuration is passed in, yet the check takes two downloads to complete. Each is
    // waited for before it is finished, so that every result reaches a download that has started.
    // The speeds are 10 and then 20.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return downloads == i; }));
        finishDownload(10.0 * i);
    }
    // The end of the run is waited for together with the full progress, so that the popup is read
    // in its final form.
    ASSERT_TRUE(waitUntil([&] { return speedtest->state().totalProgress == 100 && !speedtest->state().isRunning; }));
    ConfigCheckPopup* popup = shown<ConfigCheckPopup>();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->popup()->mainButton()->shownText(), QStringLiteral("CONTINUE"));
    // The popup opened on CANCEL; its buttons made anew for the result, CONTINUE holds the focus.
    EXPECT_EQ(popup->window()->focusWidget(), popup->popup()->mainButton()) << "Enter presses CONTINUE";
    popup->popup()->mainButton()->click();
    // The report goes out after the click returns, so it is waited for; exactly one may be sent.
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }));
    EXPECT_TRUE(reports.first().contains(QStringLiteral("#CONFIG_CHECK_RESULT:")));
    EXPECT_TRUE(reports.first().contains(QStringLiteral("config: a")));
    EXPECT_FALSE(router->isPopupOpen());
}

TEST_F(ConfigCheckPopupTest, RemovingThePaneWhileTheCheckRunsPausesIt)
{
    makeSpeedtest({testConfig("a")});
    // Built directly and without a parent, so the test owns the popup and can destroy it as a
    // removed pane would be, with no CANCEL pressed.
    auto* popup = new ConfigCheckPopup(*speedtest, *panes);
    popup->show();
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    ASSERT_TRUE(speedtest->state().isRunning);
    delete popup; // a tab press resets the panes
    // The popup's destruction has to pause the check by itself, and the run still needs time to
    // wind down after that.
    ASSERT_TRUE(waitUntil([&] { return speedtest->state().isCheckConfigPaused && !speedtest->state().isCheckStopping; }));
    EXPECT_FALSE(speedtest->state().isRunning);
    // The check must not leave a connection up once it has been interrupted.
    EXPECT_TRUE(waitForStatus(VpnStatus::disconnected));
}

using ConfigCheckTileTest = SettingsFixture;

// The tile's subtitle in the check form when there is no stopped check to report.
const QString kForRegion = QStringLiteral("Selecting the configuration specifically for your region");

// Finds the first descendant of type W whose focus node has the given id, or gives nullptr.
// Widgets without a focus node are passed over. The dynamic_cast goes by the C++ type, so it works
// whether or not W declares Q_OBJECT. The root must not be null.
template <typename W>
W* childOf(QWidget* root, const QString& focusId)
{
    for (QWidget* child : root->findChildren<QWidget*>())
        if (auto* w = dynamic_cast<W*>(child); w && w->focusable() && w->focusable()->focusNodeId() == focusId)
            return w;
    return nullptr;
}

TEST_F(ConfigCheckTileTest, TheTileFollowsTheConfigurationInUseTheCheckedCountAndThePane)
{
    struct Row {
        const char* name;
        QString inUse;
        int checked;
        bool paneShowsCheck;
        ConfigCheckButton::Form form;
        QString subtitle, focusId;
    };
    // A custom configuration in use decides first: the first row has two entries checked and still
    // offers the restore. With the default in use, a count above 0 gives the stopped text, where
    // "2 of 3" takes its 3 from the length of testConfigList. The last row has the same count, but
    // the pane already shows the check, so the plain subtitle returns and the tile loses its focus
    // node.
    const Row rows[] = {
        {"a custom configuration in use", "fast-de", 2, false, ConfigCheckButton::Form::restore, "fast-de", "settings_config_restore_default"},
        {"default, nothing checked yet", "default", 0, false, ConfigCheckButton::Form::check, kForRegion, "settings_config_check"},
        {"default, stopped after two", "default", 2, false, ConfigCheckButton::Form::check,
         "Selecting the best configuration has been stopped\nChecked: 2 of 3", "settings_config_check"},
        {"default, the pane shows the check", "default", 2, true, ConfigCheckButton::Form::check, kForRegion, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The pane and the state are both set before the button is built, so each row reads the
        // form it starts with.
        if (r.paneShowsCheck)
            setSettingsPane(*panes, SettingsPaneKind::configCheckPopup);
        else
            resetSettingsPane(*panes);
        setSpeedtest([&](SpeedtestState& s) {
            s.testConfigList = {SpeedtestState::defaultConfig(), testConfig("fast-de"), testConfig("b")};
            s.bestConfig = r.inUse == "default" ? SpeedtestState::defaultConfig() : testConfig(r.inUse);
            s.checkedConfigNumber = r.checked;
        });
        ConfigCheckButton button(items(), popupHost, Navigator(NavigatorKey::root()));
        button.resize(500, 80);
        button.show();
        runQueuedWork();
        ASSERT_EQ(button.form(), r.form);
        auto* tile = dynamic_cast<ListTileRow*>(button.tile());
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->subtitleText()->text(), r.subtitle);
        // A tile without a focus node gives a null QString, equal to the empty id of the last row.
        EXPECT_EQ(tile->focusable() ? tile->focusable()->focusNodeId() : QString(), r.focusId);
        if (r.form == ConfigCheckButton::Form::check)
            EXPECT_EQ(tile->isTappable(), !r.paneShowsCheck);
        if (r.paneShowsCheck) {
            // A real mouse press goes through the tile's own event handling, which proves that the
            // tap is refused and not merely that isTappable() says so. Queued work runs before the
            // check, so a popup opened late would be noticed.
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            runQueuedWork();
            EXPECT_FALSE(router->isPopupOpen()) << "the tile takes no tap";
            EXPECT_EQ(pane(), SettingsPaneKind::configCheckPopup);
        }
    }
    // The last row leaves the check in the pane, so the pane is put back to rest.
    resetSettingsPane(*panes);
}

TEST_F(ConfigCheckTileTest, RestoreBringsTheTileBackToTheCheck)
{
    setSpeedtest([](SpeedtestState& s) {
        s.testConfigList = {SpeedtestState::defaultConfig(), testConfig("fast-de")};
        s.bestConfig = testConfig("fast-de");
        s.checkedConfigNumber = 2;
    });
    ConfigCheckButton button(items(), popupHost, Navigator(NavigatorKey::root()));
    button.resize(500, 80);
    button.show();
    runQueuedWork();
    ASSERT_EQ(button.form(), ConfigCheckButton::Form::restore);
    // In the restore form the tile is a ListTileButton and the action sits in its trailing button.
    // In the check form it is a ListTileRow, so the tile has to be fetched again after the
    // restore.
    auto* open = dynamic_cast<ButtonMain*>(dynamic_cast<ListTileButton*>(button.tile())->trailingButton());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->shownText(), QStringLiteral("Restore"));
    open->click();
    // The first button only opens the question; the configuration changes after the button inside
    // that popup is pressed.
    ASSERT_TRUE(waitUntil([&] { return shown<RestoreDefaultConfigPopup>() != nullptr; }));
    auto* restore = childOf<ButtonMain>(shown<RestoreDefaultConfigPopup>(), QStringLiteral("settings_speedtest_restore_config_continue"));
    ASSERT_TRUE(restore);
    restore->click();
    ASSERT_TRUE(waitUntil([&] { return button.form() == ConfigCheckButton::Form::check && !router->isPopupOpen(); }));
    EXPECT_TRUE(speedtest->state().isDefaultConfigUsed());
    auto* tile = dynamic_cast<ListTileRow*>(button.tile());
    ASSERT_TRUE(tile);
    // The two checked entries set at the start must not bring up the "stopped" subtitle after a
    // restore.
    EXPECT_EQ(tile->subtitleText()->text(), kForRegion);
    EXPECT_EQ(tile->focusable()->focusNodeId(), QStringLiteral("settings_config_check"));
}

using SpeedtestPopupsTest = SettingsFixture;

TEST_F(SpeedtestPopupsTest, TheHandleIsCheckedBeforeTheTestStarts)
{
    struct Row {
        QString handle;
        bool valid;
    };
    // A handle needs a leading @ and at least one character after it; an underscore and digits are
    // accepted, a dot or a hyphen is not. Spaces around the handle do not matter, as the last row
    // shows.
    for (const Row& r : {Row{"", false}, Row{"abc", false}, Row{"@", false}, Row{"@a.b", false}, Row{"@a-b", false}, Row{"@user_1", true},
                         Row{"  @user_1  ", true}}) {
        SCOPED_TRACE(r.handle.toStdString());
        SpeedtestFeedbackPopup form(*speedtest, *panes, Clock::current());
        // Building the form resets the holder. Queued work is run first so that nothing left over
        // from that can touch the handle set on the next line.
        runQueuedWork();
        speedtest->telegramController().setText(r.handle);
        form.send();
        EXPECT_EQ(speedtest->state().isAddressError, !r.valid);
        // The field may have no error text at all or a hidden one; both count as no error.
        EXPECT_EQ(form.field()->errorText() != nullptr && form.field()->errorText()->isVisibleTo(&form), !r.valid);
        EXPECT_EQ(router->isPopupOpen() || shown<SpeedtestCheckPopup>() != nullptr, r.valid);
        // A valid handle starts a real test. It is finished and its popup closed before the next
        // row, and the count goes back to 0 because the next valid row waits for a download number
        // 1 again.
        if (r.valid) {
            ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
            finishDownload(80);
            ASSERT_TRUE(waitUntil([&] { return !speedtest->state().isRunning; }));
            router->pop();
            runQueuedWork();
            downloads = 0;
        }
    }
}

TEST_F(SpeedtestPopupsTest, TheFormsCloseControlLeadsDownToTheHandleField)
{
    SpeedtestFeedbackPopup form(*speedtest, *panes, Clock::current());
    form.show();
    const QString close = QStringLiteral("settings_speedtest_close");
    // The id being registered is not enough: the node must belong to a widget inside this form, or
    // the neighbours read below could be those of another close control.
    ASSERT_TRUE(waitUntil([&] {
        const auto node = FocusService::node(close);
        return node && form.isAncestorOf(node->node);
    }));
    // The whole set of neighbours is compared, so a direction added beside "down" fails the test.
    EXPECT_EQ(FocusService::node(close)->neighbors, (FocusNeighbours{{DPadDirection::down, QStringLiteral("settings_speedtest_telegram_field")}}));
}

TEST_F(SpeedtestPopupsTest, TheItemIsMarkedOnlyWhileAPaneOfTheSpeedTestShows)
{
    const QString id = QStringLiteral("settings_speedtest");
    setSettingsPane(*panes, SettingsPaneKind::speedtestFeedbackPopup);
    SpeedtestButton built(*panes, subscriptionCubit.get()); // built while the form shows
    EXPECT_TRUE(built.isSelected());
    resetSettingsPane(*panes);

    SpeedtestButton item(*panes, subscriptionCubit.get());
    item.show();
    // Focus is requested by id below, which needs the item's node to be registered first.
    ASSERT_TRUE(waitUntil([&] { return FocusService::isRegistered(id); }));
    const auto frame = [&] { return dynamic_cast<SettingsItemFrame*>(item.button()->parentWidget()); };
    ASSERT_TRUE(frame());
    // A QPointer becomes null when its button is destroyed. A button made anew would therefore
    // fail the comparison at the end, even if it were given the same address.
    const QPointer<ButtonRedirect> button = item.button();
    // Reached by the arrow keys (a focus request) or by Tab, the item looks the same: unmarked.
    FocusService::requestFocus(id);
    EXPECT_FALSE(item.isSelected());
    EXPECT_FALSE(frame()->isSelected());
    item.button()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(frame()->isSelected());
    struct Step {
        QString pane; // empty: the pane at rest
        bool selected;
    };
    // The steps alternate between panes of the speed test and others, so the mark has to go off as
    // well as on, both for a foreign pane and for the pane at rest. The item built while the form
    // was showing must follow the same changes.
    for (const Step& step : {Step{SettingsPaneKind::speedtestFeedbackPopup, true}, Step{SettingsPaneKind::dnsScreen, false},
                             Step{SettingsPaneKind::speedtestResultPopup, true}, Step{QString(), false}}) {
        SCOPED_TRACE(step.pane.toStdString());
        if (step.pane.isEmpty())
            resetSettingsPane(*panes);
        else
            setSettingsPane(*panes, step.pane);
        EXPECT_EQ(item.isSelected(), step.selected);
        EXPECT_EQ(frame()->isSelected(), step.selected);
        EXPECT_EQ(built.isSelected(), step.selected);
    }
    EXPECT_EQ(item.button(), button.data()) << "the mark changes, the button stays";
    resetSettingsPane(*panes);
}

// Built without a parent, as the pane at rest builds its items, the item is no window of its own,
// and it shows its button with the pane that holds it at once, so a focus handed back to it as the
// pane comes back finds it.
TEST_F(SpeedtestPopupsTest, TheItemShowsItsButtonWithThePaneThatHoldsIt)
{
    auto* item = new SpeedtestButton(*panes, subscriptionCubit.get());
    EXPECT_FALSE(item->isVisible()) << "no window of its own";
    // The layout gives the item to this widget, which deletes it at the end of the test.
    QWidget pane;
    (new QVBoxLayout(&pane))->addWidget(item);
    // No queued work is run between show() and the checks, so a button made visible by a later
    // event would fail here.
    pane.show();
    ASSERT_TRUE(item->button());
    EXPECT_TRUE(item->button()->isVisible());
}

TEST_F(SpeedtestPopupsTest, ContinueAppearsAtOneHundredAndLeadsToTheResultOrStaysOnFailure)
{
    // Both passes share one fixture, so the counters and reports are emptied at the start of each;
    // the waits below expect exactly one of each.
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "report fails" : "report sent");
        failReport = fail;
        downloads = 0;
        reports.clear();
        listenForSpeedtestErrors(view.get(), *speedtest, *panes, popupHost);
        speedtest->telegramController().setText(QStringLiteral("@me"));
        speedtest->openSpeedtestCheck();
        ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
        SpeedtestCheckPopup* popup = shown<SpeedtestCheckPopup>();
        ASSERT_TRUE(popup);
        EXPECT_FALSE(popup->popup()->mainButton()) << "no CONTINUE before the end";
        finishDownload(fail ? 20 : 73.9);
        ASSERT_TRUE(waitUntil([&] { return popup->isFinished(); }));
        ASSERT_TRUE(popup->popup()->mainButton());
        EXPECT_EQ(popup->popup()->mainButton()->shownText(), QStringLiteral("CONTINUE"));
        EXPECT_EQ(popup->window()->focusWidget(), popup->popup()->mainButton()) << "Enter presses CONTINUE";
        // CONTINUE takes the popup out of its finished form at once, before the report has gone,
        // which leaves no button to press a second time.
        popup->pressContinue();
        EXPECT_FALSE(popup->isFinished());
        EXPECT_FALSE(popup->popup()->mainButton()) << "hidden while the report is sent";
        // The failing pass records its report too, so the count is 1 either way. What differs is
        // the pane shown afterwards, and it is read only when the test's popup is gone.
        ASSERT_TRUE(waitUntil([&] { return reports.size() == 1 && !router->isPopupOpen() && shown<SpeedtestCheckPopup>() == nullptr; }));
        EXPECT_TRUE(reports.first().contains(QStringLiteral("user: @me")));
        EXPECT_EQ(pane(), fail ? PaneKind::crashreportSendErrorPopup : SettingsPaneKind::speedtestResultPopup);
        resetSettingsPane(*panes);
        // The next pass opens the test again, so this run has to be over first.
        ASSERT_TRUE(waitUntil([&] { return !speedtest->state().isRunning; }));
    }
}

TEST_F(SpeedtestPopupsTest, RetryAndAReopenedFormKeepTheirPopupAfterAFailure)
{
    // The listener has to be in place before the failure, since it is what brings up the error
    // pane waited for below.
    listenForSpeedtestErrors(view.get(), *speedtest, *panes, popupHost);
    speedtest->openSpeedtestCheck();
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    channel->fail(std::make_exception_ptr(Exception(QStringLiteral("Download failed"))));
    ASSERT_TRUE(waitUntil([&] { return pane() == PaneKind::crashreportSendErrorPopup; }));
    // The error pane carries this argument to mark the failure as one of the speed test.
    EXPECT_EQ(panes->state().settingsScreenWidget->args.value(kRetrySpeedtest).toBool(), true);
    // The old popup must be gone before the retry; otherwise the popup found after it could be the
    // one from the failed test.
    ASSERT_TRUE(waitUntil([&] { return !speedtest->state().isRunning && shown<SpeedtestCheckPopup>() == nullptr; }));

    retrySpeedtest(*speedtest); // the test starts again, clearing the flag
    ASSERT_TRUE(waitUntil([&] { return downloads == 2; }));
    EXPECT_FALSE(speedtest->state().isSpeedtestError);
    EXPECT_TRUE(shown<SpeedtestCheckPopup>()) << "the test popup stays open";
    retrySpeedtest(*speedtest); // the flag is no longer set: nothing
    // Gives a wrongly started test the chance to reach its download before the count is compared.
    runQueuedWork();
    EXPECT_EQ(downloads, 2);

    channel->fail(std::make_exception_ptr(Exception(QStringLiteral("Download failed"))));
    ASSERT_TRUE(waitUntil([&] { return pane() == PaneKind::crashreportSendErrorPopup && !speedtest->state().isRunning; }));
    // The form's pane replaces the error pane before the form is built, so the check at the end
    // can tell whether clearing the flag puts another pane in its place.
    setSettingsPane(*panes, SettingsPaneKind::speedtestFeedbackPopup);
    SpeedtestFeedbackPopup form(*speedtest, *panes, Clock::current()); // the form resets the holder, clearing the flag
    runQueuedWork();
    EXPECT_FALSE(speedtest->state().isSpeedtestError);
    EXPECT_EQ(pane(), SettingsPaneKind::speedtestFeedbackPopup) << "the form stays";
}

TEST_F(SpeedtestPopupsTest, ScreenshotsOfTheSpeedTestsFullWindowView)
{
    // The check and speed-test panes are pictured in the settings page (settings_screen_test).
    inEachThemeAndLanguage([&](const Look& look) {
        // The speed test's own full-window view, as the form opens it: running, then done.
        const int started = downloads;
        speedtest->telegramController().setText(QStringLiteral("@me"));
        speedtest->openSpeedtestCheck();
        // The downloads are counted from the number at the start of this look, because the counter
        // is not emptied between looks.
        ASSERT_TRUE(waitUntil([&] { return downloads == started + 1; }));
        SpeedtestCheckPopup* check = shown<SpeedtestCheckPopup>();
        ASSERT_TRUE(check);
        // A partial result keeps the test running with some progress, so the first picture does
        // not show an empty start.
        channel->push({40, std::nullopt, std::nullopt});
        ASSERT_TRUE(waitUntil([&] { return speedtest->state().totalProgress > 0; }));
        runQueuedWork();
        // The look's name ends the file name, so pictures of different themes and languages do not
        // overwrite each other. An empty return value means that no picture was saved.
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_speedtest_check_running_") + look.name()).isEmpty());
        finishDownload(73.9);
        ASSERT_TRUE(waitUntil([&] { return check->isFinished() && !speedtest->state().isRunning; }));
        runQueuedWork();
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_speedtest_check_done_") + look.name()).isEmpty());
        popupHost->pop();
        ASSERT_TRUE(waitUntil([&] { return shown<SpeedtestCheckPopup>() == nullptr; }));
        // Puts the holder back to its initial state, so the next look does not begin with the
        // finished progress and speed of this one.
        setSpeedtest([](SpeedtestState& s) { s = SpeedtestState{}; });
    }, view.get());
    // The theme is global and the loop has changed it, so the first one is set again for the tests
    // that follow.
    CurrentTheme::set(ThemeApp::items().at(0));
}

} // namespace
