#include "core/config/texts/current_language.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "di/app_router.h"
#include "core/config/theme/app_fonts.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "core/config/theme/theme_app.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/repositories/language_repository.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/router/navigation_shell.h"
#include "foundation/router/router.h"
#include "di/zanto_vpn.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/common_widgets/layout/container_double.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "core/config/focus/focusable.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/window_holders.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/root/root_screen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/auth/screen_auth.h"
#include "presentation/screens/auth/widgets/auth_email_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"
#include "core/config/texts/app_localizations.h"

#include "core/config/focus/focus_service.h"
#include "core/config/window/window_controller.h"
#include "core/utils/constant/api_constant.h"
#include "di/locator.h"

#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/side_panes/side_pane_registry.h"

#include "async_test.h"
#include "fake_backend.h"
#include "settled_requests.h"
#include "standin_engagement.h"
#include "standin_window_fixture.h"
#include "standin_routes.h"
#include "fake_popup_host.h"
#include "live_language_switch.h"
#include "log_capture.h"
#include "screenshot.h"
#include "temp_folders.h"
#include "view_geometry.h"

#include <QFontMetricsF>
#include <QAbstractAnimation>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
std::vector<QString> made;

template <int N>
struct Holder {
    QStringList handled;
    Holder() { made.push_back(QStringLiteral("holder %1").arg(N)); }
};

// A screen that asks its window for a holder, as every screen does.
struct Screen : QWidget {
    std::shared_ptr<Holder<9>> deeplink = readHolder<Holder<9>>();
};

TEST(ServiceLocator, WindowHoldersAreOneInstanceForEveryScreenWithTheAfterCreationCallOnceAtFirstUse)
{
    made.clear();
    const QStringList args{"zanto://app/promocode/GIFT"};
    auto holders = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
    int afterCreation = 0;
    holders->registerLazySingleton<Holder<9>>([] { return std::make_shared<Holder<9>>(); }, {.afterCreate = [&](Holder<9>& h) {
        ++afterCreation;
        h.handled = args;
    }});
    ServiceLocator* raw = holders.get();
    Router router(RouterConfig{.initialLocation = "/", .routes = {PageRoute{"/", [](const RouteState&) { return new QWidget; }}}});
    LogCapture capture;
    {
        ZantoVpn root(args, std::move(holders), router, capture.log);
        EXPECT_EQ(windowHolders(), raw);
        EXPECT_FALSE(raw->isCreated<Holder<9>>()); // untouched until a screen asks
        EXPECT_EQ(afterCreation, 0);
        Screen first;
        Screen second;
        EXPECT_EQ(first.deeplink, second.deeplink);
        EXPECT_EQ(afterCreation, 1);
        EXPECT_EQ(first.deeplink->handled, args);
        EXPECT_THROW(readHolder<Holder<1>>(), Exception);
        EXPECT_EQ(findHolder<Holder<1>>(), nullptr);
        EXPECT_EQ(findHolder<Holder<9>>(), first.deeplink);
    }
    // Without a window no screen finds a holder.
    EXPECT_EQ(windowHolders(), nullptr);
    EXPECT_THROW(readHolder<Holder<9>>(), Exception);
    EXPECT_EQ(findHolder<Holder<9>>(), nullptr);
}

// The first page, the splash, draws no text, so building the root element registers none of the
// bundled faces (the start-up does after the first frame); a text style asked for its font
// before then registers them itself.
TEST(RootElement, TheBundledFacesWaitForTheFirstTextThatUsesThem)
{
    const QString alumniSans = AppFonts::qtFamily(AppFonts::alumniSans);
    // Run in a process of its own, as the suite runs every test, nothing has registered them yet.
    const bool registeredBefore = QFontDatabase::families().contains(alumniSans);
    Router router(RouterConfig{.initialLocation = "/", .routes = {PageRoute{"/", [](const RouteState&) { return new QWidget; }}}});
    LogCapture capture;
    ZantoVpn root({}, std::make_unique<ServiceLocator>(QStringLiteral("the window")), router, capture.log);
    if (!registeredBefore)
        EXPECT_FALSE(QFontDatabase::families().contains(alumniSans));

    const QFont body = TextStyleApp::getTextStyle(TextNumberStyle::body).font();
    EXPECT_EQ(QFontInfo(body).family(), alumniSans);
    EXPECT_TRUE(QFontDatabase::families().contains(AppFonts::qtFamily(AppFonts::kellySlab)));
}

