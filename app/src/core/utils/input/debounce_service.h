#pragma once
// A leading-edge throttle: call() runs the action at once when none has run yet or when at least
// timings().connectThrottle (2 s) has passed on the monotonic clock since the last one that ran;
// otherwise it drops the call. Nothing is ever delayed, and no timer is used. Each user keeps its
// own instance.

#include <QtGlobal>

#include <functional>
#include <optional>

class DebounceService {
public:
    void call(const std::function<void()>& action);

private:
    std::optional<qint64> lastRunMs_;
};
