/*
 * Builds the sign-in page and drives it from cubit state: the form's callbacks and the cubits
 * change that state, and the watchers set up in the constructor turn the changes into a body
 * switch, a pasted code or an account reload. The longer roads are coroutines started detached, so
 * the page can be destroyed while one of them waits. Each road that opens something therefore
 * takes a QPointer to the page and copies what must outlive it before the first wait, then checks
 * the pointer before going on. opened() starts the parent poll and the destructor cancels it, so
 * the two belong together.
 */
#include "presentation/screens/auth/screen_auth.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/routing/route_paths.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/screens/auth/widgets/auth_email_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_qr_panel.h"
#include "presentation/screens/auth/widgets/auth_skip_popup.h"
#include "presentation/screens/auth/widgets/auth_token_enter_screen.h"
#include "presentation/screens/auth/widgets/auth_token_field_block.h"
#include "presentation/navigation/purchase_flow.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/window_holders.h"

#include <QStackedWidget>
#include <QTimer>
#include <QPainter>
#include <QVBoxLayout>

// The parameter is moved into deps_, so the body must read deps_ and not the emptied deps. auth,
// subscription, devices, servers and log are dereferenced without a test and must be set;
// clipboard, startPurchase and loadCanUsePromocode may be left empty.
AuthScreen::AuthScreen(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("auth_screen"));
    qr_ = new QrAuthPanel(*deps_.subscription);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new ScreenHeader({.textRole = TextNumberStyle::h2});
    column->addWidget(header);
    body_ = new QStackedWidget;
    Clock& clock = Clock::current();
    email_ = new EmailEnterScreen(*deps_.auth, *deps_.log, clock, deps_.navigator, deps_.popups, [this] { onAdditional(); },
                                 [devices = deps_.devices, subscription = deps_.subscription, popups = deps_.popups] {
                                     // The factory captures the holders by value and not the page,
                                     // so it can run without touching the page. The PurchaseCubit
                                     // is looked up when the popup is built; a null one only
                                     // leaves out the upgrade offer.
                                     return new DeviceLimitExceededPopup(*devices, *subscription, findHolder<PurchaseCubit>().get(),
                                                                         SubscriptionNavigation::road(), popups);
                                 });
    code_ = new TokenEnterScreen(*deps_.auth, clock);
    auto* spinnerPage = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(new CircularProgressLoader({}), 0, Qt::AlignCenter);
    spinner_ = spinnerPage;
    body_->addWidget(email_);
    body_->addWidget(code_);
    body_->addWidget(spinner_);
    column->addWidget(body_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AdaptiveScreenContainer(
        {.mainContent = qr_,
         .scrollable = true,
         .sideElement = verticalScroll(form),
         .panes = deps_.panes.get(),
         .navigator = deps_.navigator,
         .log = deps_.log}));

    onLanguageChanged(this, [header] { header->setTitle(AppLocalizations::of().authorization()); });
    watch(deps_.auth.get(), this, [this](const AuthState&) { render(); });
    // Matches the step into verified only. Later states that stay verified do not match, so one
    // sign-in starts one reload.
    listen(
        deps_.auth.get(), this,
        [](const AuthState& prev, const AuthState& next) { return prev.status != AuthStatus::verified && next.status == AuthStatus::verified; },
        [this](const AuthState&) { onSignedIn(); });
    // Matches false to true only; finishJoin() clears the flag again, which lets a later join
    // match too.
    listen(
        deps_.devices.get(), this,
        [](const SubaccountState& prev, const SubaccountState& next) { return !prev.hasJoinedParentAccount && next.hasJoinedParentAccount; },
        [this](const SubaccountState&) { onJoinedParent(); });
    if (deps_.clipboard) {
        // Emptying the clipboard list after the sixth digit re-arms the paste below. The filter
        // wants a previous list of another length, so a second code arriving straight after the
        // first would otherwise be skipped.
        code_->codePanel()->setOnSixthDigit([clipboard = deps_.clipboard] { clipboard->updateText({}); });
        listen(
            deps_.clipboard.get(), this,
            [](const ClipboardState& prev, const ClipboardState& next) {
                // Both states must be loaded, so a code already present when the list is first
                // loaded is not pasted. Between loaded lists, going from 0 digits to 6 pastes,
                // while 6 to 6 does not, even when the digits differ.
                return prev.loaded && prev.digits.size() != AuthCubit::kCodeLength && next.loaded &&
                       next.digits.size() == AuthCubit::kCodeLength;
            },
            [this](const ClipboardState& next) { code_->codePanel()->pasteCode(next.digits); });
    }
    // After the first frame.
    QTimer::singleShot(0, this, [this] { opened(); });
}

// If the page goes before its zero timer fires, opened() never runs, because the timer is bound to
// this, and the poll is not started at all.
AuthScreen::~AuthScreen() { deps_.devices->cancelCheckHasParentTimer(); }

