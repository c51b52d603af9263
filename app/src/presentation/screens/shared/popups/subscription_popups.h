#pragma once
// The popups about the subscription and the free traffic (texts: subscription_popup_texts.h).
// Each reads the subscription record it is given, else its subscription holder's state at
// construction. Buttons described as closing close the popup on the host it was opened on.
//
//   StartDemoPopup              the trial has started; "CONTINUE" closes
//   ReachTrafficLimitPopup      full page: the free traffic is used up; "Unlimited subscription"
//   EndSubscriptionPopup        the subscription has ended (nothing without a plan)
//   SubscriptionExpiringPopup   2 or 3 days left: "Renew subscription" or "CONTINUE"
//   RecurringActivePopup        automatic renewal near the end
//   SubscriptionSuccessPopup    after a purchase; opened not dismissible
//   UnsubscriptionSuccessPopup  after a cancellation
//
// The subscription action of the ended and traffic-limit popups: pop when the navigator can pop,
// else reset the home side pane (the popup stands there), then go to the subscription page.
//
// SubscriptionPopupDeps: what the popups reach outside themselves. The ended and traffic-limit
// popups require the navigator and the way to the subscription page, the expiring popup the way
// (they throw Exception without them); every other part may be null (a popup shown on its own):
// without the two holders there is no plan card, without the side-pane holder the action resets
// no pane.

#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include "core/utils/platform/open_popup.h"
#include "foundation/router/navigator.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QWidget>

#include <memory>
#include <optional>

class AdaptiveScreenCubit;
class PopupHost;
class PurchaseCubit;
class SubscriptionInfoCubit;

struct SubscriptionPopupDeps {
    // The record shown; the subscription holder's state at construction when none is given.
    std::optional<SubscriptionInfoState> state;
    // The holders the standalone plan card of the account's plan follows; they outlive the popup.
    SubscriptionInfoCubit* subscription = nullptr;
    PurchaseCubit* purchase = nullptr;
    // Whose home pane the subscription action resets.
    AdaptiveScreenCubit* panes = nullptr;
    // What the subscription action pops.
    std::optional<Navigator> navigator;
    // Where the subscription action goes.
    GoToSubscription goToSubscription;
};

// How a popup of these files opens: the purchase success popup not dismissible, the traffic-limit
// popup as a full page, the stop-counting offer without inner margins, the others as dismissible
// dialogs. openSubscriptionPopup opens it so on popups and completes when the popup has closed (a
// page: at once).
PopupOptions subscriptionPopupOptions(const QWidget* popup);
[[nodiscard]] QCoro::Task<QVariant> openSubscriptionPopup(std::shared_ptr<PopupHost> popups, QWidget* popup);

// The subscription action (see above); panes may be null.
void subscriptionPopupAction(const Navigator& navigator, AdaptiveScreenCubit* panes, const GoToSubscription& goToSubscription);
// The state a popup reads: the given one, else the holder's (an empty record without).
SubscriptionInfoState subscriptionStateOr(const SubscriptionPopupDeps& deps);

class StartDemoPopup : public QWidget {
public:
    explicit StartDemoPopup(QWidget* parent = nullptr);
};

class ReachTrafficLimitPopup : public QWidget {
public:
    explicit ReachTrafficLimitPopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};

class EndSubscriptionPopup : public QWidget {
public:
    explicit EndSubscriptionPopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};

class SubscriptionExpiringPopup : public QWidget {
public:
    explicit SubscriptionExpiringPopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};

class RecurringActivePopup : public QWidget {
public:
    explicit RecurringActivePopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};

class SubscriptionSuccessPopup : public QWidget {
public:
    explicit SubscriptionSuccessPopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};

class UnsubscriptionSuccessPopup : public QWidget {
public:
    explicit UnsubscriptionSuccessPopup(SubscriptionPopupDeps deps, QWidget* parent = nullptr);
};
