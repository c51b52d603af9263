#pragma once
// The subscription block inside the connect button.
//
// SubscriptionLeft: what is left of the subscription (home_rules.h), in the title role. While
// the countdown shows it ticks with one 1 s timer on the clock it is given, which runs exactly while
// the countdown shows and is cancelled with the element.
// SubscriptionInfo: nothing without a plan; otherwise the plan's name (the free name on the
// free plan) beside SubscriptionLeft and, for a free plan with limited counters, the traffic bar
// at 0.65 of the width, 8 below; the whole scaled down to fit the width it is given.

#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include <QWidget>

#include <functional>

class AvailableTrafficIndicator;
class Clock;
class ClockTimer;
class FittedBox;
class PlanName;
class TextApp;

class SubscriptionLeft : public QWidget {
public:
    explicit SubscriptionLeft(Clock& clock, QWidget* parent = nullptr);

    void render(const SubscriptionInfoState& state);
    QString text() const;
    bool isTicking() const { return timer_ != nullptr; }
    // Runs after each change of the text.
    void setOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // One tick of the timer.
    void tick();

private:
    Clock& clock_;
    SubscriptionInfoState state_;
    TextApp* text_;
    ClockTimer* timer_ = nullptr;
    std::function<void()> changed_;
};

class SubscriptionInfo : public QWidget {
public:
    explicit SubscriptionInfo(Clock& clock, QWidget* parent = nullptr);

    void render(const SubscriptionInfoState& state);
    // The width the block may take.
    void setAvailableWidth(int width);

    SubscriptionLeft* left() const { return left_; }
    PlanName* planName() const { return planName_; }
    AvailableTrafficIndicator* trafficBar() const { return bar_; }
    bool showsBlock() const { return shown_; }

private:
    void refit();

    SubscriptionInfoState state_;
    FittedBox* box_;
    PlanName* planName_;
    SubscriptionLeft* left_;
    AvailableTrafficIndicator* bar_;
    int availableWidth_ = 280;
    bool shown_ = false;
};