TEST(ServiceLocator, WindowHoldersForTheFirstBuildAreMadeInListOrder)
{
    made.clear();
    auto holders = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
    holders->registerLazySingleton<Holder<17>>([] { return std::make_shared<Holder<17>>(); }, {.eagerPosition = 17});
    holders->registerLazySingleton<Holder<12>>([] { return std::make_shared<Holder<12>>(); }, {.eagerPosition = 12});
    holders->registerLazySingleton<Holder<1>>([] { return std::make_shared<Holder<1>>(); });
    holders->registerLazySingleton<Holder<13>>([] { return std::make_shared<Holder<13>>(); }, {.eagerPosition = 13});
    holders->registerLazySingleton<Holder<10>>([] { return std::make_shared<Holder<10>>(); }, {.eagerPosition = 10});
    Router router(RouterConfig{.initialLocation = "/", .routes = {PageRoute{"/", [](const RouteState&) { return new QWidget; }}}});
    LogCapture capture;
    ZantoVpn root({}, std::move(holders), router, capture.log);
    EXPECT_EQ(made, (std::vector<QString>{"holder 10", "holder 12", "holder 13", "holder 17"}));
}

// Paints the theme's screen background at paint time, as the kit widgets do.
struct ThemedPage : QWidget {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
};

struct RootFixture : ::testing::Test {
    TempFolders dirs;
    LogCapture capture;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));
    std::shared_ptr<ThemeCubit> theme;
    std::shared_ptr<LanguageCubit> language;

    void SetUp() override { timings().themeChangeAnimation = std::chrono::milliseconds(0); }
    void TearDown() override
    {
        runQueuedWork(); // a restore still queued stores its choice first
        runTask(store->flush());
        Timings::reset();
        CurrentTheme::set(ThemeApp::items()[0]);
        CurrentLanguage::set(QLocale("en"));
    }

    std::unique_ptr<ServiceLocator> holders()
    {
        auto s = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
        s->registerLazySingleton<ThemeCubit>([this] { return theme = makeCubit<ThemeCubit>(capture.log, std::make_shared<ThemeStorage>(store)); });
        s->registerLazySingleton<LanguageCubit>([this] {
            auto repository = std::make_shared<LanguageRepository>(std::make_shared<LanguageStorage>(store));
            return language = makeCubit<LanguageCubit>(capture.log, repository, [] { return QLocale("en-US"); });
        });
        return s;
    }
    // The same with what the settings page cannot do without: the side panes, the popups and the
    // snack bars.
    std::unique_ptr<ServiceLocator> holdersForTheSettingsPage()
    {
        auto s = holders();
        s->registerLazySingleton<AdaptiveScreenCubit>([] { return makeCubit<AdaptiveScreenCubit>(); });
        s->registerLazySingleton<PopupHost>([] { return std::make_shared<FakePopupHost>(); });
        s->registerLazySingleton<SnackBarHost>([] { return std::make_shared<OverlaySnackBarHost>(Clock::current()); });
        return s;
    }

    // The fade from the old look has ended: the window shows only the current theme (a faded-out
    // picture of the old look may still wait for its deletion).
    static bool themeTransitionEnded(const QWidget& root)
    {
        for (const QWidget* old : root.findChildren<QWidget*>("theme_transition"))
            if (const auto* fade = old->findChild<QAbstractAnimation*>(); fade && fade->state() != QAbstractAnimation::Stopped)
                return false;
        return true;
    }
};

TEST_F(RootFixture, ThemeSwitchRepaintsTheWindowWithoutMovingTheRouter)
{
    Router router(RouterConfig{.initialLocation = "/page", .routes = {PageRoute{"/page", [](const RouteState&) { return new ThemedPage; }}}});
    ZantoVpn root({}, holders(), router, capture.log);
    root.resize(400, 300);
    root.show();
    ASSERT_TRUE(runQueuedWork()); // the stored choices are read
    const QPoint middle(200, 150);
    EXPECT_EQ(root.grab().toImage().pixelColor(middle), QColor::fromRgba(0xFF1E2025));
    EXPECT_EQ(root.palette().color(QPalette::Window), QColor::fromRgba(0xFF1E2025));

    runTask(theme->selectTheme(ThemeApp::items()[1]));
    ASSERT_TRUE(waitUntil([&] { return themeTransitionEnded(root); }));
    EXPECT_EQ(root.grab().toImage().pixelColor(middle), QColor::fromRgba(0xFFFDFDFD));
    EXPECT_EQ(root.palette().color(QPalette::WindowText), QColor::fromRgba(0xFF1E2025));
    EXPECT_EQ(router.location(), "/page");
    EXPECT_EQ(store->getInt("current_theme"), 1);
}

// A page with a column that scrolls and a text box, whose scroll bars the root element themes.
struct ScrollingPage : QWidget {
    ScrollingPage()
    {
        auto* layout = new QVBoxLayout(this);
        auto* column = new QWidget;
        column->setMinimumHeight(2000);
        layout->addWidget(new QLabel(QStringLiteral("caption")));
        layout->addWidget(verticalScroll(column));
        auto* text = new QPlainTextEdit(QString(QStringLiteral("line\n")).repeated(200));
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        layout->addWidget(text);
    }
};