AuthScreen* AuthScreen::make(LogHub& log)
{
    Deps deps{.auth = readHolder<AuthCubit>(),
              .subscription = readHolder<SubscriptionInfoCubit>(),
              .devices = readHolder<SubaccountCubit>(),
              .servers = readHolder<ServerCubit>(),
              .clipboard = readHolder<ClipboardCubit>(),
              .log = &log,
              .navigator = Navigator(NavigatorKey::root())};
    // The terms popup or the payment method popup for the product recorded before sign-in.
    deps.startPurchase = [flow = readHolder<PurchaseFlow>()] {
        runDetached(flow->startPurchase(), QStringLiteral("screen_auth startPurchase"));
    };
    // This lambda is itself a coroutine, and its capture lives in the closure, not in the
    // coroutine frame. The std::function holding it must therefore outlive the task it returns.
    deps.loadCanUsePromocode = [allowed = readHolder<CanUsePromocodeCubit>()]() -> QCoro::Task<> {
        co_await allowed->loadCanUsePromocode();
    };
    deps.popups = readHolder<PopupHost>();
    deps.purchase = readHolder<PurchaseCubit>();
    deps.panes = readHolder<AdaptiveScreenCubit>();
    return new AuthScreen(std::move(deps));
}

QWidget* AuthScreen::shownBody() const { return body_->currentWidget(); }

void AuthScreen::opened()
{
    // The AuthCubit is shared and may still hold the state of an earlier visit, so it is reset
    // before the load and the poll start.
    deps_.auth->resetState();
    if (deps_.subscription->state().accountId.isEmpty())
        runDetached(deps_.subscription->initializeActualSubscriptionInfo(), QStringLiteral("screen_auth initializeActualSubscriptionInfo"));
    deps_.devices->startCheckHasParentTimer();
}

// verified counts as busy because finishSignIn() is still reloading the account at that point; any
// other page would put the form back in front of a signed-in user. A rejected code and a resend
// stay on the code page, and every status not named here falls back to the e-mail page.
void AuthScreen::render()
{
    switch (deps_.auth->state().status) {
    case AuthStatus::sendingCode:
    case AuthStatus::verifying:
    case AuthStatus::verified: body_->setCurrentWidget(spinner_); break;
    case AuthStatus::codeSent:
    case AuthStatus::invalidCode:
    case AuthStatus::resendCode: body_->setCurrentWidget(code_); break;
    default: body_->setCurrentWidget(email_); break;
    }
}

void AuthScreen::onAdditional()
{
    // The mode is read after the reset, so the branch below relies on resetState() leaving
    // screenMode as it was.
    deps_.auth->resetState();
    if (deps_.auth->state().screenMode != AuthScreenMode::onboarding) {
        deps_.navigator.pop();
        return;
    }
    runDetached(confirmSkip(), QStringLiteral("screen_auth confirmSkip"));
}

QCoro::Task<> AuthScreen::confirmSkip()
{
    QPointer<AuthScreen> self(this);
    // A copy in this frame keeps the closure and its captures alive until the load ends, even if
    // deps_ goes away with the page meanwhile.
    const std::function<QCoro::Task<>()> load = deps_.loadCanUsePromocode;
    if (load) {
        QCoro::Task<> loading = load();
        co_await std::move(loading);
    }
    // deps_ is a member, so it may be read after the wait only once self shows that the page still
    // exists.
    if (self && isPopupShown(self))
        runDetached(openPopup(deps_.popups, new AuthSkipPopup(RoutePaths::home, deps_.navigator)), QStringLiteral("screen_auth openPopup"));
}

QCoro::Task<> AuthScreen::reloadAccount()
{
    // Each holder handles its own failures; the copies keep them alive whatever happens to the
    // page (this frame reads the page only before its first wait).
    const auto subscription = deps_.subscription;
    const auto servers = deps_.servers;
    const auto devices = deps_.devices;
    // The four loads run one after another and both callers wait for the last, so the page is not
    // closed before the device load has finished.
    co_await subscription->initializeActualSubscriptionInfo(true);
    co_await servers->getServers();
    co_await subscription->initTrafficInfo();
    co_await devices->loadDevices();
}

void AuthScreen::onSignedIn() { runDetached(finishSignIn(), QStringLiteral("screen_auth finishSignIn")); }

QCoro::Task<> AuthScreen::finishSignIn()
{
    QPointer<AuthScreen> self(this);
    // pop() below may destroy the page, so after the wait everything goes through deps and self,
    // never through members.
    const Deps deps = deps_;
    co_await reloadAccount();
    if (!self || !isPopupShown(self))
        co_return;
    deps.navigator.pop();
    // In this mode the road ends here even when startPurchase is empty: the page closes and no
    // success popup follows.
    if (deps.auth->state().screenMode == AuthScreenMode::beforePurchase) {
        if (deps.startPurchase)
            deps.startPurchase();
        co_return;
    }
    auto* popup = new AuthSuccessPopup(*deps.auth, *deps.devices, *deps.subscription, deps.purchase.get(), deps.navigator);
    runDetached(openPopup(deps.popups, popup, {.isDismissible = false}), QStringLiteral("screen_auth openPopup"));
}

void AuthScreen::onJoinedParent() { runDetached(finishJoin(), QStringLiteral("screen_auth finishJoin")); }

QCoro::Task<> AuthScreen::finishJoin()
{
    QPointer<AuthScreen> self(this);
    const Deps deps = deps_;
    co_await reloadAccount();
    // Cleared before the shown check, so the flag does not stay set when the user has already left
    // the page. Clearing it only after the reload also keeps the listener from matching again
    // while the reload runs.
    deps.devices->setHasJoinedParentAccount(false);
    if (!self || !isPopupShown(self))
        co_return;
    deps.navigator.pop();
    auto* popup = new AuthSuccessPopup(*deps.auth, *deps.devices, *deps.subscription, deps.purchase.get(), deps.navigator);
    runDetached(openPopup(deps.popups, popup), QStringLiteral("screen_auth openPopup"));
}

// The theme is read on each paint, so a repaint is enough to pick up a changed background colour.
void AuthScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
