#pragma once
// DeviceLimitExceededPopup: a code request refused for the device limit. "DEVICE LIMIT
// EXCEEDED" with a close icon, the devices row (n of m), "Remove unnecessary devices" and the
// account's device list (DeviceListExpandBlock, at most 192 high; a deletion confirmed there
// closes this popup too) in a framed box; then, unless the account is on the legend
// plan, "Or upgrade your subscription" and the yearly legend plan's card (standalone, with its buy
// button: closes the popup and opens the subscription page with that plan selected). It follows
// the subscription, the plans and the device list, so a removed device updates n at once.

#include "presentation/navigation/subscription_navigation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PopupHost;
class PurchaseCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class QVBoxLayout;

class DeviceLimitExceededPopup : public QWidget {
public:
    // The holders outlive the popup; purchase may be null: there is no upgrade offer then.
    // goToSubscription: where the offer's buy button goes; required with a purchase holder.
    // popups: where the deletion's confirmation opens; must not be null.
    DeviceLimitExceededPopup(SubaccountCubit& devices, SubscriptionInfoCubit& subscription, PurchaseCubit* purchase,
                             GoToSubscription goToSubscription, std::shared_ptr<PopupHost> popups, QWidget* parent = nullptr);

    // The upgrade offer's card, null while there is no offer.
    QWidget* offerCard() const { return offerCard_; }

private:
    void renderOffer();

    SubscriptionInfoCubit& subscription_;
    PurchaseCubit* purchase_;
    GoToSubscription goToSubscription_;
    QWidget* offer_ = nullptr;
    QVBoxLayout* offerLayout_ = nullptr;
    QPointer<QWidget> offerCard_;
    QString offered_; // the callback of the plan on offer, empty for none
};
