// The sign-in screens on the real holders, in a router's window: the mode decides the outcome of
// a sign-in, a device-limit failure swaps the page for its popup, the parent poll lives exactly as
// long as the page, the QR join reloads and shows the success popup; the captcha card opens the
// captcha through the popup layer; the scan page accepts only this client's device links, one at
// a time; the onboarding replaces itself with the sign-in page.

#include "each_theme_and_language.h"
#include "holder_fixture.h"
#include "kit_fixture.h"
#include "layout_check.h"
#include "painted_text.h"
#include "screenshot.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/locator/service_locator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/common_widgets/pictures/qr_image_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/auth/screen_auth.h"
#include "presentation/screens/auth/widgets/auth_captcha_button.h"
#include "presentation/screens/auth/widgets/auth_captcha_popup.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/open_popup.h"
#include "presentation/screens/auth/widgets/auth_email_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_qr_panel.h"
#include "presentation/screens/auth/widgets/auth_skip_popup.h"
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_field_block.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/screens/onboarding/screen_onboarding.h"
#include "presentation/screens/scan_qr/screen_scan_qr.h"

#include "live_language_switch.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QApplication>
#include <QImageReader>
#include <QLocale>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> nothingToLoad() { co_return; }

// Refuses every permission.
struct RefusingPermissionPort : PermissionPort {
    [[nodiscard]] QCoro::Task<PermissionStatus> request(Permission) override { co_return PermissionStatus::denied; }
};

struct AuthScreenTest : HolderFixture {
    std::shared_ptr<AuthCubit> auth;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<SubaccountCubit> devices;
    std::shared_ptr<ServerCubit> servers;
    std::unique_ptr<Router> router;
    NavigatorKey pageKey; // the sign-in page's navigator: the router, as the root key is
    std::shared_ptr<PopupHost> popupHost; // the router
    std::unique_ptr<QWidget> view;
    std::shared_ptr<OnboardingCubit> onboarding;
    std::shared_ptr<ClipboardCubit> clipboard;
    QString pickedPicture;
    std::shared_ptr<PermissionPort> permissions = std::make_shared<DesktopPermissionPort>(); // the scan page's
    int purchases = 0;
    static inline const QString kLinkBase = QStringLiteral("https://link.zanto.example");
    int promoLoads = 0;

    void SetUp() override
    {
        HolderFixture::SetUp();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        // A timer all the same: a paste fills the boxes before the code is read.
        timings().signInCodePause = 1ms;
        ApiConstant::initSecrets(testBuildConfig());
        auth = makeCubit<AuthCubit>(logs.log, Clock::current(), repos->auth, repos->subscriptions);
        subscription = makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth, repos->subaccounts, repos->popups);
        devices = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
        servers = makeCubit<ServerCubit>(logs.log, Clock::current(), repos->servers, repos->subscriptions, repos->language);
        onboarding = makeCubit<OnboardingCubit>(logs.log);
        clipboard = makeCubit<ClipboardCubit>(ClipboardCubit::Deps{.currentLocation = [] { return std::optional<QString>(); }});
        SubscriptionAnswerFields answer;
        answer.servers = QJsonArray{serverJson("Germany", 5)};
        answerSubscription(answer);
        backend.on("GET", "/used-data/*", FakeAnswer::json(R"({"traffic_limit":0,"used_traffic":0,"data_strategy":"month"})"));
        backend.on("GET", "/subaccount/*", FakeAnswer::json(R"([{"device_name":"A","mac":"m1"},{"device_name":"B","mac":"m2"},{"device_name":"C","mac":"m3"}])"));
        backend.on("GET", "/parent-info/*", FakeAnswer::json(R"({"parent_mac":null})"));

