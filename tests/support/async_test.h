#pragma once
// Running coroutines and waiting for conditions inside a test.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until pred() holds or timeoutMs passes; returns pred(). The loop sleeps
// between events; a 10 ms timer wakes it to look again at a pred() that watches something outside
// the loop (a file, a child process). (processEvents(flags, ms) would not sleep: it drops
// WaitForMoreEvents, and every waiting test would burn a core.)
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(10);
    while (!pred() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return pred();
}

// Runs the event loop without firing any timer until pred() holds or timeoutMs passes; returns
// pred(). Pins an order: what pred() waits for (a child's exit, an answer) comes before any timer
// started earlier, however slow the machine. Polls without sleeping: keep such waits short.
inline bool waitUntilBeforeAnyTimer(const std::function<bool()>& pred, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
    return pred();
}

// Runs the event loop until everything queued so far (posted events, queued calls, 0 ms timers)
// has been delivered; what that work queues in turn is not waited for. The barrier for "nothing
// already on its way does X": a queued resume, a deleteLater, a queued signal. False at the cap.
inline bool runQueuedWork(int timeoutMs = 30000)
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return waitUntil([&] { return *reached; }, timeoutMs);
}

// Delivers the posted layout requests, and those their layouts post in turn (a layout that
// learns a new size asks its parent's layout again), until none is left: after it every layout
// has taken the sizes its widgets ask for now. False if they keep asking.
inline bool runLayoutRequests()
{
    struct Counter : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++seen;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    bool quiet = false;
    for (int pass = 0; pass < 200 && !quiet; ++pass) {
        counter.seen = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        quiet = counter.seen == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return quiet;
}

// Runs the work queued so far (runQueuedWork), then deletes at once the objects whose deletion
// is posted by then (deleteLater), which the event loop of a test body would not do: a page or
// popup closed before it is gone after it.
inline void settle()
{
    runQueuedWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until a timer of ms milliseconds, started now, has fired, then runs the
// work queued so far. Timers fire in the order they fall due, so by then every timer of this
// thread due within ms has fired and its slot has run (a coarse timer may fall due up to 5%
// after its interval: leave room). The barrier for "a timer started earlier by the code under
// test did not do X"; to wait for something that should happen, use waitUntil. False at the cap.
inline bool runTimersDueWithin(int ms, int timeoutMs = 10000)
{
    auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), [fired] { *fired = true; });
    return waitUntil([&] { return *fired; }, ms + timeoutMs) && runQueuedWork();
}

// Awaits a task from synchronous test code; rethrows its failure.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>& r, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
        try {
            r.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    }(std::move(task), result, error, done);
    if (!waitUntil([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task, int timeoutMs = 30000)
{
    std::exception_ptr error;
    bool done = false;
    [](QCoro::Task<> t, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    }(std::move(task), error, done);
    if (!waitUntil([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (error)
        std::rethrow_exception(error);
}

// The running timers among owner's children (stopped ones may wait for their deferred delete).
inline int activeTimers(const QObject& owner)
{
    int n = 0;
    for (const QTimer* timer : owner.findChildren<QTimer*>())
        n += timer->isActive() ? 1 : 0;
    return n;
}
