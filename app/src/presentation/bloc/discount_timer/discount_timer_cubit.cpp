/*
 * Turns the age of an offer into the time left of the discount window and counts that down by
 * ticks, until stopAndReset() ends the timer and clears the state.
 */
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"

#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

void DiscountTimerCubit::initTimer(std::chrono::seconds age)
{
    if (age <= std::chrono::seconds::zero())
        return;
    // An age of 23 h leaves 1 h; from 24 h on nothing is left and the countdown resets.
    const std::chrono::seconds remaining = kDiscountWindow - age;
    if (remaining > std::chrono::seconds::zero()) {
        emit({remaining});
        startTimer();
    } else {
        stopAndReset();
    }
}

void DiscountTimerCubit::startTimer()
{
    if (!state().remaining)
        return;
    stopTimer();
    timer_ = clock_.every(timings().countdownTick, this, [this] { tick(); });
}

void DiscountTimerCubit::tick()
{
    const std::optional<std::chrono::seconds> left = state().remaining;
    // With 1 s left this emits 0 s; the next tick resets.
    if (left && *left >= std::chrono::seconds(1))
        emit({*left - std::chrono::seconds(1)});
    else
        stopAndReset();
}

void DiscountTimerCubit::stopAndReset()
{
    stopTimer();
    emit({});
}

void DiscountTimerCubit::stopTimer()
{
    endTimer(timer_);
}

void DiscountTimerCubit::close()
{
    stopTimer();
    CubitBase::close();
}
