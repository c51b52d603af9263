/*
 * Runs queued jobs on a worker thread against a database handle that lives on that thread's stack.
 * Callers append under mutex_ and signal wake_; the worker takes the front job and runs it with
 * the mutex released, so posting never waits for SQL. shared() adds a process-wide registry of
 * weak references, which keeps no connection alive itself.
 */
#include "foundation/sqlite/sqlite_connection.h"

#include <QFileInfo>

#include <map>

// work() starts inside this initializer, so worker_ has to stay the last member, after the mutex,
// queue and flag it uses.
SqliteConnection::SqliteConnection(QString path) : path_(std::move(path)), worker_([this] { work(); }) {}

SqliteConnection::~SqliteConnection()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

std::shared_ptr<SqliteConnection> SqliteConnection::shared(const QString& path)
{
    static std::mutex registryMutex;
    static std::map<QString, std::weak_ptr<SqliteConnection>> registry;

    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    if (auto existing = registry[key].lock())
        return existing;
    auto made = std::make_shared<SqliteConnection>(key);
    registry[key] = made;
    return made;
}

void SqliteConnection::post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SqliteConnection::work()
{
    SqliteDatabase db;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return; // stopping, and every queued job has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job has already left the queue, so a failed open costs just this one.
        if (!db.isOpen()) {
            try {
                db = SqliteDatabase::open(path_);
            } catch (...) {
                job.fail(std::current_exception());
                continue;
            }
        }
        job.run(db);
    }
}
