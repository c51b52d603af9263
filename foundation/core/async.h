#pragma once
// Async helpers on top of QCoro. Every asynchronous operation returns QCoro::Task<T>.
//
//   spawn(fn, onFailure) start fn() (a callable returning a Task) without awaiting it. The
//                        callable is kept alive in the coroutine frame until it finishes; a
//                        failure is handled by onFailure, never thrown into the event loop.
//   runDetached(task, onFailure)
//                        the same for a task that is already running.
//   whenAll(tasks)       tasks started together, awaited together: waits for every one, then
//                        rethrows the first failure (in list order) if any failed.
//   guarded(where, fn)   runs fn and turns an escaping exception into an uncaught report; for
//                        C entry points, OS callbacks and slots.
//
// The uncaught-failure path logs the failure and hands it to the installed handler (crash
// reporting installs one at start-up).

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using UncaughtHandler = std::function<void(std::exception_ptr, const QString& where)>;

// Installs the handler that receives every uncaught failure; returns the previous one.
UncaughtHandler setUncaughtHandler(UncaughtHandler handler);
void reportUncaught(std::exception_ptr error, const QString& where);

class LogHub;

// What detached work does with its failure. Made from a text ("<file stem> <method>"), it reports
// the failure as uncaught; logged() instead writes "<where> error: <text>" to the log and carries
// on, for work whose failure the program outlives by design (a background save, a fallback).
class OnFailure {
public:
    OnFailure(QString where = {}) : where_(std::move(where)) {} // NOLINT: a text reads as a place
    static OnFailure logged(LogHub* log, QString where);

    void operator()(std::exception_ptr error) const;

private:
    QString where_;
    bool logged_ = false;
    QPointer<LogHub> log_;
};

template <typename T>
void runDetached(QCoro::Task<T> task, OnFailure onFailure = {})
{
    [](QCoro::Task<T> t, OnFailure handle) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            handle(std::current_exception());
        }
    }(std::move(task), std::move(onFailure));
}

template <typename F>
void spawn(F fn, OnFailure onFailure = {})
{
    [](F f, OnFailure handle) -> QCoro::Task<> {
        try {
            co_await f();
        } catch (...) {
            handle(std::current_exception());
        }
    }(std::move(fn), std::move(onFailure));
}

template <typename F>
bool guarded(const QString& where, F&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        reportUncaught(std::current_exception(), where);
        return false;
    }
}

[[nodiscard]] inline QCoro::Task<> whenAll(std::vector<QCoro::Task<>> tasks)
{
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await std::move(t);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

template <typename T>
[[nodiscard]] QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    std::exception_ptr first;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& t : tasks) {
        try {
            results.push_back(co_await std::move(t));
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
    co_return results;
}

namespace detail {
template <typename T>
[[nodiscard]] QCoro::Task<std::optional<T>> settle(QCoro::Task<T>& task, std::exception_ptr& first)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        if (!first)
            first = std::current_exception();
        co_return std::nullopt;
    }
}
} // namespace detail

template <typename... T>
[[nodiscard]] QCoro::Task<std::tuple<T...>> whenAll(QCoro::Task<T>... tasks)
{
    std::exception_ptr first;
    std::tuple<std::optional<T>...> partial;
    // One assignment per task, in order (g++ 12 mishandles co_await inside braced initialisers).
    co_await [&]<std::size_t... I>(std::index_sequence<I...>) -> QCoro::Task<> {
        ((std::get<I>(partial) = co_await detail::settle(std::get<I>(std::tie(tasks...)), first)), ...);
    }(std::index_sequence_for<T...>{});
    if (first)
        std::rethrow_exception(first);
    co_return std::apply([](auto&... v) { return std::tuple<T...>{std::move(*v)...}; }, partial);
}
