// The page behind a popup that grows after it opened is drawn as it was, only dimmed: the
// subscription tab behind the device-connected popup, the quests page behind the rating prompt
// with a star picked, and the exceptions page behind the add-website popup with its error. The
// pictures come from the window's backing store; CTest runs these tests once more at the device
// pixel ratio 1.4 of a scaled desktop (tests/CMakeLists.txt).

#include "account_fixture.h"
#include "exceptions_fixture.h"
#include "quests_fixture.h"

#include "backdrop_check.h"
#include "recording_chat.h"
#include "screenshot.h"

#include "core/config/focus/focusable.h"

#include "foundation/core/clock.h"
#include "foundation/router/navigator_view.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/screens/exceptions/exceptions_screen.h"
#include "presentation/screens/quests/quests_screen.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace {

// Shows page as the whole of the router's top page.
void showAsTopPage(Router& router, QWidget* page)
{
    auto* layout = new QVBoxLayout(router.topWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    settle();
}

PopupOverlay* shownOverlay(QWidget& view)
{
    PopupOverlay* top = nullptr;
    for (PopupOverlay* overlay : view.findChildren<PopupOverlay*>())
        if (overlay->isVisibleTo(&view))
            top = overlay;
    return top;
}

// The window's picture with the page alone, then once openAndGrow has opened the popup and
// made it grow: outside the popup's frame the page is the same, seen through the barrier.
void expectPageKeptBehindPopup(QWidget& view, const std::function<void()>& openAndGrow, const QString& name)
{
    // The run at a scaled desktop's ratio draws at that ratio.
    if (const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR"); !asked.isEmpty())
        EXPECT_NEAR(view.devicePixelRatioF(), asked.toDouble(), 0.01);
    const QImage page = shownPicture(view);
    openAndGrow();
    const QImage withPopup = shownPicture(view);
    PopupOverlay* overlay = shownOverlay(view);
    ASSERT_TRUE(overlay) << "the popup is open";
    const QString ratio = QString::number(view.devicePixelRatioF(), 'g', 3);
    saveShownPicture(page, QStringLiteral("popup_backdrop_%1_page_%2").arg(name, ratio));
    saveShownPicture(withPopup, QStringLiteral("popup_backdrop_%1_popup_%2").arg(name, ratio));
    const QRect frame(overlay->frame()->mapTo(&view, QPoint()), overlay->frame()->size());
    EXPECT_EQ(pixelsChangedBehind(page, withPopup, frame, PopupStyle{}.barrier, view.devicePixelRatioF()), 0)
        << "the page outside the popup is drawn as without it, at ratio " << ratio.toStdString();
    EXPECT_FALSE(saveScreenshot(view, QStringLiteral("popup_backdrop_%1_%2").arg(name, ratio)).isEmpty());
}

struct PopupBackdropSubscriptionTest : AccountFixture {};

TEST_F(PopupBackdropSubscriptionTest, TheSubscriptionTabBehindTheDeviceConnectedPopup)
{
    loadProfile([](QJsonObject&) {});
    view->setAutoFillBackground(true);
    view->setPalette(ThemeApp::palette(CurrentTheme::data()));
    showAsTopPage(*router, new SubscriptionScreenDesktop(*panes));
    expectPageKeptBehindPopup(*view, [&] {
        open(new AuthSuccessPopup(*auth, *devices, *subscription, nullptr, Navigator(NavigatorKey::root())));
        // The devices row fills in once the devices are known.
        runTask(devices->loadDevices());
    }, QStringLiteral("subscription_device_connected"));
}

struct PopupBackdropQuestsTest : QuestsFixture {
    std::shared_ptr<RatingCubit> rating;

    void SetUp() override
    {
        QuestsFixture::SetUp();
        rating = makeCubit<RatingCubit>(
            logs.log, Clock::current(),
            ratingRepositories(logs.log, Clock::current(), store, repos->popups, std::make_shared<RecordingChat>()),
            [](QString) -> QCoro::Task<> { co_return; });
    }
    void TearDown() override
    {
        rating->close();
        QuestsFixture::TearDown();
    }
};

TEST_F(PopupBackdropQuestsTest, TheQuestsPageBehindTheRatingPromptWithAStarPicked)
{
    answerItems();
    loadQuestsInfo({.roll = true, .days = 3});
    auto* screen = new QuestsScreen({.holders = wheelHolders(), .links = links, .ratingPopup = [this](std::function<void()> beforeSend) -> QWidget* {
                                         return new RatingPopup(rating, popupHost, Clock::current(), std::move(beforeSend));
                                     }});
    showPage(screen);
    ButtonMain* review = nullptr;
    for (ButtonMain* button : screen->findChildren<ButtonMain*>())
        if (button->focusable() && button->focusable()->focusNodeId() == QLatin1String("quests_review"))
            review = button;
    ASSERT_TRUE(review) << "the review challenge has its button";
    expectPageKeptBehindPopup(*view, [&] {
        review->click();
        ASSERT_TRUE(waitUntil([&] { return shownOverlay(*view) != nullptr; }, 5000)) << "the review button opens the prompt";
        PopupOverlay* overlay = shownOverlay(*view);
        auto* prompt = overlay ? dynamic_cast<RatingPopup*>(overlay->content()) : nullptr;
        ASSERT_TRUE(prompt) << "the rating prompt is open";
        // A star shows the comment field and the send button: the prompt grows.
        prompt->star(3)->click();
    }, QStringLiteral("quests_rating"));
}

struct PopupBackdropExceptionsTest : ExceptionsFixture {
    NavigatorKey key;
    std::unique_ptr<Router> router;
    std::shared_ptr<PopupHost> popupHost;
    std::unique_ptr<QWidget> view;
    QObject scrollBarLook;

    void SetUp() override
    {
        ExceptionsFixture::SetUp();
        themeEveryScrollBar(&scrollBarLook);
        router = exceptionsRouter(key);
        popupHost = std::shared_ptr<PopupHost>(router.get(), [](PopupHost*) {});
        view.reset(router->createView());
        view->setAutoFillBackground(true);
        view->setPalette(ThemeApp::palette(CurrentTheme::data()));
        view->resize(800, 652);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        runTask(cubit->loadData());
    }
    void TearDown() override
    {
        view.reset();
        router.reset();
        ExceptionsFixture::TearDown();
    }
};

TEST_F(PopupBackdropExceptionsTest, TheExceptionsPageBehindTheAddWebsitePopupWithItsError)
{
    showAsTopPage(*router, new ExceptionsScreen({.exceptions = cubit.get(), .navigator = Navigator(key), .popups = popupHost, .pictures = {}}));
    backend.on("POST", "/app/routing/domains/dev", FakeAnswer::json(R"({"detail":"Invalid domain"})", 400));
    expectPageKeptBehindPopup(*view, [&] {
        auto* popup = new AddDomainExceptionPopup(*cubit);
        runDetached(::openPopup(popupHost, popup));
        settle();
        // The error line under the field: the popup grows.
        popup->add();
        ASSERT_TRUE(waitUntil([&] { return !popup->addButton()->isLoading(); }, 5000));
        settle();
        EXPECT_FALSE(popup->field()->errorText()->text().isEmpty());
    }, QStringLiteral("exceptions_add_website"));
}

} // namespace