        RouterConfig c;
        c.initialLocation = QStringLiteral("/home");
        c.routes.push_back(PageRoute{QStringLiteral("/home"), [](const RouteState&) { return new QWidget; }});
        c.routes.push_back(PageRoute{QStringLiteral("/auth"), [this](const RouteState&) -> QWidget* { return makeScreen(); }});
        c.routes.push_back(PageRoute{QStringLiteral("/onboarding"), [this](const RouteState&) -> QWidget* {
            return new OnboardingScreen(onboarding, auth, 652);
        }});
        c.routes.push_back(PageRoute{QStringLiteral("/qr"), [this](const RouteState&) -> QWidget* {
            return new ScanQrScreen({.devices = devices,
                                     .linkBase = kLinkBase,
                                     .pickPicture = [this] { return pickedPicture; },
                                     .popups = popupHost,
                                     .permissions = permissions});
        }});
        c.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
        router = std::make_unique<Router>(std::move(c));
        NavigatorKey::root().attach(router.get());
        pageKey.attach(router.get());
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // Loads a page started, and the reloads of a sign-in, end before the holders and the log
        // they write to go.
        EXPECT_TRUE(waitUntil([&] {
            settle();
            return !reloadingAfterSignIn() && subscription->state().status != SubscriptionInfoStatus::loading &&
                   servers->state().status != ServerStatus::loading && devices->state().status != SubaccountStatus::loading;
        }));
        view.reset();
        settle();
        NavigatorKey::root().attach(nullptr);
        router.reset();
        sl.reset();
        devices->close();
        auth.reset();
        subscription.reset();
        devices.reset();
        servers.reset();
        onboarding.reset();
        clipboard.reset();
        FocusService::reset();
        CurrentTheme::set(ThemeApp::items().at(0));
        CurrentLanguage::set(QLocale(QStringLiteral("en")));
        ApiConstant::resetForTests();
        Timings::reset();
        HolderFixture::TearDown();
    }

    AuthScreen* makeScreen()
    {

        return new AuthScreen({.auth = auth,
                               .subscription = subscription,
                               .devices = devices,
                               .servers = servers,
                               .clipboard = clipboard,
                               .log = &logs.log,
                               .navigator = Navigator(pageKey),
                               .startPurchase = [this] { ++purchases; },
                               .loadCanUsePromocode =
                                   [this] {
                                       ++promoLoads;
                                       return nothingToLoad();
                                   },
                               .popups = popupHost});
    }
    // Pushes the sign-in page above "/home" and lets its first frame pass and the subscription
    // load it starts end (two loads of one holder at a time are no part of these tests).
    AuthScreen* openPage()
    {
        runDetached(router->push(QStringLiteral("/auth")));
        settle();
        EXPECT_TRUE(waitUntil([&] { return subscription->state().status != SubscriptionInfoStatus::loading; }));
        return authPage();
    }
    // Whether a sign-in or a QR join still reloads the account: its page closes once the
    // reloads have ended. (The holders' statuses alone do not say: the chain's steps run one
    // after another, and a refresh of the subscription shows no loading status.)
    bool reloadingAfterSignIn() const
    {
        return authPage() && (auth->state().status == AuthStatus::verified || devices->state().hasJoinedParentAccount);
    }
    // Asks for a code for email as the user does, the captcha solved: the page shows its code body.
    void requestCode(const QString& email)
    {
        backend.on("POST", "/auth", FakeAnswer::json("{}"));
        backend.on("POST", "/captcha/generate", FakeAnswer::json(R"({"captcha_id":"c","background":"aGk=","piece":"aGk=","piece_y":1})"));
        backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
        auth->emailController().setText(email);
        runTask(auth->getCaptchaData());
        runTask(auth->sendCaptchaPuzzlePartPosition(10));
        runTask(auth->registerUser());
        settle();
    }
    // The sign-in page shown (a closed one may wait hidden for its deletion).
    AuthScreen* authPage() const { return shown<AuthScreen>("auth_screen"); }
    // The shown widget of that object name (the screens carry no meta-object of their own).
    template <typename T>
    T* shown(const char* name) const
    {
        for (auto* w : view->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(view.get()))
                return static_cast<T*>(w);
        return nullptr;
    }
    QStringList openPopups() const
    {
        QStringList names;
        for (auto* overlay : view->findChildren<PopupOverlay*>())
            if (overlay->isVisibleTo(view.get()) && overlay->content())
                names << overlay->content()->objectName();
        return names;
    }
    // Taps the barrier of the top popup; whether that closed it.
    bool closesOnATapOutside()
    {
        const qsizetype before = openPopups().size();
        QList<PopupOverlay*> overlays;
        for (auto* overlay : view->findChildren<PopupOverlay*>())
            if (overlay->isVisibleTo(view.get()))
                overlays << overlay;
        if (overlays.isEmpty())
            return false;
        QTest::mouseClick(overlays.last(), Qt::LeftButton, {}, QPoint(3, 3));
        settle();
        return openPopups().size() < before;
    }
    void signIn()
    {
        backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-1"})"));
        auth->handlePasteCode({"1", "2", "3", "4", "5", "6"});
        runTask(auth->submitVerification());
    }
    int lastIndexOf(const QString& prefix) const
    {
        const QList<FakeRequest> all = backend.requests();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all.at(i).path.startsWith(prefix))
                return int(i);
        return -1;
    }
    int firstIndexOf(const QString& prefix, int from) const
    {
        const QList<FakeRequest> all = backend.requests();
        for (qsizetype i = from; i < all.size(); ++i)
            if (all.at(i).path.startsWith(prefix))
                return int(i);
        return -1;
    }
};

