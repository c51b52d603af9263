// Saves a catalogue of 2,000 servers and reads it back through SubscriptionServersDatabase, and
// compares the time per server with bare SQLite inserting the same rows in one transaction.

#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

constexpr int kServers = 2000;
constexpr int kRounds = 5;

// Drives a coroutine to its end from plain code. The optional marks completion and needs no
// default constructor of T; the loop keeps this stack frame alive until the coroutine has written
// its result into it.
template <typename T>
T wait(QCoro::Task<T> task)
{
    std::optional<T> result;
    // Task and target are passed as parameters, not captured, because the lambda object is gone
    // before the coroutine resumes.
    [](QCoro::Task<T> t, std::optional<T>& r) -> QCoro::Task<> { r.emplace(co_await std::move(t)); }(std::move(task), result);
    while (!result)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return std::move(*result);
}

// The same for a task without a value, where a flag has to mark completion.
void wait(QCoro::Task<> task)
{
    bool done = false;
    [](QCoro::Task<> t, bool& d) -> QCoro::Task<> {
        co_await std::move(t);
        d = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

QList<ServerModel> catalogue()
{
    QList<ServerModel> out;
    // Repeated to give each row a sizeable text. The servers share one string in memory through
    // Qt's implicit sharing, but each row carries its own copy into the database.
    const QString icon = QString(QStringLiteral("PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=")).repeated(20);
    for (int i = 0; i < kServers; ++i) {
        ServerModel s;
        s.name = QStringLiteral("Server %1").arg(i);
        s.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Сервер %1").arg(i)}};
        s.location = QStringLiteral("loc-%1").arg(i);
        s.type = PlanCallbackType::premium;
        s.ip = QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256);
        s.distance = i;
        s.speed = i * 3;
        s.icon = icon;
        out << s;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    LogHub log(LogHub::Settings{true, 1000, false});
    SubscriptionServersDatabase table(log, dir.path());
    wait(table.createServersTable());
    const QList<ServerModel> servers = catalogue();

    double saveMs = 0, readMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        wait(table.saveServers(QStringLiteral("user"), servers));
        saveMs += double(t.nsecsElapsed()) / 1e6;
        // Restarted here so that the read time leaves out the save.
        t.restart();
        const QList<ServerModel> back = wait(table.getCachedServers(QStringLiteral("user")));
        readMs += double(t.nsecsElapsed()) / 1e6;
        // Every round saves under the same account, so this also catches a save that adds to the
        // earlier rows instead of replacing them: round two would then read back 4000.
        if (back.size() != kServers) {
            std::fprintf(stderr, "read back %lld servers, expected %d\n", qlonglong(back.size()), kServers);
            return 1;
        }
    }

    // Bare SQLite: the same rows, prepared once, one transaction, on the same worker.
    QList<QJsonObject> rows;
    // Converted before the clock starts, so the bare figure leaves out the JSON work.
    for (const ServerModel& s : servers)
        rows << s.toJson();
    auto raw = SqliteConnection::shared(DatabaseApp::databasePath(dir.path()));
    double rawMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        wait(raw->transaction([rows](SqliteDatabase& db) {
            // Empties the whole table, including the rows saved above for the other account, so
            // each round inserts into an empty one. The deletion is part of the timed transaction.
            db.execute(QStringLiteral("DELETE FROM servers"));
            SqliteStatement insert = db.prepare(QStringLiteral(
                "INSERT INTO servers (account_id, name, location, ip, distance, speed, icon) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            for (const QJsonObject& r : rows) {
                insert.bindAll({QStringLiteral("raw"), r.value("name").toString(), r.value("location").toString(),
                                r.value("ip").toString(), r.value("distance").toInteger(), r.value("speed").toInteger(),
                                r.value("icon").toString()});
                insert.step();
                // SQLite needs a statement reset before new values can be bound to it for the next
                // row.
                insert.reset();
            }
        }));
        rawMs += double(t.nsecsElapsed()) / 1e6;
    }

    QTextStream out(stdout);
    // With 2000 servers and 5 rounds this is 0.1, so a total of 500 ms prints as 50 us per server
    // and 100 ms per catalogue.
    const double per = 1000.0 / (kServers * kRounds); // ms total -> us per server
    out << "servers per catalogue: " << kServers << ", rounds: " << kRounds << "\n";
    out << QStringLiteral("saveServers:        %1 us per server (%2 ms per catalogue)\n")
               .arg(saveMs * per, 0, 'f', 2).arg(saveMs / kRounds, 0, 'f', 1);
    out << QStringLiteral("getCachedServers:   %1 us per server (%2 ms per catalogue)\n")
               .arg(readMs * per, 0, 'f', 2).arg(readMs / kRounds, 0, 'f', 1);
    // The rate divides all rows by the total in seconds: 10,000 rows in 500 ms are 20,000 rows/s.
    out << QStringLiteral("bare SQLite insert: %1 us per row in one transaction (%2 rows/s)\n")
               .arg(rawMs * per, 0, 'f', 2).arg(kServers * kRounds / (rawMs / 1000.0), 0, 'f', 0);
    return 0;
}