// The theme's scroll-bar look sits on every scroll bar (the page's, a text box's, one in a window
// of its own made later) and follows a theme switch, while the window carries no style sheet, so
// its other widgets keep the application's style instead of polishing through the style-sheet one.
TEST_F(RootFixture, EveryScrollBarTakesTheThemesLookWithoutAStyleSheetOnTheWindow)
{
    Router router(RouterConfig{.initialLocation = "/page", .routes = {PageRoute{"/page", [](const RouteState&) { return new ScrollingPage; }}}});
    ZantoVpn root({}, holders(), router, capture.log);
    root.resize(400, 300);
    root.show();
    ASSERT_TRUE(runQueuedWork());
    QWidget apart;
    auto* apartText = new QPlainTextEdit(QString(QStringLiteral("line\n")).repeated(200), &apart);
    apart.resize(200, 100);
    apartText->resize(200, 100);
    apart.show();

    const auto bars = [&] {
        QList<QScrollBar*> all = root.findChildren<QScrollBar*>();
        all << apart.findChildren<QScrollBar*>();
        return all;
    };
    const auto expectLook = [&](const ThemeInfo& theme) {
        SCOPED_TRACE(theme.name.toStdString());
        const QList<QScrollBar*> all = bars();
        ASSERT_GE(all.size(), 5);
        for (QScrollBar* bar : all) {
            EXPECT_EQ(bar->styleSheet(), ThemeApp::styleSheet(*theme.data));
            const QSize hint = bar->sizeHint();
            EXPECT_EQ(bar->orientation() == Qt::Vertical ? hint.width() : hint.height(), theme.data->scrollbarThickness);
        }
    };
    expectLook(ThemeApp::items()[0]);
    EXPECT_TRUE(root.styleSheet().isEmpty());
    const QLabel* caption = root.findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->style(), QApplication::style());

    runTask(theme->selectTheme(ThemeApp::items()[1]));
    ASSERT_TRUE(waitUntil([&] { return themeTransitionEnded(root); }));
    expectLook(ThemeApp::items()[1]);
}

TEST_F(RootFixture, StartsOnSplashAndALanguageSwitchReTextsThePageInPlace)
{
    Router router(AppRouter::config());
    ZantoVpn root({}, holdersForTheSettingsPage(), router, capture.log);
    root.resize(800, 652);
    root.show();
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(router.location(), "/splash");
    EXPECT_EQ(root.windowTitle(), "Zanto VPN");

    router.go("/settings");
    auto* tab = root.findChild<ButtonMain*>("tab_0");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->shownText(), "Home ");
    runTask(language->setLanguage(1));
    EXPECT_EQ(tab->shownText(), "Главная ");
    EXPECT_EQ(router.location(), "/settings");
    EXPECT_EQ(AppLocalizations::of().localeName(), "ru");

    // Pressing a tab shows its branch; pressing it again keeps it there.
    tab->click();
    EXPECT_EQ(router.location(), "/home");
    tab->click();
    EXPECT_EQ(router.location(), "/home");

    // The device-link redirect keeps the window where it is.
    router.go("/2MSU/srg1g167");
    EXPECT_EQ(router.location(), "/home");
    router.go("/unknown");
    EXPECT_TRUE(root.findChild<QWidget*>("splash_screen") != nullptr);
}