TEST_F(AuthScreenTest, TheModeDecidesWhatASignInOpens)
{
    struct Row {
        AuthScreenMode mode;
        bool purchase;
    };
    for (const Row& row : {Row{AuthScreenMode::base, false}, Row{AuthScreenMode::restore, false}, Row{AuthScreenMode::onboarding, false},
                           Row{AuthScreenMode::beforePurchase, true}}) {
        SCOPED_TRACE(authScreenModeText(row.mode).toStdString());
        router->go(QStringLiteral("/home"));
        settle();
        purchases = 0;
        auth->setAuthScreenMode(row.mode);
        ASSERT_NE(openPage(), nullptr);
        const int before = int(backend.requests().size());
        signIn();
        ASSERT_TRUE(waitUntil([&] { settle(); return purchases > 0 || openPopups().contains("auth_success_popup"); }));
        EXPECT_EQ(purchases, row.purchase ? 1 : 0);
        EXPECT_EQ(authPage(), nullptr) << router->currentLocations().join(",").toStdString(); // the page was closed
        if (!row.purchase) {
            EXPECT_EQ(openPopups(), QStringList{"auth_success_popup"});
            EXPECT_FALSE(closesOnATapOutside());
        }
        // The reloads ran in turn: subscription, servers (a subscription read), traffic, devices.
        const int traffic = firstIndexOf("/used-data/", before);
        const int deviceList = firstIndexOf("/subaccount/", before);
        ASSERT_GE(traffic, 0);
        EXPECT_LT(lastIndexOf("/subscription/"), traffic);
        EXPECT_GT(deviceList, traffic);
        router->pop();
        settle();
    }
}

TEST_F(AuthScreenTest, ASuccessPopupContinueGoesHome)
{
    ASSERT_NE(openPage(), nullptr);
    signIn();
    ASSERT_TRUE(waitUntil([&] { settle(); return openPopups().contains("auth_success_popup"); }));
    auto* popup = shown<AuthSuccessPopup>("auth_success_popup");
    ASSERT_TRUE(waitUntil([&] { return popup->body()->findChild<TextApp*>("auth_devices_line")->text() == "3 of 1 devices are connected"; }));
    popup->body()->mainButton()->click();
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_EQ(router->location(), "/home");
    EXPECT_EQ(auth->state().status, AuthStatus::initial);
}

// The page closes on the navigator it was handed (here the root key is attached to nothing).
TEST_F(AuthScreenTest, ADeviceLimitFailureClosesThePageAndOpensItsPopup)
{
    struct Row {
        const char* detail;
        bool limit;
    };
    NavigatorKey::root().attach(nullptr);
    backend.on("POST", "/captcha/generate", FakeAnswer::json(R"({"captcha_id":"c","background":"aGk=","piece":"aGk=","piece_y":1})"));
    backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
    for (const Row& row : {Row{"You have created too many accounts today", true}, Row{"Device: reached the maximum number of devices", true},
                           Row{"Mail server is down", false}}) {
        SCOPED_TRACE(row.detail);
        router->go(QStringLiteral("/home"));
        settle();
        AuthScreen* page = openPage();
        ASSERT_NE(page, nullptr);
        runTask(auth->getCaptchaData());
        runTask(auth->sendCaptchaPuzzlePartPosition(10));
        backend.on("POST", "/auth", FakeAnswer::json(QJsonDocument(QJsonObject{{"detail", row.detail}}).toJson(), 400));
        auth->emailController().setText("a@b.co");
        page->emailPage()->continueButton()->click();
        ASSERT_TRUE(waitUntil([&] { return auth->state().status == AuthStatus::errorEmail; }));
        settle();
        if (row.limit) {
            EXPECT_EQ(authPage(), nullptr);
            EXPECT_EQ(openPopups(), QStringList{"device_limit_exceeded_popup"});
            router->pop();
            settle();
        } else {
            ASSERT_EQ(authPage(), page);
            EXPECT_TRUE(openPopups().isEmpty());
            EXPECT_TRUE(page->emailPage()->errorLine()->isVisible());
            EXPECT_EQ(page->emailPage()->errorLine()->text(), row.detail);
        }
    }
}

