#pragma once
// Async helpers on top of QCoro. Every asynchronous operation returns QCoro::Task<T>.
//
//   spawn(fn, where)     start fn() (a callable returning a Task) without awaiting it. The
//                        callable is kept alive in the coroutine frame until it finishes; any
//                        failure goes to the uncaught-failure path, never into the event loop.
//   runDetached(task)    the same for a task that is already running.
//   whenAll(tasks)       tasks started together, awaited together: waits for every one, then
//                        rethrows the first failure (in list order) if any failed.
//   guarded(where, fn)   runs fn and turns an escaping exception into an uncaught report; for
//                        C entry points, OS callbacks and slots.
//
// The uncaught-failure path logs the failure and hands it to the installed handler (crash
// reporting installs one at start-up).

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

template <typename T>
void runDetached(QCoro::Task<T> task, QString where = {})
{
    [](QCoro::Task<T> t, QString w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            reportUncaught(std::current_exception(), w);
        }
    }(std::move(task), std::move(where));
}

template <typename F>
void spawn(F fn, QString where = {})
{
    [](F f, QString w) -> QCoro::Task<> {
        try {
            co_await f();
        } catch (...) {
            reportUncaught(std::current_exception(), w);
        }
    }(std::move(fn), std::move(where));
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

inline QCoro::Task<> whenAll(std::vector<QCoro::Task<>> tasks)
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
QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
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
QCoro::Task<std::optional<T>> settle(QCoro::Task<T>& task, std::exception_ptr& first)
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
QCoro::Task<std::tuple<T...>> whenAll(QCoro::Task<T>... tasks)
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
