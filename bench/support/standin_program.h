#pragma once
// What the benchmarks that start the real program share: a program folder of its own with the
// application built for the stand-in backend, the stand-in backend serving the demo data with a
// list of servers, a fresh home folder per run, and readings of the process from /proc.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// A "VmHWM:"-style field of /proc/<pid>/status in MiB.
inline std::optional<double> statusMiB(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
    }
    return std::nullopt;
}

inline QString preferencesFile(const QString& home) { return home + QStringLiteral("/data/Zanto/Zanto VPN/preferences.json"); }

inline void writePreferences(const QString& home, const QJsonObject& prefs)
{
    QDir().mkpath(QFileInfo(preferencesFile(home)).path());
    QFile file(preferencesFile(home));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(prefs).toJson());
}

inline QJsonObject readPreferences(const QString& home)
{
    QFile file(preferencesFile(home));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The environment of a run with its own home and runtime folder (its own single-instance lock).
inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return env;
}

// The demo data with `count` servers in the subscription's list (its own list when count is
// negative), without the backend's notifications when withoutNotifications (their popups would
// come first).
inline QByteArray dataWithServers(int count, bool withoutNotifications = false)
{
    QFile file(QStringLiteral(ZANTO_BENCH_DEMO_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    if (withoutNotifications)
        doc.insert(QStringLiteral("notifications"), QJsonArray());
    QJsonArray routes = doc.value(QStringLiteral("routes")).toArray();
    for (qsizetype r = 0; r < routes.size(); ++r) {
        QJsonObject route = routes.at(r).toObject();
        if (count < 0 || route.value(QStringLiteral("path")).toString() != QLatin1String("/subscription/*"))
            continue;
        QJsonObject answer = route.value(QStringLiteral("json")).toObject();
        const QJsonArray base = answer.value(QStringLiteral("servers")).toArray();
        QJsonArray servers;
        for (int i = 0; i < count && !base.isEmpty(); ++i) {
            QJsonObject server = base.at(i % base.size()).toObject();
            const QString name = QStringLiteral("%1 %2").arg(server.value(QStringLiteral("name")).toString()).arg(i + 1);
            server.insert(QStringLiteral("name"), name);
            server.insert(QStringLiteral("name_translations"), QJsonObject{{QStringLiteral("en"), name}, {QStringLiteral("ru"), name}});
            server.insert(QStringLiteral("location"), QStringLiteral("loc-%1").arg(i + 1));
            server.insert(QStringLiteral("speed"), 100 + (i * 37) % 900);
            servers.append(server);
        }
        answer.insert(QStringLiteral("servers"), servers);
        route.insert(QStringLiteral("json"), answer);
        routes.replace(r, route);
    }
    doc.insert(QStringLiteral("routes"), routes);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// The host and the libraries of the program folder (its module folders too) with the stand-in
// application as data/app.so; with the stand-in core as `xray` when one is given.
inline bool assembleProgram(const QString& folder, const QString& core = {})
{
    const QString source = QStringLiteral(ZANTO_BENCH_PROGRAM_DIR);
    for (const QString& file : QDir(source).entryList(QDir::Files))
        if (!QFile::copy(source + QLatin1Char('/') + file, folder + QLatin1Char('/') + file))
            return false;
    if (!QDir(folder).mkpath(QStringLiteral("data")) ||
        !QFile::copy(QStringLiteral(ZANTO_BENCH_STANDIN_APP), folder + QStringLiteral("/data/app.so")))
        return false;
    if (core.isEmpty())
        return true;
    const QString xray = folder + QStringLiteral("/xray");
    QFile::remove(xray);
    QFile::remove(folder + QStringLiteral("/xray.standin"));
    return QFile::copy(core, xray) && QFile::setPermissions(xray, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The stand-in backend on the stand-in application's port, serving the data file; false when it
// did not say it listens. Its request lines are read and dropped so that its pipe never fills.
inline bool startBackend(QProcess& backend, const QString& dataFile)
{
    backend.setProcessChannelMode(QProcess::MergedChannels);
    backend.start(QStringLiteral(ZANTO_BENCH_STANDIN_BACKEND),
                  {QStringLiteral("--port"), QString::number(ZANTO_STANDIN_PORT), QStringLiteral("--data"), dataFile});
    QByteArray out;
    while (!out.contains("listening") && backend.waitForReadyRead(10000))
        out += backend.readAll();
    if (!out.contains("listening"))
        return false;
    QObject::connect(&backend, &QProcess::readyRead, &backend, [&backend] { backend.readAll(); });
    return true;
}

} // namespace bench