TEST_F(AuthScreenTest, TheParentPollLivesAsLongAsThePage)
{
    // Opening starts it; CANCEL closes the page and ends it.
    auth->setAuthScreenMode(AuthScreenMode::base);
    AuthScreen* page = openPage();
    EXPECT_TRUE(devices->isCheckingParent());
    EXPECT_EQ(page->emailPage()->additionalButton()->shownText(), "CANCEL");
    page->emailPage()->additionalButton()->click();
    settle();
    EXPECT_EQ(authPage(), nullptr);
    EXPECT_FALSE(devices->isCheckingParent());

    // SKIP in onboarding mode: the confirmation, whose SKIP goes home; the page's end ends the poll.
    auth->setAuthScreenMode(AuthScreenMode::onboarding);
    page = openPage();
    EXPECT_TRUE(devices->isCheckingParent());
    EXPECT_EQ(page->emailPage()->additionalButton()->shownText(), "SKIP");
    page->emailPage()->additionalButton()->click();
    settle();
    EXPECT_EQ(promoLoads, 1);
    ASSERT_EQ(openPopups(), QStringList{"auth_skip_popup"});
    shown<AuthSkipPopup>("auth_skip_popup")->body()->additionalButton()->click(); // "SKIP"
    settle();
    EXPECT_EQ(router->location(), "/home");
    EXPECT_EQ(authPage(), nullptr);
    EXPECT_FALSE(devices->isCheckingParent());

    // Destroyed any other way: the poll ends too.
    page = openPage();
    EXPECT_TRUE(devices->isCheckingParent());
    router->go(QStringLiteral("/home"));
    settle();
    EXPECT_FALSE(devices->isCheckingParent());
}

TEST_F(AuthScreenTest, AQrJoinReloadsAndOpensTheSuccessPopup)
{
    runDetached(router->push(QStringLiteral("/auth")));
    settle();
    AuthScreen* page = authPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->qrPanel()->code()->data()); // no account id yet: the spinner
    ASSERT_TRUE(waitUntil([&] { return subscription->state().deviceName.has_value(); }));
    EXPECT_EQ(*page->qrPanel()->code()->data(), subscription->state().getQrAuthLink("https://link.zanto.example"));

    backend.on("GET", "/parent-info/*", FakeAnswer::json(R"({"parent_mac":"parent-9"})"));
    runTask(devices->onParentPollTick());
    ASSERT_TRUE(waitUntil([&] { settle(); return openPopups().contains("auth_success_popup"); }));
    EXPECT_FALSE(devices->state().hasJoinedParentAccount);
    EXPECT_EQ(authPage(), nullptr);
    EXPECT_FALSE(devices->isCheckingParent());
    EXPECT_TRUE(closesOnATapOutside());
    EXPECT_EQ(runTask(repos->auth->getAccountId()), "parent-9");
}

TEST_F(AuthScreenTest, AClipboardCodeAfterATypedOneIsSubmittedOnce)
{
    AuthScreen* page = openPage();
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"detail":"Invalid token"})", 400));
    clipboard->updateText({"1", "2", "3", "4", "5", "6"}); // from the initial state: not applied
    settle();
    EXPECT_TRUE(backend.requestsTo("/auth/verify").isEmpty());

    // A typed sixth digit leaves an empty list; the next six-digit offer is submitted, once.
    TokenFieldBlock* boxes = page->codePage()->codePanel();
    auth->handlePasteCode({"1", "1", "1", "1", "1", " "});
    boxes->box(5)->editor()->setFocus();
    QTest::keyClick(boxes->box(5)->editor(), Qt::Key_1);
    EXPECT_TRUE(clipboard->state().loaded);
    EXPECT_TRUE(clipboard->state().digits.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/auth/verify").size() == 1 && auth->state().status == AuthStatus::invalidCode; }));

    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":"acc-5"})"));
    clipboard->updateText({"2", "4", "6", "8", "1", "0"});
    clipboard->updateText({"2", "4", "6", "8", "1", "0"}); // a repeat of six: no second submit
    ASSERT_TRUE(waitUntil([&] { return auth->state().status == AuthStatus::verified; }));
    ASSERT_EQ(backend.requestsTo("/auth/verify").size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/auth/verify").last().body).object().value("token").toInteger(), 246810);
}

