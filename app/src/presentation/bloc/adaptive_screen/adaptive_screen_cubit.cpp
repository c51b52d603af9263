/*
 * Changes the side panes by emitting copies of the state, one pane at a time.
 */
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"


AdaptiveScreenCubit::AdaptiveScreenCubit(LogHub* log) : Cubit(AdaptiveScreenState{}), log_(log) {}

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
    // The empty braces are empty optionals, not descriptors with an empty kind, so the home and
    // subscription panes keep their views.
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
    // Listeners also see the states in between, such as home already reset while settings still
    // holds its previous view.
    resetHomeWidget();
    resetSettingsWidget();
    resetSubscriptionWidget();
}
