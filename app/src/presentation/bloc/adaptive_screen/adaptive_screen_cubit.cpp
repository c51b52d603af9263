#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include "foundation/locator/service_locator.h"
#include "presentation/holder_scope.h"

AdaptiveScreenCubit::AdaptiveScreenCubit(LogHub* log) : Cubit(AdaptiveScreenState{}), log_(log) {}

AdaptiveScreenCubit* AdaptiveScreenCubit::shared()
{
    if (HolderScope* scope = HolderScope::current(); scope && scope->provides<AdaptiveScreenCubit>())
        return scope->get<AdaptiveScreenCubit>().get();
    if (sl.isRegistered<AdaptiveScreenCubit>())
        return sl.get<AdaptiveScreenCubit>().get();
    return nullptr;
}

void AdaptiveScreenCubit::setHomeWidget()
{
    emit(state().copyWith(PaneDescriptor{PaneKind::whiteListTrafficLimitReachedPopup, {}}, {}, {}));
}

void AdaptiveScreenCubit::resetHomeWidget()
{
    emit(state().copyWith(PaneDescriptor{PaneKind::serverListContainer, {}}, {}, {}));
}

void AdaptiveScreenCubit::setSettingsWidget(PaneDescriptor pane)
{
    emit(state().copyWith({}, std::move(pane), {}));
}

void AdaptiveScreenCubit::resetSettingsWidget()
{
    emit(state().copyWith({}, PaneDescriptor{PaneKind::desktopAdditionalWidget, {}}, {}));
}

void AdaptiveScreenCubit::setSubscriptionWidget(PaneDescriptor pane)
{
    emit(state().copyWith({}, {}, std::move(pane)));
}

void AdaptiveScreenCubit::resetSubscriptionWidget()
{
    emit(state().copyWith({}, {}, PaneDescriptor{PaneKind::aboutUsBlock, {}}));
}

void AdaptiveScreenCubit::resetAllScreensWidgets()
{
    resetHomeWidget();
    resetSettingsWidget();
    resetSubscriptionWidget();
}