// The client's own window against the stand-in backend's answers (the locator's table, the
// window's holders, the route table and the real screens), as a user sees it.
QWidget* shownPageNamed(const QWidget& window, const char* name)
{
    for (auto* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (w->isVisibleTo(&window))
            return w;
    return nullptr;
}

struct RealWindow : StandinWindowFixture {
    std::shared_ptr<AnswersSeen> answers = std::make_shared<AnswersSeen>();
    // While set, the domain check's health requests get no answer, so the splash screen stays.
    bool holdDomainCheck = false;

    void prepare() override
    {
        storeAsAReturningUser();
        backend.on("GET", "/healthcheck", [this](const FakeRequest&) {
            return holdDomainCheck ? FakeAnswer::hanging() : FakeAnswer::json(R"({"status":"ok"})");
        });
    }

    void SetUp() override
    {
        StandinWindowFixture::SetUp();
        sl.get<HttpClient>()->addInterceptor(answers);
    }
    void TearDown() override
    {
        // The pages' requests end here, not in a later test after this one's log is gone.
        waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
        StandinWindowFixture::TearDown();
        CurrentTheme::set(ThemeApp::items()[0]);
        CurrentLanguage::set(QLocale("en"));
    }
    // The window in English on the home page, once the start-up steps have led there and
    // `ready` holds.
    void openWindowOnHome(const std::function<bool()>& ready = {})
    {
        ASSERT_NO_FATAL_FAILURE(openWindow());
        runTask(readHolder<LanguageCubit>()->setLanguage(0));
        ASSERT_TRUE(waitUntil([&] {
            if (root->router().location() != "/home")
                root->router().go("/home"); // the start-up steps may still lead elsewhere
            settle();
            return root->router().location() == "/home" && (!ready || ready());
        }));
    }
    // The window in English on the settings page, its pane on the language list, settled.
    void openSettingsOnTheLanguageList()
    {
        ASSERT_NO_FATAL_FAILURE(openWindow());
        runTask(readHolder<LanguageCubit>()->setLanguage(0));
        ASSERT_TRUE(waitUntil([&] {
            if (root->router().location() != "/settings")
                root->router().go("/settings"); // the start-up steps may still lead elsewhere
            setSettingsPane(*readHolder<AdaptiveScreenCubit>(), SettingsPaneKind::chooseLanguageSection);
            settle();
            return settingsPaneKind(*readHolder<AdaptiveScreenCubit>()) == SettingsPaneKind::chooseLanguageSection;
        }));
        settleLayouts(*root);
    }
    // Settles, then lets the window's layouts run until every request the pages sent has its
    // result and no widget moves or resizes any more: a text that learns its width asks for a
    // second pass, and a picture taken between the two shows the first pass's heights. An answer
    // that arrives later changes a page, and its first pass would be in the picture.
    // The settings page's scrolled column: the shown scroll area that holds the kill-switch row.
    QScrollArea* settingsColumn() const
    {
        const auto killSwitch = FocusService::node(QStringLiteral("settings_kill_switch"));
        QScrollArea* column = nullptr;
        for (auto* area : root->findChildren<QScrollArea*>())
            if (killSwitch && area->isVisible() && area->widget() && area->widget()->isAncestorOf(killSwitch->node))
                column = area;
        return column;
    }

    static void settleLayouts(QWidget& window)
    {
        const auto geometries = [&window] {
            QList<QRect> all;
            for (const QWidget* w : window.findChildren<QWidget*>())
                all << (w->isVisible() ? w->geometry() : QRect());
            return all;
        };
        settle();
        QList<QRect> before = geometries();
        for (int round = 0; round < 20; ++round) {
            EXPECT_TRUE(waitUntil([] { return HttpClient::transfersRunning() == 0; }));
            // The work settle() runs (an answer's texts) asks for layouts that must have run
            // before the geometries are compared.
            settle();
            EXPECT_TRUE(runLayoutRequests());
            QList<QRect> after = geometries();
            if (after == before)
                return;
            before = std::move(after);
        }
        ADD_FAILURE() << "the window's layout did not settle";
    }
};

// For review (build/screenshots): the splash screen and the desktop frame on each tab with its
// real page, at the window's size, in both themes and both languages.
TEST_F(RealWindow, ScreenshotsOfTheSplashAndEveryTabInBothThemesAndLanguages)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    auto theme = readHolder<ThemeCubit>();
    auto language = readHolder<LanguageCubit>();
    auto servers = readHolder<ServerCubit>();
    const QString tabs[] = {"/home", "/exceptions", "/settings", "/subscription_desktop"};
    for (const ThemeInfo& entry : ThemeApp::items()) {
        runTask(theme->selectTheme(entry));
        ASSERT_TRUE(waitUntil([&] { return RootFixture::themeTransitionEnded(*root); }));
        for (int code : {0, 1}) {
            runTask(language->setLanguage(code));
            const QString suffix = "_" + entry.name + (code == 0 ? "_en" : "_ru");
            SCOPED_TRACE(suffix.toStdString());
            // The splash screen as it shows while the domain check runs (held unanswered here, so
            // that a check it starts cannot lead it on to home before the picture).
            // The start-up's loads end first, so that ending the held check below cuts no other
            // request short (a server list cut short left home loading).
            ASSERT_TRUE(waitUntil([&] { return servers->state().status == ServerStatus::loaded && HttpClient::transfersRunning() == 0; }));
            holdDomainCheck = true;
            root->router().go("/splash");
            settle();
            ASSERT_EQ(root->router().location(), "/splash");
            ASSERT_NE(shownPageNamed(*root, "splash_screen"), nullptr);
            EXPECT_FALSE(saveScreenshot(*root, "root_splash" + suffix).isEmpty());
            holdDomainCheck = false;
            HttpClient::endAllTransfers();
            for (const QString& tab : tabs) {
                root->router().go(tab);
                // Home is settled once its server list has loaded: until then the connect
                // button reads "Loading".
                if (tab == "/home")
                    ASSERT_TRUE(waitUntil([&] { return servers->state().status == ServerStatus::loaded && !servers->state().servers.isEmpty(); }));
                settleLayouts(*root);
                for (TextApp* text : root->findChildren<TextApp*>())
                    EXPECT_FALSE(text->isVisibleTo(root.get()) && text->text() == AppLocalizations::of().loading())
                        << tab.toStdString() << " is still loading";
                for (const QWidget* page : root->findChildren<QWidget*>())
                    EXPECT_FALSE(page->isVisibleTo(root.get()) && page->objectName().startsWith("placeholder:"))
                        << tab.toStdString() << " shows " << page->objectName().toStdString();
                // As after choosing the tab with the mouse: the focus home's connect button handed
                // on to the new page's first control as home hid shows no ring.
                if (tab != "/home")
                    dropFocusNoKeyGave();
                EXPECT_FALSE(saveScreenshot(*root, "root" + QString(tab).replace('/', '_') + suffix).isEmpty());
            }
        }
    }
}

