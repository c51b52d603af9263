#pragma once
// The road from a buy button to the payment page.
//
//   buy(product)     records the product on the purchase holder; without an account opens the
//                    sign-in page in the before-purchase mode (the purchase goes on after
//                    sign-in); else startPurchase()
//   startPurchase()  the terms popup while the terms are not accepted, else the payment method
//                    popup, as a dismissible dialog; completes when it has closed
//
// Works on the window's holders (PurchaseCubit, SubscriptionInfoCubit, AuthCubit), its popup
// host and the root navigator; buy() reports a missing one as an uncaught failure (log and crash report) and does
// nothing more. The payment page itself is opened by the root screen once a link is set.

#include "data/models/purchasable_product.h"

#include <qcoro/qcorotask.h>

namespace PurchaseFlow {
void buy(const PurchasableProduct& product);
[[nodiscard]] QCoro::Task<> startPurchase();
} // namespace PurchaseFlow
