/*
 * Builds the contents of the subscription popups and picks the options they open with.
 * Constructors that need a navigator or a route check for them first and throw if one is missing,
 * then take a copy of the subscription state and compose their widgets from it. That copy is not
 * refreshed, so an open popup keeps the values it was created with. Buttons either close the popup
 * or also lead to the subscription page, which is opened as a detached task.
 */
#include "presentation/screens/shared/popups/subscription_popups.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/stop_counting_traffic_popup.h"
#include "presentation/screens/shared/popups/subscription_popup_texts.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QPointer>

namespace {
TextApp* text(const QString& value, TextNumberStyle role = TextNumberStyle::body, Qt::Alignment alignment = Qt::AlignLeft)
{
    return new TextApp({.text = value, .role = role, .alignment = alignment});
}

// Closes target, the popup it stands in.
ButtonMain* closeButton(const QWidget* target, ButtonStyleType style = ButtonStyleType::accent, QString focusId = {})
{
    // The action keeps a bare pointer, so the target must live as long as the button. Callers pass
    // the popup that contains the button.
    return new ButtonMain({.action = [target] { closeTopPopup(target); }, .text = AppLocalizations::of().continue_caps(), .style = style,
                           .focusId = std::move(focusId)});
}

// The road must be set. Constructors get theirs through requiredRoad, so a missing one fails at
// creation and not at the press.
void openSubscriptionPage(const GoToSubscription& road)
{
    runDetached(road(std::nullopt), QStringLiteral("subscription_popups goToSubscription"));
}

// The way to the subscription page of the popups that have a subscription action.
GoToSubscription requiredRoad(const SubscriptionPopupDeps& deps)
{
    if (!deps.goToSubscription)
        throw Exception(QStringLiteral("subscription_popups: no way to the subscription page"));
    return deps.goToSubscription;
}

// The standalone card of the account's plan, without a buy button; none without the holders.
QWidget* standalonePlanCard(const SubscriptionPlanModel& plan, const SubscriptionPopupDeps& deps)
{
    // The card takes both holders by reference, so it needs the two of them. Callers treat nullptr
    // as "leave the card out".
    if (!deps.purchase || !deps.subscription)
        return nullptr;
    return new PlanCard(plan, {.isStandalone = true}, *deps.purchase, *deps.subscription);
}

// The ended and traffic-limit popups' navigator.
Navigator requiredNavigator(const SubscriptionPopupDeps& deps)
{
    if (!deps.navigator)
        throw Exception(QStringLiteral("subscription_popups: no navigator"));
    // Returned by value, so button actions can keep their own copy after deps is gone.
    return *deps.navigator;
}

void fill(QWidget* popup, CustomPopup::Params params)
{
    // Overrides whatever alignment the caller set, so popups built through here have children
    // stretched to the full width.
    params.crossAxisAlignment = CrossAxisAlignment::stretch;
    setPopupBody(popup, new CustomPopup(std::move(params)));
}
} // namespace

// Decides by the dynamic type, so it needs the popup itself and not a widget wrapped around it.
// Types not listed, and a null pointer, get the default options.
PopupOptions subscriptionPopupOptions(const QWidget* popup)
{
    PopupOptions options;
    if (dynamic_cast<const SubscriptionSuccessPopup*>(popup))
        options.isDismissible = false;
    else if (dynamic_cast<const ReachTrafficLimitPopup*>(popup))
        options.isFullScreen = true;
    else if (dynamic_cast<const StopCountingTrafficPopup*>(popup))
        options.customPadding = QMargins();
    return options;
}

// Not a coroutine itself: it hands back the task of openPopup, whose result is what the caller
// awaits.
QCoro::Task<QVariant> openSubscriptionPopup(std::shared_ptr<PopupHost> popups, QWidget* popup)
{
    return openPopup(std::move(popups), popup, subscriptionPopupOptions(popup));
}

void subscriptionPopupAction(const Navigator& navigator, AdaptiveScreenCubit* panes, const GoToSubscription& goToSubscription)
{
    // pop() runs first in any case, even without panes. The home widget is reset just when pop()
    // returns false and panes is there; the subscription page opens either way.
    if (!navigator.pop() && panes)
        panes->resetHomeWidget();
    openSubscriptionPage(goToSubscription);
}

// An explicitly given state wins over the live holder, and with neither the result is a default
// state. Because it is returned by value, later changes in the holder do not reach the popup.
SubscriptionInfoState subscriptionStateOr(const SubscriptionPopupDeps& deps)
{
    if (deps.state)
        return *deps.state;
    if (deps.subscription)
        return deps.subscription->state();
    return {};
}

StartDemoPopup::StartDemoPopup(QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& t = AppLocalizations::of();
    fill(this, {.children = {text(t.trial_for_7_days()), text(t.enjoy_secure_internet()),
                             closeButton(this, ButtonStyleType::accent, QStringLiteral("start_demo_close"))},
                .title = t.trial_activated()});
}

