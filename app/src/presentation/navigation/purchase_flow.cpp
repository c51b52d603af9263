#include "presentation/navigation/purchase_flow.h"

#include "core/config/routing/route_paths.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "presentation/window_holders.h"

namespace PurchaseFlow {

void buy(const PurchasableProduct& product)
{
    // Runs from a button's queued press: a missing holder or router is reported, never thrown
    // into the event loop.
    guarded(QStringLiteral("purchase_flow buy"), [&] {
        readHolder<PurchaseCubit>()->setPurchasedProduct(product);
        if (!readHolder<SubscriptionInfoCubit>()->state().isRegisteredUser) {
            readHolder<AuthCubit>()->setAuthScreenMode(AuthScreenMode::beforePurchase);
            Router* router = NavigatorKey::root().router();
            if (!router)
                throw Exception(QStringLiteral("no router"));
            runDetached(router->push(RoutePaths::auth), QStringLiteral("purchase_flow buy"));
            return;
        }
        runDetached(startPurchase(), QStringLiteral("purchase_flow startPurchase"));
    });
}

QCoro::Task<> startPurchase()
{
    QWidget* popup = readHolder<SubscriptionInfoCubit>()->state().acceptedTos ? static_cast<QWidget*>(new ChangePaySubscriptionPopup)
                                                                               : new TosPopup;
    co_await openPopup(readHolder<PopupHost>(), popup);
}

} // namespace PurchaseFlow
