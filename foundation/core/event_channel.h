#pragma once
// A single-subscriber stream of events between a producer (callbacks of a running operation)
// and one reader that awaits them in order.
//
//   auto channel = std::make_shared<EventChannel<int>>();
//   channel->push(37);                 // producer: queue a value (ignored once closed)
//   channel->fail(std::current_exception()); // producer: end with a failure
//   channel->close();                  // producer: end normally
//   std::optional<int> v = co_await EventChannel<int>::next(channel); // reader: the next value,
//                                      // nothing at the end, or the failure rethrown
//
// The channel closes once: after close() or fail() further pushes, closes and failures are
// ignored. Values queued before the end are still read before it. A waiting reader is resumed
// on a later turn of the event loop, never inside the producer's call.

#include <QCoreApplication>
#include <QMetaObject>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

template <typename T>
class EventChannel {
public:
    void push(T value)
    {
        if (closed_)
            return;
        queue_.push_back(std::move(value));
        wake();
    }

    void fail(std::exception_ptr error)
    {
        if (closed_)
            return;
        closed_ = true;
        error_ = std::move(error);
        wake();
    }

    void close()
    {
        if (closed_)
            return;
        closed_ = true;
        wake();
    }

    bool isClosed() const { return closed_; }

    // The channel is held by the reading coroutine for as long as it waits.
    [[nodiscard]] static QCoro::Task<std::optional<T>> next(std::shared_ptr<EventChannel> self)
    {
        while (self->queue_.empty() && !self->closed_)
            co_await Wait{self.get()};
        if (!self->queue_.empty()) {
            T value = std::move(self->queue_.front());
            self->queue_.pop_front();
            co_return value;
        }
        if (self->error_)
            std::rethrow_exception(self->error_);
        co_return std::nullopt;
    }

private:
    struct Wait {
        EventChannel* channel;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { channel->waiter_ = h; }
        void await_resume() const noexcept {}
    };

    void wake()
    {
        if (!waiter_)
            return;
        std::coroutine_handle<> h = std::exchange(waiter_, {});
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    std::deque<T> queue_;
    bool closed_ = false;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
};
