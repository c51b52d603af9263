#pragma once
// The home side pane shown in place of the server panel when the white-list server has used up
// its traffic: the title, the illustration, the renewal line (the reset date of the ordinary
// counters, when they have one) and "Need more?", "Increase traffic" (the traffic page) and a
// close icon that goes back when the router can, else puts the server panel back.

#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include "foundation/router/navigator.h"

#include <QWidget>

#include <optional>

class AdaptiveScreenCubit;
class ImagePopup;
class SubscriptionInfoCubit;

struct WhiteListPaneDeps {
    SubscriptionInfoCubit* subscription = nullptr;
    AdaptiveScreenCubit* panes = nullptr; // whose home pane the close gives back
    Navigator navigator;                  // "/white_list_traffic", and back

    // Throws Exception when a holder is missing.
    const WhiteListPaneDeps& checked() const;
};

// The renewal line, or none without a reset date.
std::optional<QString> whiteListRenewalText(const SubscriptionInfoState& state);

class WhiteListTrafficLimitReachedPopup : public QWidget {
public:
    explicit WhiteListTrafficLimitReachedPopup(WhiteListPaneDeps deps, QWidget* parent = nullptr);

    ImagePopup* popup() const { return popup_; }
    void close();

private:
    void render();

    WhiteListPaneDeps deps_;
    ImagePopup* popup_ = nullptr;
    std::optional<std::optional<QString>> shownText_;
};
