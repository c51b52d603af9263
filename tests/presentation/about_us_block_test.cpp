// The about pane: the developer unlock by taps, the version line, the add-logs row, and
// pictures in both themes and languages.

#include "presentation/screens/subscription/widgets/about_us_block.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "foundation/prefs/preference_store.h"
#include "core/utils/platform/link_service.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/common_widgets/pictures/logo_title.h"
#include "presentation/screens/subscription/widgets/redirect_rows.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/layout/scroll_app.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "fake_launcher.h"
#include "fake_popup_host.h"
#include "kit_fixture.h"
#include "log_capture.h"
#include "screenshot.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

// Drives the about block as real widgets, with spies in place of its surroundings. Clicks on the
// app icon raise the block's own tap counter; the tap after kDeveloperUnlockTaps flips the flag in
// the LoggingScreenCubit, which reaches the storage, the snack bar spy and the list of visited
// locations. The version text comes from a coroutine, so tests wait for it before they measure or
// picture the block. Language and ApiConstant are process-wide, and the fixture resets them after
// each test.
struct SnackSpy : SnackBarHost {
    QList<std::pair<QString, std::chrono::milliseconds>> shown;
    void show(QWidget*, const QString& text, std::chrono::milliseconds duration) override { shown.push_back({text, duration}); }
};

// Holds a version coroutine back until the test emits release. A Q_OBJECT class inside a .cpp file
// needs the .moc include at the file's end.
class VersionGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void release();
};

// The members are initialized in the order they are declared, and later ones use earlier ones:
// store needs dirs, storage needs store, and panes and links need logs. Reordering them would hand
// out objects not yet built.
struct AboutUsBlockTest : KitTest {
    LogCapture logs;
    TempFolders dirs;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));
    std::shared_ptr<IsLoggingScreenStorage> storage = std::make_shared<IsLoggingScreenStorage>(store);
    // Null until a test fills it; each test that builds a block makes its holder first, since the
    // block fetches it through a callback.
    std::shared_ptr<LoggingScreenCubit> holder;
    SnackSpy snacks;
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
    std::shared_ptr<FakePopupHost> popups = std::make_shared<FakePopupHost>();
    std::shared_ptr<LinkService> links = std::make_shared<LinkService>(std::make_shared<FakeLauncher>(), logs.log);
    QStringList went;
    VersionGate gate;
    QObject scrollBarLook; // the window's, for as long as the test runs

    void SetUp() override
    {
        KitTest::SetUp();
        ApiConstant::initSecrets(testBuildConfig());
        themeEveryScrollBar(&scrollBarLook);
    }
    void TearDown() override
    {
        // Some tests leave the language on Russian; the next one expects to start in English.
        CurrentLanguage::set(QLocale("en"));
        ApiConstant::resetForTests();
        KitTest::TearDown();
    }

    // Without an argument the version is known at once as 2.3.4; a test that needs it late passes
    // its own coroutine. The caller puts the block into a window or layout, which then owns it.
    AboutUsBlock* block(std::function<QCoro::Task<QString>()> version = {})
    {
        if (!version)
            version = []() -> QCoro::Task<QString> { co_return QStringLiteral("2.3.4"); };
        return new AboutUsBlock({.loggingScreen = [this] { return holder; },
                                 .version = std::move(version),
                                 .go = [this](const QString& location) { went << location; },
                                 .snackBars = &snacks,
                                 .panes = panes.get(),
                                 .popups = popups,
                                 .links = links});
    }

    void tap(AboutUsBlock* b, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(b->appIconButton(), Qt::LeftButton);
    }
    // nullopt means that nothing was ever written, which the tests tell apart from a stored false.
    std::optional<bool> stored() { return runTask(storage->getIsLogging()); }
};

