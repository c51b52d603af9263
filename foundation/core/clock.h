#pragma once
// Every read of the time goes through Clock::current(), so tests can set the time.
// wall(): local date and time; monotonicMs(): a steady count for throttles and stopwatches.

#include <QDateTime>
#include <QElapsedTimer>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    virtual qint64 monotonicMs() const;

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
    qint64 monotonicMs() const override { return monotonic_; }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); monotonic_ += ms; }
    void setNow(QDateTime t) { now_ = std::move(t); }

private:
    QDateTime now_;
    qint64 monotonic_ = 1'000'000;
};