// The shown widget of that object name in window (the screens carry no meta-object of their own).
template <typename T>
T* shownPage(const QWidget& window, const char* name)
{
    for (auto* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (w->isVisibleTo(&window))
            return static_cast<T*>(w);
    return nullptr;
}

// The speed-test pane of the settings in the window as the user meets it, in both themes and
// languages: the whole form, its send button included, shows without scrolling. With the error
// line under the handle field the form still shows whole with its send button; in Russian,
// taller than the pane then, its texts scroll above the button: their last line, the logs'
// description, can be scrolled into view whole and is not covered by the send button.
TEST_F(RealWindow, TheSpeedTestPaneShowsWholeAndKeepsItsSendButtonInView)
{
    for (const ThemeInfo& entry : ThemeApp::items())
        for (int code : {0, 1}) {
            // A new window for each, so the pane is built in the language and theme chosen.
            ASSERT_NO_FATAL_FAILURE(openWindow());
            runTask(readHolder<ThemeCubit>()->selectTheme(entry));
            ASSERT_TRUE(waitUntil([&] { return RootFixture::themeTransitionEnded(*root); }));
            runTask(readHolder<LanguageCubit>()->setLanguage(code));
            const QString suffix = "_" + entry.name + (code == 0 ? "_en" : "_ru");
            SCOPED_TRACE(suffix.toStdString());
            // As the user comes to it: from home, once its start-up has loaded the account and the
            // servers (the settings rows then drawn for them: the paid plan's ad-blocker switch,
            // the best-configuration tile).
            root->router().go("/home");
            ASSERT_TRUE(waitUntil([&] {
                return readHolder<SubscriptionInfoCubit>()->state().status == SubscriptionInfoStatus::loaded
                    && readHolder<ServerCubit>()->state().status == ServerStatus::loaded;
            }));
            root->router().go("/settings");
            settle();
            // The page sets its default pane after its first frame; the speed-test pane then.
            QWidget* pane = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                if (root->router().location() != "/settings")
                    root->router().go("/settings"); // the start-up steps may still lead elsewhere
                setSettingsPane(*readHolder<AdaptiveScreenCubit>(), SettingsPaneKind::speedtestFeedbackPopup);
                settle();
                pane = shownPage<QWidget>(*root, "speedtest_feedback_popup");
                return pane != nullptr;
            }));
            settleLayouts(*root);
            TextApp* last = nullptr;
            ButtonMain* send = nullptr;
            ContainerDouble* card = nullptr;
            for (TextApp* text : pane->findChildren<TextApp*>())
                if (text->text() == AppLocalizations::of().add_logs_description())
                    last = text;
            for (ButtonMain* button : pane->findChildren<ButtonMain*>())
                if (button->focusable() && button->focusable()->focusNodeId() == "settings_speedtest_send")
                    send = button;
            for (QWidget* w : pane->findChildren<QWidget*>())
                if (auto* frame = dynamic_cast<ContainerDouble*>(w))
                    card = frame;
            ASSERT_NE(last, nullptr);
            ASSERT_NE(send, nullptr);
            ASSERT_NE(card, nullptr);
            auto* scroll = pane->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_TRUE(wholeInView(*root, *card)) << "the form is cut at the pane's edge";
            EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
            dropFocusNoKeyGave(); // as home's connect button hid, its focus went to the first row
            EXPECT_FALSE(saveScreenshot(*root, "root_settings_speedtest_pane" + suffix).isEmpty()); // the whole window

            // A handle that is not one: the error line shows under the field.
            readHolder<SpeedtestCubit>()->telegramController().setText(QStringLiteral("no handle"));
            QTest::mouseClick(send, Qt::LeftButton);
            settle();
            ASSERT_TRUE(readHolder<SpeedtestCubit>()->state().isAddressError);
            EXPECT_TRUE(wholeInView(*root, *send)) << "the send button is out of view";
            EXPECT_TRUE(wholeInView(*root, *card)) << "the form is cut at the pane's edge";
            EXPECT_FALSE(saveScreenshot(*root, "root_settings_speedtest_pane_error" + suffix).isEmpty());
            scroll->ensureWidgetVisible(last, 0, 0);
            settle();
            EXPECT_TRUE(wholeInView(*root, *last)) << "the last line cannot be reached";
            const QRect lineRect(last->mapTo(root.get(), QPoint(0, 0)), last->size());
            const QRect buttonRect(send->mapTo(root.get(), QPoint(0, 0)), send->size());
            EXPECT_FALSE(lineRect.intersects(buttonRect)) << "the button covers the last line";
            resetSettingsPane(*readHolder<AdaptiveScreenCubit>());
            settle();
            // The pages' requests end before the window goes.
            waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
            root.reset();
            settle();
        }
}