TEST_F(AuthScreenTest, AfterARejectedCodeTheUserTypesAgainFromTheFirstBox)
{
    AuthScreen* page = openPage();
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"detail":"Invalid token"})", 400));
    requestCode(QStringLiteral("someone@mail.ru"));
    ASSERT_EQ(page->shownBody(), page->codePage());
    TokenFieldBlock* boxes = page->codePage()->codePanel();
    ASSERT_TRUE(waitUntil([&] { return boxes->box(0)->hasFieldFocus(); }));

    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6})
        QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/auth/verify").size() == 1 && auth->state().status == AuthStatus::invalidCode; }));
    // The boxes are empty and the focus is back in box 0, not somewhere in the frame.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return page->codePage()->codePanel()->box(0)->hasFieldFocus();
    }));
    for (int i = 0; i < AuthCubit::kCodeLength; ++i)
        EXPECT_TRUE(page->codePage()->codePanel()->box(i)->text().trimmed().isEmpty()) << i;
}

// What a page paints, as a sorted list of its texts.
QStringList paintedWords(QWidget& page)
{
    QStringList words;
    for (const PaintedText& text : paintedTexts(page))
        words << text.text;
    words.sort();
    return words;
}

// A sign-in page kept open while the language changes shows what a page built in the new
// language shows, on its e-mail page and on its code page.
TEST_F(AuthScreenTest, ALanguageSwitchReTextsAnOpenPage)
{
    AuthScreen* page = openPage();
    const auto builtInRussian = [&] {
        std::unique_ptr<AuthScreen> fresh(makeScreen());
        fresh->resize(page->size());
        fresh->show();
        // Only its layout: its first-frame work would start the sign-in afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return paintedWords(*fresh);
    };
    const QStringList english = paintedWords(*page);
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_NE(paintedWords(*page), english);
    EXPECT_EQ(paintedWords(*page), builtInRussian());

    CurrentLanguage::set(QLocale(QStringLiteral("en")));
    requestCode(QStringLiteral("someone@mail.ru"));
    ASSERT_EQ(page->shownBody(), page->codePage());
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(paintedWords(*page), builtInRussian());
}

// Return in the e-mail field that refuses the address (not an address, or the captcha not solved
// yet) leaves the focus in the field, where the user fixes it.
TEST_F(AuthScreenTest, ReturnThatRefusesTheAddressKeepsTheFocusInTheField)
{
    AuthScreen* page = openPage();
    ASSERT_NE(page, nullptr);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    TextFieldApp* field = page->emailPage()->emailField();
    const struct {
        const char* typed;
        bool invalid;
    } rows[] = {{"not-an-address", true}, {"someone@mail.ru", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auth->emailController().setText(QString::fromLatin1(row.typed));
        field->editor()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFieldFocus());
        QTest::keyClick(field->editor(), Qt::Key_Return);
        settle();
        EXPECT_EQ(auth->state().status == AuthStatus::invalidEmail, row.invalid);
        EXPECT_EQ(auth->state().isCaptchaRequiredError, !row.invalid);
        EXPECT_TRUE(field->hasFieldFocus());
    }
}

TEST_F(AuthScreenTest, TheCaptchaCardOpensThePopupAndIgnoresTapsOnceSolved)
{
    AuthScreen* page = openPage();
    CaptchaButton* card = page->emailPage()->captchaButton();
    backend.on("POST", "/captcha/generate", FakeAnswer::json(R"({"captcha_id":"c","background":"aGk=","piece":"aGk=","piece_y":1})"));
    backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
    EXPECT_EQ(card->label()->text(), "Confirm you are human");

    auth->emailController().setText("a@b.co");
    runTask(auth->registerUser()); // continue without a solved captcha
    EXPECT_EQ(card->frameColor(), QColor::fromRgba(0xFFFF0633));

    card->openCaptchaPopup();
    EXPECT_TRUE(card->isLoading());
    EXPECT_FALSE(card->takesTaps());
    EXPECT_EQ(card->label()->text(), "Loading");
    ASSERT_TRUE(waitUntil([&] { settle(); return openPopups() == QStringList{"captcha_popup"}; }));
    EXPECT_FALSE(card->isLoading());
    auto* popup = shown<CaptchaPopup>("captcha_popup");
    popup->refreshButton()->click(); // a new captcha, the popup stays
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/captcha/generate").size() == 2; }));
    settle();
    EXPECT_EQ(openPopups(), QStringList{"captcha_popup"});

    runTask(auth->sendCaptchaPuzzlePartPosition(100)); // solved: the popup closes
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_EQ(card->label()->text(), "Successful!");
    EXPECT_FALSE(card->takesTaps());
    EXPECT_NE(card->frameColor(), QColor::fromRgba(0xFFFF0633));
    card->openCaptchaPopup(); // ignored
    settle();
    EXPECT_EQ(backend.requestsTo("/captcha/generate").size(), 2);
    EXPECT_TRUE(openPopups().isEmpty());
    EXPECT_NE(authPage(), nullptr); // the captcha's close never reached the page
}

