#pragma once
// Every read of the time goes through Clock::current(), so tests can set the time.
// now(): local date and time; monotonicMs()/monotonicNs(): a steady count for throttles and
// stopwatches (Stopwatch below).

#include <QDateTime>
#include <QElapsedTimer>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    virtual qint64 monotonicMs() const { return monotonicNs() / 1'000'000; }
    virtual qint64 monotonicNs() const;

    static Clock& current();
    // Installs a clock for tests; nullptr restores the system clock. The caller keeps ownership.
    static void set(Clock* clock);
};

// A clock whose time only moves when a test moves it.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    qint64 monotonicNs() const override { return monotonic_ * 1'000'000; }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); monotonic_ += ms; }
    void setNow(QDateTime t) { now_ = std::move(t); }

private:
    QDateTime now_;
    qint64 monotonic_ = 1'000'000;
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