// The sign-in page in the window as the user meets it: its buttons at the bottom of the form
// show without scrolling, on the e-mail page in both modes and on the code page.
TEST_F(RealWindow, TheSignInPagesButtonsShowWithoutScrollingInTheWindow)
{
    for (int themeIndex : {0, 1})
        for (int code : {0, 1}) {
            // A new window for each, so the page is built in the language and theme chosen.
            ASSERT_NO_FATAL_FAILURE(openWindow());
            QApplication::setActiveWindow(root.get());
            const ThemeInfo entry = ThemeApp::items().at(themeIndex);
            runTask(readHolder<ThemeCubit>()->selectTheme(entry));
            ASSERT_TRUE(waitUntil([&] { return RootFixture::themeTransitionEnded(*root); }));
            runTask(readHolder<LanguageCubit>()->setLanguage(code));
            const QString suffix = "_" + entry.name + (code == 0 ? "_en" : "_ru");
            SCOPED_TRACE(suffix.toStdString());
            const auto auth = readHolder<AuthCubit>();
            for (const AuthScreenMode mode : {AuthScreenMode::onboarding, AuthScreenMode::base}) {
                root->router().go(QStringLiteral("/home"));
                settle();
                auth->setAuthScreenMode(mode);
                root->router().go(QStringLiteral("/auth"));
                ASSERT_TRUE(waitUntil([&] { settle(); return shownPage<AuthScreen>(*root, "auth_screen") != nullptr; }));
                AuthScreen* page = shownPage<AuthScreen>(*root, "auth_screen");
                ASSERT_EQ(page->shownBody(), page->emailPage());
                EXPECT_TRUE(wholeInView(*root, *page->emailPage()->continueButton()));
                EXPECT_TRUE(wholeInView(*root, *page->emailPage()->additionalButton()))
                    << page->emailPage()->additionalButton()->shownText().toStdString();
                if (mode == AuthScreenMode::onboarding)
                    EXPECT_FALSE(saveScreenshot(*root, "auth_window_email_page" + suffix).isEmpty());
            }
            AuthState sent = auth->state();
            sent.status = AuthStatus::codeSent;
            sent.email = QStringLiteral("someone.with.a.long.address@zanto.example");
            auth->emit(sent);
            settle();
            AuthScreen* page = shownPage<AuthScreen>(*root, "auth_screen");
            ASSERT_EQ(page->shownBody(), page->codePage());
            EXPECT_TRUE(wholeInView(*root, *page->codePage()->backButton()));
            EXPECT_FALSE(saveScreenshot(*root, "auth_window_code_page" + suffix).isEmpty());
            auth->resetState();
            root->router().go(QStringLiteral("/home"));
            settle();
            // The pages' requests end before the window goes.
            waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
            root.reset();
            settle();
        }
}

} // namespace

// The language changed from the settings' language pane while the window shows, as the user
// does it: the header keeps its height and every tab's title whole on one line.
TEST_F(RealWindow, ALanguageChangeFromTheSettingsKeepsTheHeaderTitlesWhole)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsOnTheLanguageList());
    auto* frame = root->findChild<RootScreen*>();
    ASSERT_NE(frame, nullptr);
    QWidget* header = frame->findChild<QWidget*>("root_header");
    ASSERT_NE(header, nullptr);
    const int height = header->height();

    runTask(readHolder<LanguageCubit>()->setLanguage(1));
    settleLayouts(*root);
    EXPECT_EQ(header->height(), height);
    for (ButtonMain* tab : frame->tabs()) {
        SCOPED_TRACE(tab->shownText().toStdString());
        const QFontMetricsF metrics(tab->label()->resolvedStyle().font());
        EXPECT_GE(tab->label()->width(), int(std::ceil(metrics.horizontalAdvance(tab->label()->text()))));
        EXPECT_EQ(tab->label()->height(), tab->label()->sizeHint().height()) << "one line";
    }
    EXPECT_FALSE(saveScreenshot(*root, "root_settings_language_switched_ru").isEmpty());
    waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
}

