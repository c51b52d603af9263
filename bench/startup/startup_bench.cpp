// startup_bench [--runs N] [--servers N] [--baseline PATH] [--json FILE]
//
// Starts the client and the empty-window baseline N times each (alternating), the same way:
// same environment, QT_QPA_PLATFORM=offscreen unless a platform or display is set, a fresh
// home folder per run. The client is the program folder's host with the application built for
// the stand-in backend (data/app.so), in a program folder of its own, against the stand-in
// backend serving the demo data with a list of --servers servers (2,000 by default), and not on
// its first run, so it goes from the splash to the home screen. For each run it measures the
// time from just before the process is started to the console line "...  home first frame"
// (the baseline's "...  first frame"), the process's peak resident memory (VmHWM from /proc just
// before it is killed) and the CPU time of all its threads until then. Prints one row per
// program, the client's ratios to the baseline and a verdict line per goal (time at most 1.5x,
// peak memory at most 2.5x the baseline's medians). With --json, the table's rows and the ratios
// are also written to FILE as JSON, with the platform the programs ran on.

#include "../support/standin_program.h"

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
    double cpuMs;
};

// The CPU time of all of the process's threads so far, from /proc/<pid>/task/*/schedstat (ns);
// on a busy machine it shows the program's own cost where the wall time mostly shows the wait.
std::optional<double> cpuMs(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    bool read = false;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly)) {
            ns += stat.readAll().split(' ').value(0).toDouble();
            read = true;
        }
    }
    return read ? std::optional<double>(ns / 1e6) : std::nullopt;
}

std::optional<Sample> runOnce(const QString& program, const QByteArray& marker, int timeoutMs)
{
    QTemporaryDir home;
    // Not the first run: the splash goes on to the home screen.
    bench::writePreferences(home.path(), QJsonObject{{QStringLiteral("is_first_run"), false}});
    QProcessEnvironment env = bench::programEnvironment(home.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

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
    const std::optional<double> rss = firstFrame ? bench::statusMiB(process.processId(), "VmHWM:") : std::nullopt;
    const std::optional<double> cpu = firstFrame ? cpuMs(process.processId()) : std::nullopt;
    process.kill();
    process.waitForFinished();
    if (!firstFrame || !rss || !cpu)
        return std::nullopt;
    return Sample{*firstFrame, *rss, *cpu};
}

void verdict(const char* goal, double ratio, double limit)
{
    if (ratio <= limit)
        std::printf("%-72s met (%.2fx)\n", goal, ratio);
    else
        std::printf("%-72s MISSED by %.2fx (%.2fx)\n", goal, ratio - limit, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int serverCount = 2000;
    QString baseline = QStringLiteral(ZANTO_BENCH_EMPTY_WINDOW);
    QString jsonFile;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--servers"))
            serverCount = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--baseline"))
            baseline = args[i + 1];
        else if (args[i] == QLatin1String("--json"))
            jsonFile = args[i + 1];
    }

    QTemporaryDir work;
    const QString programFolder = work.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    if (!bench::assembleProgram(programFolder)) {
        std::printf("cannot assemble the program folder in %s\n", qPrintable(programFolder));
        return 1;
    }
    const QString program = programFolder + QStringLiteral("/zanto_vpn_desktop");
    QFile data(work.filePath(QStringLiteral("data.json")));
    if (!data.open(QIODevice::WriteOnly) || data.write(bench::dataWithServers(serverCount)) <= 0)
        return 1;
    data.close();
    QProcess backend;
    if (!bench::startBackend(backend, data.fileName())) {
        std::printf("the stand-in backend did not start\n");
        return 1;
    }

    struct Row {
        QString name;
        QString path;
        QByteArray marker;
        std::vector<double> frame;
        std::vector<double> rss;
        std::vector<double> cpu;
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
                row.cpu.push_back(s->cpuMs);
            } else {
                ++row.failed;
            }
        }
    }

    std::printf("start-up: process start to the home screen's first frame (%d servers) or the empty window's, peak resident "
                "memory (%d runs each)\n\n", serverCount, runs);
    std::printf("%-20s %10s %10s %10s %12s %12s %12s %7s\n", "program", "median ms", "min ms", "max ms", "median MiB", "max MiB",
                "median CPU ms", "failed");
    for (const Row& row : rows) {
        const auto [minF, maxF] = row.frame.empty() ? std::pair{0.0, 0.0}
                                                    : std::pair{*std::min_element(row.frame.begin(), row.frame.end()),
                                                                *std::max_element(row.frame.begin(), row.frame.end())};
        const double maxR = row.rss.empty() ? 0.0 : *std::max_element(row.rss.begin(), row.rss.end());
        std::printf("%-20s %10.1f %10.1f %10.1f %12.1f %12.1f %12.1f %7d\n", qPrintable(row.name), bench::median(row.frame), minF, maxF,
                    bench::median(row.rss), maxR, bench::median(row.cpu), row.failed);
    }
    if (rows.size() == 2 && !rows[0].frame.empty() && !rows[1].frame.empty()) {
        const double timeRatio = bench::median(rows[0].frame) / bench::median(rows[1].frame);
        const double memoryRatio = bench::median(rows[0].rss) / bench::median(rows[1].rss);
        std::printf("\nclient over baseline: %+.1f ms, %+.1f MiB; ratios %.2f (time), %.2f (memory) (medians)\n",
                    bench::median(rows[0].frame) - bench::median(rows[1].frame), bench::median(rows[0].rss) - bench::median(rows[1].rss),
                    timeRatio, memoryRatio);
        std::printf("CPU time of all threads to that frame: ratio %.2f (medians; not a goal, and less moved by the machine's load than the time)\n",
                    bench::median(rows[0].cpu) / bench::median(rows[1].cpu));
        verdict("start to the home screen's first frame, at most 1.5x the empty window", timeRatio, 1.5);
        verdict("peak memory, at most 2.5x the empty window", memoryRatio, 2.5);
    }
    if (!jsonFile.isEmpty()) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString platform = env.contains(QStringLiteral("QT_QPA_PLATFORM"))  ? env.value(QStringLiteral("QT_QPA_PLATFORM"))
                                 : env.contains(QStringLiteral("DISPLAY"))         ? QStringLiteral("xcb")
                                                                                   : QStringLiteral("offscreen");
        QJsonArray programs;
        for (const Row& row : rows)
            programs.append(QJsonObject{{"program", row.name},
                                        {"median_ms", bench::median(row.frame)},
                                        {"median_mib", bench::median(row.rss)},
                                        {"median_cpu_ms", bench::median(row.cpu)},
                                        {"measured", int(row.frame.size())},
                                        {"failed", row.failed}});
        QJsonObject out{{"table", "start-up"}, {"platform", platform}, {"servers", serverCount}, {"runs", runs}, {"programs", programs}};
        if (!rows[0].frame.empty() && !rows[1].frame.empty()) {
            out.insert("time_ratio", bench::median(rows[0].frame) / bench::median(rows[1].frame));
            out.insert("memory_ratio", bench::median(rows[0].rss) / bench::median(rows[1].rss));
        }
        QFile file(jsonFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(out).toJson()) < 0) {
            std::printf("cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    backend.kill();
    backend.waitForFinished();
    const bool allFailed = std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.frame.empty(); });
    return allFailed ? 1 : 0;
}