TEST(ScanQrLink, OnlyThisClientsDeviceLinksAreTaken)
{
    const QString base = "https://link.zanto.example";
    struct Row {
        QString text;
        bool taken;
    };
    for (const Row& row : {Row{base + "/2MSU/srg1g167?ACC_1-x?Desktop PC", true},
                           Row{base + "/2MSU/srg1g167?ACC?", false},                 // no device name
                           Row{base + "/2MSU/srg1g167?AC/C?Desktop", false},         // an id of another form
                           Row{base + "/2MSU/srg1g167?" + QString(129, 'a') + "?PC", false},
                           Row{"https://evil.example/2MSU/srg1g167?ACC?PC", false},  // another link base
                           Row{base + ".evil.example/2MSU/srg1g167?ACC?PC", false},
                           Row{"x?123", false}}) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ScanQrScreen::isDeviceLink(row.text, base), row.taken);
    }
}

TEST_F(AuthScreenTest, TheScanPageHandlesOneCodeAtATime)
{
    runTask(repos->auth->saveAccountId("me-1"));
    runDetached(router->push(QStringLiteral("/qr")));
    settle();
    auto* page = shown<ScanQrScreen>("scan_qr_screen");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->hasCameraPermission(); }));

    // Not a link of this client: the error popup, nothing sent, the next code is handled.
    page->onDetect(QStringLiteral("x?123?PC"));
    settle();
    EXPECT_EQ(openPopups(), QStringList{"image_qr_scan_error_popup"});
    EXPECT_FALSE(page->heldCode());
    router->pop();
    settle();

    // A failed request: the error popup and the latch lets go.
    backend.on("POST", "/subaccount/add", FakeAnswer::json(R"({"detail":"no"})", 500));
    const QString link = kLinkBase + "/2MSU/srg1g167?ACC-2?Laptop";
    page->onDetect(link);
    ASSERT_TRUE(waitUntil([&] { settle(); return openPopups() == QStringList{"image_qr_scan_error_popup"}; }));
    EXPECT_FALSE(page->heldCode());
    router->pop();
    settle();

    // Two detections in a row: one request; the success keeps the page latched.
    backend.on("POST", "/subaccount/add", FakeAnswer::json("{}"));
    const qsizetype before = backend.requestsTo("/subaccount/add").size();
    page->onDetect(link);
    page->onDetect(link);
    ASSERT_TRUE(waitUntil([&] { return devices->state().showNewDeviceAddedPopup; }));
    EXPECT_EQ(backend.requestsTo("/subaccount/add").size(), before + 1);
    page->onDetect(link);
    settle();
    EXPECT_EQ(backend.requestsTo("/subaccount/add").size(), before + 1);
    EXPECT_EQ(page->heldCode(), link);
    const QJsonObject body = QJsonDocument::fromJson(backend.requestsTo("/subaccount/add").last().body).object();
    EXPECT_EQ(body.value("sub_account").toString(), "ACC-2");
    EXPECT_EQ(body.value("parent").toString(), "me-1");
}

// The reader area follows the camera permission alone: granted, the camera area (empty without a
// camera back-end) and no request; refused, the request panel with its own close icon.
TEST_F(AuthScreenTest, TheScanPageShowsTheCameraAreaWheneverThePermissionIsGranted)
{
    struct Row {
        const char* name;
        std::shared_ptr<PermissionPort> port;
        bool camera;
    };
    for (const Row& row : {Row{"granted", std::make_shared<DesktopPermissionPort>(), true},
                           Row{"refused", std::make_shared<RefusingPermissionPort>(), false}}) {
        SCOPED_TRACE(row.name);
        permissions = row.port;
        runDetached(router->push(QStringLiteral("/qr")));
        settle();
        auto* page = shown<ScanQrScreen>("scan_qr_screen");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { settle(); return page->hasCameraPermission() == row.camera && page->isShowingCamera() == row.camera; }));
        EXPECT_EQ(shown<QWidget>("scan_qr_camera") != nullptr, row.camera);
        EXPECT_EQ(shown<QWidget>("permission_required_popup") != nullptr, !row.camera);
        router->pop();
        settle();
    }
}

