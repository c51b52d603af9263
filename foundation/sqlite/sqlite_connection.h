#pragma once
// One SQLite connection owned by one worker thread.
//
//   auto db = SqliteConnection::shared(path);        // one connection per file in the process
//   int n = co_await db->run([](SqliteDatabase& d) { return d.select(...).size(); });
//   co_await db->transaction([&](SqliteDatabase& d) { d.execute(...); d.execute(...); });
//
// run() and transaction() queue one job at the moment they are called and return a task that
// completes on the caller's thread when the job has run. Jobs run one at a time in the order
// they were issued (FIFO), so an operation issued after another, even without awaiting the first,
// sees its effects; a transaction is one job, so no other caller's statement comes between its
// BEGIN and its COMMIT. A job that throws fails its task with the same exception; a throw inside
// transaction() rolls the transaction back first.
//
// The file is opened lazily on the worker before the first job runs. When opening fails, that
// job fails with the SqliteError and the next job tries again. Destroying the connection runs
// the jobs already queued, then closes the file and joins the worker.
//
// Job functions run on the worker thread: they must touch nothing but the SqliteDatabase and
// the values they captured by copy.

#include "foundation/sqlite/sqlite_database.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

class SqliteConnection {
public:
    explicit SqliteConnection(QString path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The connection of the file at path while anyone holds it; a new one otherwise.
    static std::shared_ptr<SqliteConnection> shared(const QString& path);

    const QString& path() const { return path_; }

    template <typename F>
    auto run(F fn) -> QCoro::Task<std::invoke_result_t<F&, SqliteDatabase&>>
    {
        using R = std::invoke_result_t<F&, SqliteDatabase&>;
        struct State {
            QPromise<R> promise;
            F fn;
        };
        auto state = std::make_shared<State>(State{QPromise<R>(), std::move(fn)});
        QFuture<R> future = state->promise.future();
        state->promise.start();
        post(Job{[state](SqliteDatabase& db) {
                     try {
                         if constexpr (std::is_void_v<R>)
                             state->fn(db);
                         else
                             state->promise.addResult(state->fn(db));
                     } catch (...) {
                         state->promise.setException(std::current_exception());
                     }
                     state->promise.finish();
                 },
                 [state](std::exception_ptr error) {
                     state->promise.setException(error);
                     state->promise.finish();
                 }});
        return await(std::move(future));
    }

    template <typename F>
    auto transaction(F fn) -> QCoro::Task<std::invoke_result_t<F&, SqliteDatabase&>>
    {
        using R = std::invoke_result_t<F&, SqliteDatabase&>;
        return run([fn = std::move(fn)](SqliteDatabase& db) mutable -> R {
            SqliteTransaction tx(db);
            if constexpr (std::is_void_v<R>) {
                fn(db);
                tx.commit();
            } else {
                R result = fn(db);
                tx.commit();
                return result;
            }
        });
    }

private:
    struct Job {
        std::function<void(SqliteDatabase&)> run;
        std::function<void(std::exception_ptr)> fail; // the file could not be opened
    };

    template <typename R>
    [[nodiscard]] static QCoro::Task<R> await(QFuture<R> future)
    {
        if constexpr (std::is_void_v<R>)
            co_await future;
        else
            co_return co_await future;
    }

    void post(Job job);
    void work();

    const QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};
