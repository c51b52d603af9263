// startup_bench [--runs N] [--servers N] [--baseline PATH]
//
// Starts the client and the empty-window baseline N times each (alternating), the same way:
// same environment, QT_QPA_PLATFORM=offscreen unless a platform or display is set, a fresh
// home folder per run. The client is the program folder's host with the application built for
// the stand-in backend (data/app.so), in a program folder of its own, against the stand-in
// backend serving the demo data with a list of --servers servers (2,000 by default), and not on
// its first run, so it goes from the splash to the home screen. For each run it measures the
// time from just before the process is started to the console line "...  home first frame"
// (the baseline's "...  first frame"), and the process's peak resident memory (VmHWM from /proc
// just before it is killed). Prints one row per program and the client's ratios to the baseline.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Sample {
    double firstFrameMs;
    double peakRssMiB;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

std::optional<double> peakRssMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
    }
    return std::nullopt;
}

// Not the first run: the splash goes on to the home screen.
void writeNotFirstRun(const QString& home)
{
    const QString folder = home + QStringLiteral("/data/Zanto/Zanto VPN");
    QDir().mkpath(folder);
    QFile prefs(folder + QStringLiteral("/preferences.json"));
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write(QJsonDocument(QJsonObject{{QStringLiteral("is_first_run"), false}}).toJson());
}

std::optional<Sample> runOnce(const QString& program, const QByteArray& marker, int timeoutMs)
{
    QTemporaryDir home;
    writeNotFirstRun(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path()); // its own single-instance lock

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.path());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(timeoutMs))
        return std::nullopt;
    QByteArray out;
    std::optional<double> firstFrame;
    while (!firstFrame && clock.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (out.contains(marker))
            firstFrame = double(clock.nsecsElapsed()) / 1e6;
    }
    const std::optional<double> rss = firstFrame ? peakRssMiB(process.processId()) : std::nullopt;
    process.kill();
    process.waitForFinished();
    if (!firstFrame || !rss)
        return std::nullopt;
    return Sample{*firstFrame, *rss};
}

// The demo data with `count` servers in the subscription's list.
QByteArray dataWithServers(int count)
{
    QFile file(QStringLiteral(ZANTO_BENCH_DEMO_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray routes = doc.value(QStringLiteral("routes")).toArray();
    for (qsizetype r = 0; r < routes.size(); ++r) {
        QJsonObject route = routes.at(r).toObject();
        if (route.value(QStringLiteral("path")).toString() != QLatin1String("/subscription/*"))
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

// The host and the libraries of the program folder with the stand-in application as data/app.so.
bool assembleProgram(const QString& folder)
{
    const QString source = QStringLiteral(ZANTO_BENCH_PROGRAM_DIR);
    for (const QString& file : QDir(source).entryList(QDir::Files))
        if (!QFile::copy(source + QLatin1Char('/') + file, folder + QLatin1Char('/') + file))
            return false;
    return QDir(folder).mkpath(QStringLiteral("data")) &&
           QFile::copy(QStringLiteral(ZANTO_BENCH_STANDIN_APP), folder + QStringLiteral("/data/app.so"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int serverCount = 2000;
    QString baseline = QStringLiteral(ZANTO_BENCH_EMPTY_WINDOW);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--servers"))
            serverCount = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--baseline"))
            baseline = args[i + 1];
    }

    QTemporaryDir work;
    const QString programFolder = work.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    if (!assembleProgram(programFolder)) {
        std::printf("cannot assemble the program folder in %s\n", qPrintable(programFolder));
        return 1;
    }
    const QString program = programFolder + QStringLiteral("/zanto_vpn_desktop");
    QFile data(work.filePath(QStringLiteral("data.json")));
    if (!data.open(QIODevice::WriteOnly) || data.write(dataWithServers(serverCount)) <= 0)
        return 1;
    data.close();
    QProcess backend;
    backend.setProcessChannelMode(QProcess::MergedChannels);
    backend.start(QStringLiteral(ZANTO_BENCH_STANDIN_BACKEND),
                  {QStringLiteral("--port"), QString::number(ZANTO_STANDIN_PORT), QStringLiteral("--data"), data.fileName()});
    QByteArray backendOut;
    while (!backendOut.contains("listening") && backend.waitForReadyRead(10000))
        backendOut += backend.readAll();
    if (!backendOut.contains("listening")) {
        std::printf("the stand-in backend did not start: %s\n", backendOut.constData());
        return 1;
    }
    // The request lines the stand-in prints are not read; keep its pipe from filling.
    QObject::connect(&backend, &QProcess::readyRead, [&backend] { backend.readAll(); });

    struct Row {
        QString name;
        QString path;
        QByteArray marker;
        std::vector<double> frame;
        std::vector<double> rss;
        int failed = 0;
    };
    std::vector<Row> rows{{QStringLiteral("zanto_vpn_desktop"), program, QByteArray("  home first frame\n"), {}, {}},
                          {QStringLiteral("empty Qt window"), baseline, QByteArray("  first frame\n"), {}, {}}};

    // One unmeasured start each, so both are measured with warm file caches.
    for (Row& row : rows)
        runOnce(row.path, row.marker, 60000);
    for (int i = 0; i < runs; ++i) {
        for (Row& row : rows) {
            if (const auto s = runOnce(row.path, row.marker, 60000)) {
                row.frame.push_back(s->firstFrameMs);
                row.rss.push_back(s->peakRssMiB);
            } else {
                ++row.failed;
            }
        }
    }

    std::printf("start-up: process start to the home screen's first frame (%d servers) or the empty window's, peak resident "
                "memory (%d runs each)\n\n", serverCount, runs);
    std::printf("%-20s %10s %10s %10s %12s %12s %7s\n", "program", "median ms", "min ms", "max ms", "median MiB", "max MiB", "failed");
    for (const Row& row : rows) {
        const auto [minF, maxF] = row.frame.empty() ? std::pair{0.0, 0.0}
                                                    : std::pair{*std::min_element(row.frame.begin(), row.frame.end()),
                                                                *std::max_element(row.frame.begin(), row.frame.end())};
        const double maxR = row.rss.empty() ? 0.0 : *std::max_element(row.rss.begin(), row.rss.end());
        std::printf("%-20s %10.1f %10.1f %10.1f %12.1f %12.1f %7d\n", qPrintable(row.name), median(row.frame), minF, maxF,
                    median(row.rss), maxR, row.failed);
    }
    if (rows.size() == 2 && !rows[0].frame.empty() && !rows[1].frame.empty())
        std::printf("\nclient over baseline: %+.1f ms, %+.1f MiB; ratios %.2f (time), %.2f (memory) (medians)\n",
                    median(rows[0].frame) - median(rows[1].frame), median(rows[0].rss) - median(rows[1].rss),
                    median(rows[0].frame) / median(rows[1].frame), median(rows[0].rss) / median(rows[1].rss));
    backend.kill();
    backend.waitForFinished();
    const bool allFailed = std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.frame.empty(); });
    return allFailed ? 1 : 0;
}
