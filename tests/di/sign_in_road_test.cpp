// The sign-in road through the client's own window against the stand-in backend's answers: the
// locator's table, the window's holders, the route table and the screens, driven by mouse and
// key events from the onboarding slides to a signed-in device.

#include "di/locator.h"
#include "di/zanto_vpn.h"

#include "core/config/focus/focus_service.h"
#include "core/config/window/window_controller.h"
#include "core/utils/constant/api_constant.h"
#include "data/repositories/auth_repository.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/router/router.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/auth/screen_auth.h"
#include "presentation/screens/auth/widgets/auth_captcha_button.h"
#include "presentation/screens/auth/widgets/auth_captcha_popup.h"
#include "presentation/screens/auth/widgets/auth_email_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_field_block.h"
#include "presentation/screens/auth/widgets/captcha_geometry.h"
#include "presentation/screens/onboarding/screen_onboarding.h"
#include "presentation/window_holders.h"

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "standin_routes.h"
#include "standin_sign_in.h"
#include "standin_window_fixture.h"
#include "temp_folders.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct SignInRoad : StandinWindowFixture {
    StandinSignIn signIn;

    void prepare() override
    {
        signIn.install(backend, demo);
        // With the pause at zero, the test spends no real time on it between asking for a code and
        // going on.
        timings().signInCodePause = std::chrono::milliseconds(0);
    }

    // Several widgets can carry one object name, so the search goes through all of them and takes
    // the first that is not hidden within `root`. The cast is unchecked: the caller has to pair
    // the name with the right type. Null means none is showing, which the test also uses to wait
    // for a popup to close. `root` must exist before the call.
    template <typename T>
    T* shown(const char* name) const
    {
        for (auto* w : root->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root.get()))
                return static_cast<T*>(w);
        return nullptr;
    }
    void drag(QWidget* target, QPoint from, int dx) const
    {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        const QPointF to = QPointF(from) + QPointF(dx, 0);
        // A move reports no button of its own; the held one goes in the buttons argument, which is
        // how a widget tells a drag from a hover. One move covers the whole distance, and
        // sendEvent delivers it before the release follows.
        QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to.toPoint());
    }
};

TEST_F(SignInRoad, FromTheOnboardingSlidesToASignedInDevice)
{
    root = std::make_unique<ZantoVpn>(QStringList{});
    root->resize(800, 652);
    root->show();
    // Keyboard focus needs an active window, and the code digits further down are sent to
    // whichever widget has the focus.
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    root->router().go(QStringLiteral("/onboarding"));
    settle();

    // Four slides, then the sign-in page in its onboarding mode.
    for (int press = 0; press < 4; ++press) {
        // Looked up afresh on each pass, so a press that left the slides too early fails here with
        // its index instead of clicking a stale pointer.
        auto* slides = shown<OnboardingScreen>("onboarding_screen");
        ASSERT_NE(slides, nullptr) << press;
        QTest::mouseClick(slides->continueButton(), Qt::LeftButton);
        settle();
    }
    // The condition calls settle() itself, so pending work keeps moving while the test waits.
    ASSERT_TRUE(waitUntil([&] { settle(); return shown<AuthScreen>("auth_screen") != nullptr; }));
    EXPECT_EQ(root->router().location(), "/auth");
    AuthScreen* page = shown<AuthScreen>("auth_screen");
    EmailEnterScreen* email = page->emailPage();
    EXPECT_EQ(email->additionalButton()->shownText(), "SKIP");

    // The e-mail, typed.
    email->emailField()->editor()->setFocus();
    QTest::keyClicks(email->emailField()->editor(), QStringLiteral("demo@zanto.example"));

    // The captcha: the card opens the popup; the thumb is dragged onto the gap.
    QTest::mouseClick(email->captchaButton(), Qt::LeftButton, {}, QPoint(40, CaptchaButton::kPictureOverlap + 30));
    ASSERT_TRUE(waitUntil([&] { settle(); return shown<CaptchaPopup>("captcha_popup") != nullptr; }));
    auto* captcha = shown<CaptchaPopup>("captcha_popup");
    const int gap = signIn.gapLeft(signIn.lastCaptchaId());
    ASSERT_GE(gap, 0);
    const CaptchaGeometry geometry{double(captcha->width())};
    // Scales the gap from the reference picture to this popup's width: its share of the reference
    // range becomes the same share of the thumb's travel. A gap a quarter of the way along with a
    // travel of 250.6 gives 62.65, rounded to 63 pixels.
    const int dx = int(std::lround(gap / (CaptchaGeometry::kReferenceWidth - CaptchaGeometry::kPieceWidth) * geometry.travel()));
    drag(captcha, captcha->thumbRect().center().toPoint(), dx);
    ASSERT_TRUE(waitUntil([&] { settle(); return shown<CaptchaPopup>("captcha_popup") == nullptr; }));
    // The popup closing does not by itself show that the answer was accepted; the label does.
    EXPECT_EQ(email->captchaButton()->label()->text(), "Successful!");

    // CONTINUE: the code is e-mailed and the code page shows.
    QTest::mouseClick(email->continueButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { settle(); return page->shownBody() == page->codePage(); }));
    EXPECT_EQ(backend.requestsTo("/auth").size(), 1);

    // The code from the demo e-mail, typed digit by digit: the sixth submits it.
    const QString code = demo.value("signIn").toObject().value("code").toString();
    TokenFieldBlock* boxes = page->codePage()->codePanel();
    // Each key goes to the focused widget, so the digits land properly only if the boxes pass the
    // focus along; box `i` is the fallback when nothing has it. An empty code would press no key,
    // and the wait below would run out.
    for (int i = 0; i < code.size(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : boxes->box(i)->editor(), code.at(i).toLatin1());

    ASSERT_TRUE(waitUntil([&] { settle(); return shown<QWidget>("auth_success_popup") != nullptr; }, 20000));
    // Exactly one request: typing the last digit must not submit the code twice.
    EXPECT_EQ(backend.requestsTo("/auth/verify").size(), 1);
    EXPECT_EQ(runTask(sl.get<AuthRepository>()->getAccountId()), demo.value("signIn").toObject().value("accountId").toString());

    // The popup's CONTINUE leads home.
    QTest::mouseClick(shown<AuthSuccessPopup>("auth_success_popup")->body()->mainButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(root->router().location(), "/home");
    EXPECT_EQ(shown<AuthScreen>("auth_screen"), nullptr);

    // The account's device list names this device, so the periodic device check keeps it signed in.
    runTask(readHolder<SubscriptionInfoCubit>()->checkDeviceStatus());
    EXPECT_EQ(runTask(sl.get<AuthRepository>()->getAccountId()), demo.value("signIn").toObject().value("accountId").toString());
}

} // namespace