// With the camera refused, the request set inside the page follows a live language switch too.
TEST_F(AuthScreenTest, TheScanPageWithTheCameraRefusedFollowsALiveLanguageSwitch)
{
    permissions = std::make_shared<RefusingPermissionPort>();
    expectALiveSwitchShowsWhatAFreshPageShows([&]() -> QWidget* {
        if (router->canPop())
            router->pop();
        runDetached(router->push(QStringLiteral("/qr")));
        EXPECT_TRUE(waitUntil([&] { settle(); return shown<QWidget>("permission_required_popup") != nullptr; }));
        return shown<ScanQrScreen>("scan_qr_screen");
    });
}

TEST_F(AuthScreenTest, TheGalleryReadsTheCodeOfAPicture)
{
    runTask(repos->auth->saveAccountId("me-1"));
    backend.on("POST", "/subaccount/add", FakeAnswer::json("{}"));
    runDetached(router->push(QStringLiteral("/qr")));
    settle();
    auto* page = shown<ScanQrScreen>("scan_qr_screen");
    TempFolders temp;
    const QString link = kLinkBase + "/2MSU/srg1g167?ACC-3?Phone";
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.drawImage(40, 40, QrImageApp::render(QrMatrix::encode(link), 320));
    }
    pickedPicture = temp.work() + "/code.png";
    ASSERT_TRUE(picture.save(pickedPicture));
    EXPECT_EQ(ScanQrScreen::readQrPicture(pickedPicture), link);
    // An SVG named .png is no picture, even one that QtSvg would draw the code into from a file.
    const QString disguised = temp.work() + "/disguised.png";
    temp.write(disguised, R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="400">)"
                          R"(<image width="400" height="400" xlink:href=")" + pickedPicture.toUtf8() + "\"/></svg>");
    ASSERT_FALSE(QImageReader(disguised).read().isNull()) << "Qt's own guess reads it";
    EXPECT_EQ(ScanQrScreen::readQrPicture(disguised), std::nullopt);

    runTask(page->scanPicture());
    ASSERT_TRUE(waitUntil([&] { return devices->state().showNewDeviceAddedPopup; }));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestsTo("/subaccount/add").last().body).object().value("sub_account").toString(), "ACC-3");

    pickedPicture.clear(); // nothing picked: the error popup
    runTask(page->scanPicture());
    settle();
    EXPECT_EQ(openPopups(), QStringList{"image_qr_scan_error_popup"});
}

TEST_F(AuthScreenTest, OnboardingEndsOnTheSignInPageInItsMode)
{
    router->go(QStringLiteral("/onboarding"));
    settle();
    auto* page = shown<OnboardingScreen>("onboarding_screen");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->picture()->asset(), "assets/images/svg/onboarding_1.svg");
    CurrentTheme::set(ThemeApp::items().at(1)); // the light picture
    EXPECT_EQ(page->picture()->asset(), "assets/images/svg/onboarding_1_light.svg");
    for (int press = 1; press <= 3; ++press) {
        page->continueButton()->click();
        EXPECT_EQ(onboarding->state().slideIndex, press);
    }
    EXPECT_EQ(page->text()->text(), "To use the subscription on other devices, log in via e-mail.");
    EXPECT_EQ(page->picture()->asset(), "assets/images/svg/onboarding_4_light.svg");
    page->continueButton()->click();
    settle();
    EXPECT_EQ(auth->state().screenMode, AuthScreenMode::onboarding);
    EXPECT_EQ(router->currentLocations(), QStringList{"/auth"}); // replaced, not pushed
    EXPECT_FALSE(router->canPop());
    EXPECT_EQ(authPage()->emailPage()->additionalButton()->shownText(), "SKIP");
}

