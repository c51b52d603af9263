#pragma once
// Holder of the desktop side panes. Each set or reset emits the state with that one pane
// replaced; the panes start empty until resetAllScreensWidgets() sets their defaults (the root
// element calls it when it creates the holder, the desktop frame before every tab switch).

#include "foundation/state/cubit.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"

class LogHub;

class AdaptiveScreenCubit : public Cubit<AdaptiveScreenState> {
    Q_OBJECT
public:
    explicit AdaptiveScreenCubit(LogHub* log = nullptr);

    // Home pane: the white-list traffic-limit view; reset: the server list.
    void setHomeWidget();
    void resetHomeWidget();
    // Settings pane: the given view; reset: the settings side block.
    void setSettingsWidget(PaneDescriptor pane);
    void resetSettingsWidget();
    // Subscription pane: the given view; reset: the about block.
    void setSubscriptionWidget(PaneDescriptor pane);
    void resetSubscriptionWidget();
    // The three resets in the order home, settings, subscription (three emits).
    void resetAllScreensWidgets();

    LogHub* log() const { return log_; }

private:
    LogHub* log_;
};
