#pragma once
// The road from a buy button to the payment page.
//
//   buy(product)     records the product on the purchase holder; without an account opens the
//                    sign-in page in the before-purchase mode (the purchase goes on after
//                    sign-in); else startPurchase()
//   startPurchase()  the terms popup while the terms are not accepted, else the payment method
//                    popup (for the device's country), as a dismissible dialog on the popup host;
//                    completes when it has closed
//
// Works on the holders and the popup host it is made with (the window's; they outlive it) and
// the root navigator; buy() reports a missing router as an uncaught failure (log and crash
// report) and does nothing more. The payment page itself is opened by the root screen once a
// link is set.

#include "data/models/purchasable_product.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AuthCubit;
class DeviceInfoCubit;
class LinkService;
class LogHub;
class PopupHost;
class PurchaseCubit;
class SubscriptionInfoCubit;

class PurchaseFlow {
public:
    struct Deps {
        PurchaseCubit& purchase;
        SubscriptionInfoCubit& subscription;
        AuthCubit& auth;
        DeviceInfoCubit& device;
        std::shared_ptr<PopupHost> popups;
        std::shared_ptr<LinkService> links; // the terms link of the terms popup
        LogHub& log;
    };

    // Throws Exception when the popup host or the links are null.
    explicit PurchaseFlow(Deps deps);

    void buy(const PurchasableProduct& product) const;
    [[nodiscard]] QCoro::Task<> startPurchase() const;

private:
    Deps deps_;
};
