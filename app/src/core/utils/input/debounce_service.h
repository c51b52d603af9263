#pragma once
// A leading-edge throttle: call() runs the action at once when none has run yet or when at least
// timings().connectThrottle (2 s) has passed on the clock's steady count since the last one that
// ran; otherwise it drops the call. Nothing is ever delayed, and no timer is used. Each user keeps
// its own instance.

#include <QtGlobal>

#include <functional>
#include <optional>

class Clock;

class DebounceService {
public:
    // The clock outlives the throttle.
    explicit DebounceService(const Clock& clock) : clock_(clock) {}

    void call(const std::function<void()>& action);

private:
    const Clock& clock_;
    std::optional<qint64> lastRunMs_;
};
