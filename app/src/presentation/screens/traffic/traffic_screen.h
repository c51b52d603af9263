#pragma once
// TrafficScreen ("/white_list_traffic"): the header "Traffic" whose close control goes back, the
// white-list traffic with its reset date, the packets' text and the packet cards. Once shown it
// asks the purchase holder for the packets; leaving the page, however it is left, starts
// PurchaseCubit::resetState.

#include <QWidget>

class PurchaseCubit;
class SubscriptionInfoCubit;

class TrafficScreen : public QWidget {
public:
    // The holders default to the window's.
    explicit TrafficScreen(PurchaseCubit* purchase = nullptr, SubscriptionInfoCubit* subscription = nullptr,
                           QWidget* parent = nullptr);
    ~TrafficScreen() override;

private:
    PurchaseCubit* purchase_;
};
