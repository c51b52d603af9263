#pragma once
// Every read of the time goes through Clock::current(), so tests can set the time.
// now(): local date and time; monotonicMs()/monotonicNs(): a steady count for throttles and
// stopwatches (Stopwatch below); sleep(d): a wait of d on that steady count.

#include <QDateTime>
#include <QElapsedTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <map>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    virtual qint64 monotonicMs() const { return monotonicNs() / 1'000'000; }
    virtual qint64 monotonicNs() const;
    // Completes once `duration` has passed (a timer on the system clock; at once for zero or less).
    [[nodiscard]] virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);

    static Clock& current();
    // Installs a clock for tests; nullptr restores the system clock. The caller keeps ownership.
    static void set(Clock* clock);
};

// A clock whose time only moves when a test moves it. Its sleeps end inside advanceMs(), each
// at the moment it falls due (the clock reads that moment while the waiter runs on), in due order.
// A sleep still pending when the clock is destroyed never ends.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    qint64 monotonicNs() const override { return monotonic_ * 1'000'000; }
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void advanceMs(qint64 ms);
    void setNow(QDateTime t) { now_ = std::move(t); }
    // Sleeps that have not ended yet.
    int pendingSleeps() const { return int(sleepers_.size()); }

private:
    void moveTo(qint64 monotonic);

    QDateTime now_;
    qint64 monotonic_ = 1'000'000;
    std::multimap<qint64, std::coroutine_handle<>> sleepers_;
};

// Time since start() (or construction) on the current clock's steady count.
class Stopwatch {
public:
    Stopwatch() { start(); }
    void start() { startNs_ = Clock::current().monotonicNs(); }
    qint64 elapsedMs() const { return elapsedNs() / 1'000'000; }
    qint64 elapsedNs() const { return Clock::current().monotonicNs() - startNs_; }

private:
    qint64 startNs_ = 0;
};
