#pragma once
// TimerDiscount: the discount banner of the subscription page. Hidden while the discount
// countdown is absent or the subscription has no discount; otherwise "DISCOUNT" over
// "ON PURCHASE" (red) at the left and the countdown at the right, in a box with a thin hint
// border. When the countdown reaches exactly zero it clears the subscription's discount
// (SubscriptionInfoCubit::setHaveDiscount), once.

#include <QWidget>

class CountdownTimerRow;
class DiscountTimerCubit;
class SubscriptionInfoCubit;

class TimerDiscount : public QWidget {
public:
    TimerDiscount(SubscriptionInfoCubit* subscription, DiscountTimerCubit* timer, QWidget* parent = nullptr);

    CountdownTimerRow* countdown() const { return countdown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    SubscriptionInfoCubit* subscription_;
    DiscountTimerCubit* timer_;
    CountdownTimerRow* countdown_ = nullptr;
};
