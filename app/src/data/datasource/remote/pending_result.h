#pragma once
// A result that one operation produces and several callers await: complete() or fail() once,
// and every caller of wait() (before or after) receives the value or the failure. Waiting
// callers are resumed on a later turn of the event loop.

#include <QCoreApplication>
#include <QMetaObject>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

template <typename T> class PendingResult {
public:
    void complete(T value)
    {
        if (done_)
            return;
        value_ = std::move(value);
        finish();
    }

    void fail(std::exception_ptr error)
    {
        if (done_)
            return;
        error_ = std::move(error);
        finish();
    }

    bool isDone() const { return done_; }

    [[nodiscard]] static QCoro::Task<T> wait(std::shared_ptr<PendingResult> self)
    {
        if (!self->done_)
            co_await Wait{self.get()};
        if (self->error_)
            std::rethrow_exception(self->error_);
        // A copy: QCoro's return_value moves from an lvalue, which would empty the value the
        // other waiters read.
        T value = *self->value_;
        co_return value;
    }

private:
    struct Wait {
        PendingResult* result;
        bool await_ready() const noexcept { return result->done_; }
        void await_suspend(std::coroutine_handle<> h) { result->waiters_.push_back(h); }
        void await_resume() const noexcept { }
    };

    void finish()
    {
        done_ = true;
        for (std::coroutine_handle<> h : std::exchange(waiters_, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    bool done_ = false;
    std::optional<T> value_;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiters_;
};