// Both requirements are checked before any widget is created. The close control just closes the
// popup, while the main button goes through subscriptionPopupAction.
ReachTrafficLimitPopup::ReachTrafficLimitPopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    const Navigator navigator = requiredNavigator(deps);
    const GoToSubscription road = requiredRoad(deps);
    const SubscriptionInfoState s = subscriptionStateOr(deps);
    const AppLocalizations& t = AppLocalizations::of();
    auto* body = new TextApp({.text = reachTrafficLimitText(s.trafficInfo, t), .role = TextNumberStyle::body,
                              .alignment = Qt::AlignHCenter});
    auto* unlimited = text(t.unlimited_on_all_plans().toUpper(), TextNumberStyle::title, Qt::AlignHCenter);
    setPopupBody(this, new ImagePopup({.title = t.reached_traffic_limit().toUpper(),
                                       .image = new GirlWithSphere(new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/error.svg")})),
                                       .extraContent = {body, unlimited},
                                       .onClose = [this] { closeTopPopup(this); },
                                       .mainAction = [navigator, road, panes = QPointer<AdaptiveScreenCubit>(deps.panes)] {
                                           // The action works on copies of the navigator and the
                                           // road. The QPointer turns null if the cubit is
                                           // destroyed first, and the reset is then skipped.
                                           subscriptionPopupAction(navigator, panes, road);
                                       },
                                       .mainText = t.unlimited_subscription()}));
}

EndSubscriptionPopup::EndSubscriptionPopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    const Navigator navigator = requiredNavigator(deps);
    const GoToSubscription road = requiredRoad(deps);
    const SubscriptionInfoState s = subscriptionStateOr(deps);
    // The text names the kind of plan that ended, so without a plan no body is built. The two
    // checks above still throw in that case.
    if (!s.plan)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    auto* action = new ButtonMain({.action = [navigator, road, panes = QPointer<AdaptiveScreenCubit>(deps.panes)] {
                                       subscriptionPopupAction(navigator, panes, road);
                                   },
                                   .text = t.unlimited_subscription(),
                                   .focusId = QStringLiteral("end_subscription_purchase")});
    fill(this, {.children = {text(endedSubscriptionText(s.plan->type, t)), text(freeVersionText(s.trafficInfo, t)), action},
                .title = t.subscription_expired(), .closeIcon = true});
}

// Needs a road but no navigator, since it closes itself through closeTopPopup. Title and text come
// from the same daysRemaining, so at 2 both use the one-day wording and at 1 both use the last-day
// wording.
SubscriptionExpiringPopup::SubscriptionExpiringPopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    const GoToSubscription road = requiredRoad(deps);
    const SubscriptionInfoState s = subscriptionStateOr(deps);
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> children{text(expiringText(s.daysRemaining, t)), text(t.days_wont_go_anywhere())};
    // The card needs a plan in the state as well as both holders; if any of them is missing, the
    // popup is shown without it.
    if (QWidget* card = s.plan ? standalonePlanCard(*s.plan, deps) : nullptr)
        children << card;
    children << new ButtonMain({.action = [this, road] {
                                    // Closes this popup before the page starts to open.
                                    closeTopPopup(this);
                                    openSubscriptionPage(road);
                                },
                                .text = t.renew_subscription()});
    children << closeButton(this, ButtonStyleType::transparent);
    fill(this, {.children = children, .title = expiringTitle(s.daysRemaining, t)});
}

// Offers no way to the subscription page, so it asks for neither road nor navigator and does not
// throw for missing ones.
RecurringActivePopup::RecurringActivePopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    const SubscriptionInfoState s = subscriptionStateOr(deps);
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> children{text(recurringText(s.daysRemaining, s.expirationDateSec, t))};
    if (QWidget* card = s.plan ? standalonePlanCard(*s.plan, deps) : nullptr)
        children << card;
    children << closeButton(this, ButtonStyleType::accent, QStringLiteral("unsubscription_success_close"));
    fill(this, {.children = children, .title = t.auto_renewal_active()});
}

namespace {
// Shared body of the subscribed and unsubscribed popups: the plan card if it can be built, then
// the closing button. The popup is passed in because the button has to close that widget.
void fillResultPopup(QWidget* popup, const QString& title, const SubscriptionPopupDeps& deps)
{
    const SubscriptionInfoState s = subscriptionStateOr(deps);
    QList<QWidget*> children;
    if (QWidget* card = s.plan ? standalonePlanCard(*s.plan, deps) : nullptr)
        children << card;
    children << closeButton(popup, ButtonStyleType::accent, QStringLiteral("unsubscription_success_close"));
    fill(popup, {.children = children, .title = title});
}
} // namespace

// Differs from the unsubscribed popup in more than its title: subscriptionPopupOptions makes this
// one non-dismissible, which leaves the button from fillResultPopup as the way out it offers.
SubscriptionSuccessPopup::SubscriptionSuccessPopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    fillResultPopup(this, AppLocalizations::of().you_have_subscribed(), deps);
}

UnsubscriptionSuccessPopup::UnsubscriptionSuccessPopup(SubscriptionPopupDeps deps, QWidget* parent) : QWidget(parent)
{
    // The object name lets Qt lookups such as findChild tell this popup from the others.
    setObjectName(QStringLiteral("unsubscription_success_popup"));
    fillResultPopup(this, AppLocalizations::of().you_unsubscribed(), deps);
}