// A language chosen while the settings column is scrolled down leaves it scrolled where it was:
// the column's rows are made anew in the new language, and the user stays at the same place.
TEST_F(RealWindow, ALanguageChangeKeepsTheSettingsColumnScrolledWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsOnTheLanguageList());
    // With the developer entries shown, the column is longer than the window in either language.
    runTask(readHolder<LoggingScreenCubit>()->setIsLogging(true));
    settleLayouts(*root);
    QScrollArea* column = settingsColumn();
    ASSERT_NE(column, nullptr);
    QScrollBar* bar = column->verticalScrollBar();
    for (int code : {1, 0}) {
        SCOPED_TRACE(code);
        ASSERT_GT(bar->maximum(), 0) << "the column scrolls";
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        runTask(readHolder<LanguageCubit>()->setLanguage(code));
        settleLayouts(*root);
        EXPECT_EQ(bar->value(), std::min(scrolled, bar->maximum())) << "of " << bar->maximum();
    }
    waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
}

// The settings tab as it first shows, chosen with the mouse from home: its column stands at the
// top, and the first section's label reads whole above the rows.
TEST_F(RealWindow, TheSettingsColumnFirstShowsAtTheTopWithItsFirstLabelWhole)
{
    ASSERT_NO_FATAL_FAILURE(openWindowOnHome());
    settleLayouts(*root);
    auto* frame = root->findChild<RootScreen*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(frame->tabs().size(), 3);
    ButtonMain* settingsTab = frame->tabs().at(2); // home, exceptions, settings, subscription
    QTest::mouseClick(settingsTab, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root->router().location() == "/settings"; }));
    settleLayouts(*root);
    QScrollArea* column = settingsColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->verticalScrollBar()->value(), 0);
    const TextApp* label = nullptr;
    for (TextApp* text : column->widget()->findChildren<TextApp*>())
        if (text->isVisible() && text->text() == AppLocalizations::of().settings() && !label)
            label = text;
    ASSERT_NE(label, nullptr);
    const QRect shown(label->mapTo(column->viewport(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(column->viewport()->rect().contains(shown)) << "the label stands at " << shown.y();
    // The support section of the pane at rest stands level with the column's first section.
    const TextApp* support = nullptr;
    for (TextApp* text : root->findChildren<TextApp*>())
        if (text->isVisible() && text->text() == AppLocalizations::of().support())
            support = text;
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->mapTo(root.get(), QPoint(0, 0)).y(), label->mapTo(root.get(), QPoint(0, 0)).y());
    EXPECT_FALSE(saveScreenshot(*root, "root_settings_first_shown").isEmpty());
    waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
}

// Every tab page the frame keeps alive, switched to Russian while it lives, paints the texts the
// same page paints in a window made in Russian.
TEST_F(RealWindow, ALiveLanguageSwitchReTextsEveryTabPageAsAFreshWindowShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    runTask(readHolder<LanguageCubit>()->setLanguage(0));
    const QStringList tabs = {"/home", "/exceptions", "/settings", "/subscription_desktop"};
    const auto textsOfEachTab = [&] {
        QMap<QString, QStringList> texts;
        for (const QString& tab : tabs) {
            EXPECT_TRUE(waitUntil([&] {
                if (root->router().location() != tab)
                    root->router().go(tab); // the start-up steps may still lead elsewhere
                settle();
                const ServerState& servers = readHolder<ServerCubit>()->state();
                // The settings' DNS row names the chosen server once the DNS holder has loaded
                // it; the taller row moves the rows below it.
                return root->router().location() == tab && (tab != "/home" || (servers.status == ServerStatus::loaded && !servers.servers.isEmpty())) &&
                       (tab != "/settings" || readHolder<DnsCubit>()->state().selectedDns.has_value());
            })) << tab.toStdString();
            settleLayouts(*root);
            texts[tab] = shownTexts(*root);
        }
        return texts;
    };
    const auto english = textsOfEachTab(); // every tab page made
    runTask(readHolder<LanguageCubit>()->setLanguage(1));
    const auto switched = textsOfEachTab();

    endStartedWork(dirs.program());
    root.reset();
    settle();
    ASSERT_NO_FATAL_FAILURE(openWindow()); // in the language stored
    ASSERT_EQ(CurrentLanguage::languageCode(), "ru");
    const auto fresh = textsOfEachTab();
    for (const QString& tab : tabs) {
        SCOPED_TRACE(tab.toStdString());
        EXPECT_NE(english[tab], fresh[tab]) << "the page says nothing in Russian";
        EXPECT_EQ(switched[tab].join('\n').toStdString(), fresh[tab].join('\n').toStdString());
    }
    waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
}

// Every page of the route table (the frame's branches too) and every pane a builder is
// registered for, made in English and switched to Russian while it shows, paints the texts the
// same page made in Russian paints. Taken from the table and the registry, so a page or pane
// added later is in it too.
TEST_F(RealWindow, ALiveLanguageSwitchReTextsEveryPageAndPaneAsAFreshOneShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(openWindowOnHome([] {
        return readHolder<ServerCubit>()->state().status == ServerStatus::loaded && readHolder<DnsCubit>()->state().selectedDns;
    }));
    settleLayouts(*root);

    struct Page {
        QString name;
        QSize size;
        std::function<QWidget*()> make;
    };
    std::vector<Page> pages;
    // A value for each route parameter: a story, a product.
    const QMap<QString, QString> parameters{{"id", "1"}, {"key", "dedicated_ip"}};
    const auto addRoute = [&](const PageRoute& route) {
        if (!route.builder)
            return; // a redirect
        RouteState state;
        state.matchedPath = route.path;
        QStringList segments = route.path.split('/');
        for (QString& segment : segments)
            if (segment.startsWith(':')) {
                state.pathParameters.insert(segment.mid(1), parameters.value(segment.mid(1)));
                segment = parameters.value(segment.mid(1));
            }
        state.location = state.path = segments.join('/');
        pages.push_back({route.path, {800, 652}, [builder = route.builder, state] { return builder(state); }});
    };
    for (const RouteEntry& entry : AppRouter::config().routes) {
        if (const auto* page = std::get_if<PageRoute>(&entry))
            addRoute(*page);
        else
            for (const PageRoute& branch : std::get<ShellRoute>(entry).branches)
                addRoute(branch);
    }
    for (const QString& kind : SidePaneRegistry::kinds())
        pages.push_back({"pane " + kind, {376, 522}, [kind] { return SidePaneRegistry::build(PaneDescriptor{kind, {}}); }});
    ASSERT_GT(pages.size(), 20u);

    // Closing the check pauses it, so a fresh one shows another form: its own test switches it.
    const QSet<QString> checkedOnItsOwn{"pane ConfigCheckPopup"};
    int ownTexts = 0;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name.toStdString());
        if (checkedOnItsOwn.contains(page.name))
            continue;
        std::unique_ptr<QWidget> stage;
        const LiveSwitchTexts texts = textsAcrossALiveSwitch([&] {
            stage = std::make_unique<QWidget>();
            stage->setAttribute(Qt::WA_DontShowOnScreen);
            auto* layout = new QVBoxLayout(stage.get());
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget* made = page.make();
            EXPECT_NE(made, nullptr);
            if (made)
                layout->addWidget(made);
            stage->resize(page.size);
            stage->show();
            settleLayouts(*stage);
            return stage.get();
        });
        EXPECT_EQ(texts.switched.join('\n').toStdString(), texts.fresh.join('\n').toStdString());
        ownTexts += texts.english != texts.fresh;
        stage.reset();
        settle();
    }
    // Most pages say something in a language of their own (the splash screen draws no text).
    EXPECT_GT(ownTexts, int(pages.size()) / 2);
    waitUntil([&] { return answers->count >= backend.requests().size(); }, 5000);
}

