#pragma once
// OnboardingCubit: the slide the onboarding page shows, 0 at start. goToNextSlide() moves one on
// without checking the end (the page calls it only below the last slide). One instance for the
// window, so a reopened page shows the slide where the user left off.

#include "foundation/state/cubit.h"

class LogHub;

struct OnboardingState {
    static constexpr bool kValueEquality = true;
    int slideIndex = 0;
    bool operator==(const OnboardingState&) const = default;
    OnboardingState copyWith(int index) const { return {index}; }
};

class OnboardingCubit : public Cubit<OnboardingState> {
    Q_OBJECT
public:
    explicit OnboardingCubit(LogHub& log) : Cubit(OnboardingState{}), log_(log) {}

    void goToNextSlide() { emit(state().copyWith(state().slideIndex + 1)); }

private:
    LogHub& log_;
};
