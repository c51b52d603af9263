#pragma once
// DiscountTimerCubit: the 24 h discount countdown. Its state is the time left, or none (nothing
// to show).
//
//   initTimer(age)   age <= 0: nothing changes (a running countdown goes on); otherwise
//                    24 h - age when that is above zero, counting down, else stopAndReset()
//   startTimer()     with a time left: one 1 s timer (a running one is replaced)
//   tick()           one second less; the tick that finds less than a second left resets
//   stopAndReset()   stops the timer and shows nothing
//
// The countdown counts its ticks and does not read the clock again, so it falls behind while
// the machine sleeps.

#include "foundation/state/cubit.h"

#include <chrono>
#include <optional>

class Clock;
class ClockTimer;

struct DiscountTimerState {
    static constexpr bool kValueEquality = true;
    std::optional<std::chrono::seconds> remaining;
    bool operator==(const DiscountTimerState&) const = default;
};

class DiscountTimerCubit : public Cubit<DiscountTimerState> {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kDiscountWindow{24 * 60 * 60};

    explicit DiscountTimerCubit(Clock& clock) : Cubit(DiscountTimerState{}), clock_(clock) {}

    void initTimer(std::chrono::seconds age);
    void startTimer();
    void stopAndReset();
    void tick();
    bool isRunning() const { return timer_ != nullptr; }

    void close();

private:
    void stopTimer();

    Clock& clock_;
    ClockTimer* timer_ = nullptr;
};