TEST_F(AuthScreenTest, ScreenshotsSignInPageAndPopups)
{
    backend.on("POST", "/auth", FakeAnswer::json("{}"));
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = QStringLiteral("_%1_%2").arg(look.theme).arg(look.language);
        router->go(QStringLiteral("/home"));
        settle();
        auth->setAuthScreenMode(AuthScreenMode::onboarding);
        AuthScreen* page = openPage();
        ASSERT_TRUE(waitUntil([&] { return page->qrPanel()->code()->data().has_value(); }));
        // As the page first shows, the field empty and not focused: its hint, the sample address,
        // reads on the field's fill as small text must (4.5:1), as it does once the field has had
        // the focus.
        auth->emailController().setText(QString());
        dropFocusNoKeyGave();
        {
            TextFieldApp* field = page->emailPage()->emailField();
            const QImage drawn = field->grab().toImage();
            QList<PaintedText> hints;
            for (const PaintedText& t : paintedTexts(*field))
                if (t.text == QStringLiteral("name@example.com"))
                    hints << t;
            ASSERT_EQ(hints.size(), 1);
            const QPoint corner = hints[0].line.boundingRect().topLeft().toPoint() - QPoint(2, 0);
            const QColor fill = drawn.pixelColor(corner);
            const QColor pen = hints[0].color;
            const double a = pen.alphaF();
            const QColor shown = QColor::fromRgbF(pen.redF() * a + fill.redF() * (1 - a), pen.greenF() * a + fill.greenF() * (1 - a),
                                                  pen.blueF() * a + fill.blueF() * (1 - a));
            EXPECT_GE(contrastRatio(shown, fill), 4.5) << shown.name().toStdString() << " on " << fill.name().toStdString();
        }
        // Measured before the picture: its layout check gives every control the focus in turn.
        EXPECT_FALSE(saveScreenshot(*view, "auth_email_page_empty" + suffix).isEmpty());
        auth->emailController().setText("someone@mail.ru");
        runTask(auth->registerUser()); // no captcha: the card turns to the error colour
        EXPECT_FALSE(saveScreenshot(*view, "auth_email_page" + suffix).isEmpty());
        {
            // In either theme the code is dark on light with its quiet zone, and it reads back.
            QrImageApp* code = page->qrPanel()->code();
            const QImage drawn = code->grab().toImage();
            EXPECT_GT(qGray(drawn.pixel(2, 2)), 200);
            EXPECT_GT(qGray(drawn.pixel(drawn.width() / 2, 2)), 200);
            TempFolders temp;
            const QString file = temp.work() + "/drawn.png";
            ASSERT_TRUE(drawn.save(file));
            EXPECT_EQ(ScanQrScreen::readQrPicture(file), code->data());
        }

        backend.on("POST", "/captcha/generate", FakeAnswer::json(R"({"captcha_id":"c","background":"aGk=","piece":"aGk=","piece_y":1})"));
        backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
        runTask(auth->getCaptchaData());
        runTask(auth->sendCaptchaPuzzlePartPosition(10));
        runTask(auth->registerUser());
        auth->onResendTick();
        settle();
        ASSERT_EQ(page->shownBody(), page->codePage());
        EXPECT_FALSE(saveScreenshot(*view, "auth_code_page" + suffix).isEmpty());

        page->emailPage()->additionalButton()->click(); // back to the e-mail page, then the skip popup
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "auth_skip_popup" + suffix).isEmpty());
        router->pop();
        settle();

        runDetached(openPopup(popupHost, new DeviceLimitExceededPopup(*devices, *subscription, nullptr, {}, popupHost)));
        runTask(devices->loadDevices());
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "auth_device_limit_popup" + suffix).isEmpty());
        router->pop();
        settle();

        runDetached(openPopup(popupHost, new AuthSuccessPopup(*auth, *devices, *subscription, nullptr, Navigator(NavigatorKey::root())), {.isDismissible = false}));
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "auth_success_popup" + suffix).isEmpty());
        router->pop();
        settle();

        runDetached(router->push(QStringLiteral("/qr")));
        settle();
        // The permission granted and no camera back-end: the empty camera area.
        ASSERT_TRUE(waitUntil([&] { return shown<ScanQrScreen>("scan_qr_screen")->isShowingCamera(); }));
        EXPECT_EQ(shown<QWidget>("permission_required_popup"), nullptr);
        EXPECT_FALSE(saveScreenshot(*view, "scan_qr_screen" + suffix).isEmpty());
        shown<ScanQrScreen>("scan_qr_screen")->onDetect(QStringLiteral("not a link"));
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "scan_qr_error_popup" + suffix).isEmpty());
        router->pop();
        settle();

        router->go(QStringLiteral("/onboarding"));
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "onboarding_first" + suffix).isEmpty());
        onboarding->goToNextSlide();
        onboarding->goToNextSlide();
        onboarding->goToNextSlide();
        settle();
        EXPECT_FALSE(saveScreenshot(*view, "onboarding_last" + suffix).isEmpty());
        onboarding = makeCubit<OnboardingCubit>(logs.log);
    });
}

} // namespace
