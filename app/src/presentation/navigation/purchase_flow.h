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
// Works on the holders, the popup host and the navigator it is made with (the window's; they
// outlive it); the two popups come from the factories it is handed, made where the screens are
// known. buy() reports a navigator without a view as an uncaught failure (log and crash report)
// and does nothing more. The payment page itself is opened by the root screen once a link is set.

#include "data/models/purchasable_product.h"
#include "foundation/router/navigator.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AuthCubit;
class DeviceInfoCubit;
class PopupHost;
class PurchaseCubit;
class QWidget;
class SubscriptionInfoCubit;

class PurchaseFlow {
public:
    struct Deps {
        PurchaseCubit& purchase;
        SubscriptionInfoCubit& subscription;
        AuthCubit& auth;
        DeviceInfoCubit& device;
        std::shared_ptr<PopupHost> popups;
        Navigator navigator; // where the sign-in page opens
        // The payment method popup for a device's country (none: only the foreign methods).
        std::function<QWidget*(std::optional<QString> countryCode)> paymentMethodPopup;
        // The terms popup; it runs onAccepted once the terms are accepted.
        std::function<QWidget*(std::function<QCoro::Task<>()> onAccepted)> termsPopup;
    };

    // Throws Exception when the popup host or a popup factory is missing.
    explicit PurchaseFlow(Deps deps);

    void buy(const PurchasableProduct& product) const;
    [[nodiscard]] QCoro::Task<> startPurchase() const;

private:
    Deps deps_;
};