TEST_F(AboutUsBlockTest, TheTapAfterTheUnlockCountFlipsTheModeAndStartsCountingAgain)
{
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    auto* about = block();
    show({about}, {480, 720});
    const int n = AboutUsBlock::kDeveloperUnlockTaps;

    // Exactly n taps fill the counter but change nothing yet: no stored value, no message, no
    // navigation.
    tap(about, n);
    EXPECT_EQ(about->tapCount(), n);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(snacks.shown.isEmpty());
    EXPECT_TRUE(went.isEmpty());

    tap(about, 1);
    // The flip runs through a coroutine that also writes the storage, so its outcome is waited for
    // and not read right after the click.
    ASSERT_TRUE(waitUntil([&] { return holder->state().isLoggingScreen; }));
    EXPECT_EQ(stored(), true);
    ASSERT_EQ(snacks.shown.size(), 1);
    EXPECT_EQ(snacks.shown[0].first, QString::fromUtf8("Экран логирования разблокирован"));
    EXPECT_EQ(snacks.shown[0].second, std::chrono::milliseconds(3000));
    EXPECT_EQ(went, QStringList{"/settings"});
    EXPECT_EQ(about->tapCount(), 0);

    // The count is back at 0, so it takes n + 1 taps again for one flip, this time from on to off,
    // with its own message and a second visit to /settings.
    tap(about, n + 1);
    ASSERT_TRUE(waitUntil([&] { return !holder->state().isLoggingScreen; }));
    EXPECT_EQ(stored(), false);
    ASSERT_EQ(snacks.shown.size(), 2);
    EXPECT_EQ(snacks.shown[1].first, QString::fromUtf8("Экран логирования скрыт"));
    EXPECT_EQ(went, (QStringList{"/settings", "/settings"}));
}

TEST_F(AboutUsBlockTest, LeavingThePageStartsTheCountAgain)
{
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    auto* about = block();
    show({about}, {480, 720});
    QWidget* page = about->parentWidget();
    ASSERT_TRUE(page);

    // The page is hidden, as the tab bar hides it for another tab, and shown again.
    tap(about, AboutUsBlock::kDeveloperUnlockTaps);
    // Hides the parent and not the block, so the block has to notice through the hide and show
    // events Qt passes down to visible children.
    page->hide();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    EXPECT_EQ(about->tapCount(), 0);
    // Had the count survived, this would be tap n + 1 and would flip the mode; instead it is tap
    // 1.
    tap(about, 1);
    EXPECT_EQ(about->tapCount(), 1);
    EXPECT_TRUE(snacks.shown.isEmpty());
    EXPECT_TRUE(went.isEmpty());
}

TEST_F(AboutUsBlockTest, TheUnlockReadsTheHoldersFlagAtTheTap)
{
    // The flag turns on after the block has appeared (the holder's first read, or another
    // screen): a copy taken when the block was first shown would still say off.
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    auto* about = block();
    show({about}, {480, 720});
    ASSERT_FALSE(holder->state().isLoggingScreen);
    runTask(holder->setIsLogging(true));

    tap(about, AboutUsBlock::kDeveloperUnlockTaps + 1);
    // With an outdated off in hand, the unlock would set the flag to on once more and this wait
    // would run out.
    ASSERT_TRUE(waitUntil([&] { return !holder->state().isLoggingScreen; }));
    EXPECT_EQ(stored(), false);
    ASSERT_EQ(snacks.shown.size(), 1);
    EXPECT_EQ(snacks.shown[0].first, QString::fromUtf8("Экран логирования скрыт"));
}

TEST_F(AboutUsBlockTest, TheVersionReadsZeroUntilItIsKnown)
{
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    int asked = 0;
    // Counts its calls, then suspends at the gate, so the text can be examined while the version
    // is still unknown.
    auto* about = block([&]() -> QCoro::Task<QString> {
        ++asked;
        co_await qCoro(&gate, &VersionGate::release);
        co_return QStringLiteral("2.3.4");
    });
    show({about}, {480, 720});
    EXPECT_EQ(about->versionText()->text(), "Version 0");
    // The language changes while the version is pending: the word is translated at once and the 0
    // stays.
    CurrentLanguage::set(QLocale("ru"));
    EXPECT_EQ(about->versionText()->text(), QString::fromUtf8("Версия 0"));
    Q_EMIT gate.release();
    ASSERT_TRUE(waitUntil([&] { return about->versionText()->text().endsWith("2.3.4"); }));
    EXPECT_EQ(about->versionText()->text(), QString::fromUtf8("Версия 2.3.4"));
    // Showing the block a second time must not ask for the version again, so asked remains 1.
    about->hide();
    about->show();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(about->companyText()->text(), AboutUsBlock::kCompanyName.toUpper());
}

