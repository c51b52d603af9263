#include "presentation/navigation/purchase_flow.h"

#include "core/config/routing/route_paths.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/subscription/tos_popup.h"

PurchaseFlow::PurchaseFlow(Deps deps) : deps_(std::move(deps))
{
    if (!deps_.popups)
        throw Exception(QStringLiteral("purchase_flow: no popup host"));
    if (!deps_.links)
        throw Exception(QStringLiteral("purchase_flow: no link service"));
}

void PurchaseFlow::buy(const PurchasableProduct& product) const
{
    // Runs from a button's queued press: a missing router is reported, never thrown into the
    // event loop.
    guarded(QStringLiteral("purchase_flow buy"), [&] {
        deps_.purchase.setPurchasedProduct(product);
        if (!deps_.subscription.state().isRegisteredUser) {
            deps_.auth.setAuthScreenMode(AuthScreenMode::beforePurchase);
            Router* router = NavigatorKey::root().router();
            if (!router)
                throw Exception(QStringLiteral("no router"));
            runDetached(router->push(RoutePaths::auth), QStringLiteral("purchase_flow buy"));
            return;
        }
        runDetached(startPurchase(), QStringLiteral("purchase_flow startPurchase"));
    });
}

QCoro::Task<> PurchaseFlow::startPurchase() const
{
    QWidget* popup = nullptr;
    if (deps_.subscription.state().acceptedTos)
        popup = new ChangePaySubscriptionPopup({.purchase = deps_.purchase, .log = deps_.log}, deps_.device.state().countryCode);
    else
        popup = new TosPopup({.subscription = deps_.subscription,
                              .links = deps_.links,
                              .onAccepted = [flow = *this] { return flow.startPurchase(); }});
    co_await openPopup(deps_.popups, popup);
}