// "/faq" shows the FAQ screen of the window's FAQ holder, not a stand-in page.
TEST_F(RealWindow, TheFaqRouteShowsTheFaqScreen)
{
    addStandinFaq(backend, demo);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(waitUntil([&] {
        if (root->router().location() != "/faq")
            root->router().go("/faq"); // the start-up steps may still lead elsewhere
        settle();
        return shownPage<QWidget>(*root, "faq_screen") != nullptr;
    }));
    auto* faq = shownPage<FaqScreen>(*root, "faq_screen");
    ASSERT_TRUE(waitUntil([&] { return !faq->tiles().isEmpty(); })) << "the stand-in's questions";
    settleLayouts(*root);
    for (const QWidget* page : root->findChildren<QWidget*>())
        EXPECT_FALSE(page->isVisibleTo(root.get()) && page->objectName().startsWith("placeholder:")) << page->objectName().toStdString();
    EXPECT_FALSE(saveScreenshot(*root, "root_faq_route").isEmpty());

    // Its close control leaves the page.
    ScreenHeader* header = nullptr;
    for (QWidget* w : faq->findChildren<QWidget*>())
        if (auto* h = dynamic_cast<ScreenHeader*>(w))
            header = h;
    ASSERT_TRUE(header && header->closeButton());
    QTest::mouseClick(header->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return root->router().location() != "/faq"; }));
}
