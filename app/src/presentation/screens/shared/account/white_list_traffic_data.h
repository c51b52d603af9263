#pragma once
// The white-list server's traffic (SubscriptionInfoState.whiteListTrafficInfo): nothing without
// those counters; otherwise the shield icon, "White list server" upper-cased and
// "<left>/<limit> GB", then with `withDate` and a reset date the line "Updated on <date>" in
// lower case, then the bar of the available share with, with `withButton`, "Increase", which
// pushes the traffic page on the navigator.

#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include "foundation/router/navigator.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class AvailableTrafficIndicator;
class ButtonMain;
class SubscriptionInfoCubit;
class TextApp;

// The date line, or none without a reset date.
std::optional<QString> whiteListUpdatedOnText(const TrafficInfoModel& traffic);

class WhiteListTrafficData : public QWidget {
public:
    struct Params {
        bool withButton = false;
        std::optional<QColor> barBackground;
        bool withDate = false;
        // Where "Increase" opens the traffic page; required with the button.
        std::optional<Navigator> navigator;
    };

    // holder: the subscription holder to watch; it lives as long as the block. Throws Exception
    // when the button has no navigator.
    WhiteListTrafficData(Params params, SubscriptionInfoCubit& holder, QWidget* parent = nullptr);

    void render(const SubscriptionInfoState& state);

    TextApp* amountText() const { return amount_; }
    TextApp* dateText() const { return date_; }
    AvailableTrafficIndicator* bar() const { return bar_; }
    ButtonMain* increaseButton() const { return increase_; }

private:
    Params params_;
    SubscriptionInfoState last_;
    std::optional<TrafficInfoModel> shown_;
    TextApp* title_ = nullptr;
    TextApp* amount_ = nullptr;
    TextApp* date_ = nullptr;
    AvailableTrafficIndicator* bar_ = nullptr;
    ButtonMain* increase_ = nullptr;
};
