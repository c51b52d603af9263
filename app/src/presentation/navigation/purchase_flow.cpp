/*
 * Leads from a chosen product to sign-in, the terms or the payment methods, depending on what the
 * holders say about the user. buy() is the entry and checks for an account; startPurchase() checks
 * the terms and is handed to the terms popup to run again, which reaches the payment methods once
 * acceptedTos is set.
 */
#include "presentation/navigation/purchase_flow.h"

#include "core/config/routing/route_paths.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"

PurchaseFlow::PurchaseFlow(Deps deps) : deps_(std::move(deps))
{
    if (!deps_.popups)
        throw Exception(QStringLiteral("purchase_flow: no popup host"));
    if (!deps_.paymentMethodPopup || !deps_.termsPopup)
        throw Exception(QStringLiteral("purchase_flow: a popup factory is missing"));
}

void PurchaseFlow::buy(const PurchasableProduct& product) const
{
    // Runs from a button's queued press: a navigator without a view is reported, never thrown
    // into the event loop.
    guarded(QStringLiteral("purchase_flow buy"), [&] {
        // Recorded before the account check, so the choice is already on the holder when the
        // sign-in page opens.
        deps_.purchase.setPurchasedProduct(product);
        if (!deps_.subscription.state().isRegisteredUser) {
            deps_.auth.setAuthScreenMode(AuthScreenMode::beforePurchase);
            if (!deps_.navigator.context())
                throw Exception(QStringLiteral("no router"));
            runDetached(deps_.navigator.push(RoutePaths::auth), QStringLiteral("purchase_flow buy"));
            return;
        }
        runDetached(startPurchase(), QStringLiteral("purchase_flow startPurchase"));
    });
}

QCoro::Task<> PurchaseFlow::startPurchase() const
{
    // The terms callback carries its own copy of the flow, so it does not depend on this object
    // still existing.
    QWidget* popup = deps_.subscription.state().acceptedTos
                         ? deps_.paymentMethodPopup(deps_.device.state().countryCode)
                         : deps_.termsPopup([flow = *this] { return flow.startPurchase(); });
    co_await openPopup(deps_.popups, popup);
}