TEST_F(AboutUsBlockTest, AddLogsToggleReportsAndKeepsTheTextsOfEachLanguage)
{
    int toggles = 0;
    auto* toggle = new AddLogsToggle({.focusId = "crash_report_add_logs", .onToggle = [&] { ++toggles; }, .value = true});
    show({toggle});
    EXPECT_EQ(toggle->titleText()->text(), "Add logs");
    EXPECT_EQ(toggle->subtitleText()->text(), "Add your logs");
    CurrentLanguage::set(QLocale("ru"));
    EXPECT_EQ(toggle->subtitleText()->text(),
              QString::fromUtf8("Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи "));
    // Clicks the row near its left edge, away from the switch, and then the switch itself. Each
    // click reports once; if a click on the switch also counted for the row, the total would be 3.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));
    QTest::mouseClick(toggle->switchControl(), Qt::LeftButton);
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(toggle->value()) << "the owner keeps the value";
    EXPECT_TRUE(FocusService::isRegistered("crash_report_add_logs"));
}

TEST_F(AboutUsBlockTest, InAShortPaneNothingIsCutOrOverlappedAndTheBlockScrolls)
{
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    CurrentLanguage::set(QLocale("ru"));
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* about = block();
    layout->addWidget(about);
    pane.resize(370, 420); // shorter than the block: the window's smallest size with the frame
    pane.show();
    ASSERT_TRUE(waitUntil([&] { return about->versionText()->text().endsWith("2.3.4"); }));
    // Layout changes run through posted events, so they have to be handled before any height is
    // compared.
    runQueuedWork();

    // LogoTitle has no meta-object of its own, so findChild<LogoTitle*> cannot tell it apart.
    QWidget* logo = nullptr;
    // Goes through all child widgets with dynamic_cast and keeps the first match.
    for (QWidget* child : about->findChildren<QWidget*>())
        if (!logo && dynamic_cast<LogoTitle*>(child))
            logo = child;
    ASSERT_TRUE(logo);
    for (QWidget* w : {static_cast<QWidget*>(about->appIconButton()), logo}) {
        SCOPED_TRACE(typeid(*w).name());
        EXPECT_GE(w->height(), w->sizeHint().height()) << "not cut";
    }
    AllPlatformsButton* platforms = nullptr;
    for (QWidget* child : about->findChildren<QWidget*>())
        if (!platforms)
            platforms = dynamic_cast<AllPlatformsButton*>(child);
    ASSERT_TRUE(platforms);
    QList<QRect> lines;
    // Texts may sit in nested widgets, so each rectangle is mapped into the button's coordinates
    // before the comparison. Hidden texts are left out, as they hold no place on screen.
    for (TextApp* text : platforms->findChildren<TextApp*>())
        if (text->isVisibleTo(platforms))
            lines << QRect(text->mapTo(platforms, QPoint(0, 0)), text->size());
    // Compares each text with the next one, so two lines give one check.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_FALSE(lines[i].intersects(lines[i + 1])) << "title and subtitle apart";
    auto* scroll = about->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest is reached by scrolling";
}

TEST_F(AboutUsBlockTest, ScreenshotsOfTheAboutBlockInBothThemesAndLanguages)
{
    holder = makeCubit<LoggingScreenCubit>(logs.log, storage);
    // Builds a new page for each look, so no widget carries colours or texts over from the look
    // before.
    inEachThemeAndLanguage([&](const Look& look) {
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(ThemeApp::palette(CurrentTheme::data()));
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(24, 24, 24, 24);
        auto* about = block();
        layout->addWidget(about, 1);
        auto* toggle = new AddLogsToggle({.focusId = "", .onToggle = [] {}, .value = true});
        layout->addWidget(toggle);
        page.resize(480, 760); // room for the whole block: it scrolls only in a shorter pane
        page.show();
        // Keeps the placeholder 0 out of the pictures.
        ASSERT_TRUE(waitUntil([&] { return about->versionText()->text().endsWith("2.3.4"); }));
        // Takes the focus off the controls, so that none is pictured as focused.
        page.setFocus();
        EXPECT_FALSE(saveScreenshot(page, QStringLiteral("about_us_block_%1").arg(look.name())).isEmpty());
    });
}

} // namespace

#include "about_us_block_test.moc"
