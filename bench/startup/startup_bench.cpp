// startup_bench [--runs N] [--program PATH] [--baseline PATH]
//
// Starts the client and the empty-window baseline N times each (alternating), the same way:
// same environment, QT_QPA_PLATFORM=offscreen unless a platform or display is set, a fresh
// home folder per run. For each run it measures the time from just before the process is
// started to the console line "...  first frame", and the process's peak resident memory
// (VmHWM from /proc just before it is killed). Prints one row per program.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

std::optional<Sample> runOnce(const QString& program, int timeoutMs)
{
    QTemporaryDir home;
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
        if (out.contains("  first frame\n"))
            firstFrame = double(clock.nsecsElapsed()) / 1e6;
    }
    const std::optional<double> rss = firstFrame ? peakRssMiB(process.processId()) : std::nullopt;
    process.kill();
    process.waitForFinished();
    if (!firstFrame || !rss)
        return std::nullopt;
    return Sample{*firstFrame, *rss};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString program = QStringLiteral(ZANTO_BENCH_PROGRAM);
    QString baseline = QStringLiteral(ZANTO_BENCH_EMPTY_WINDOW);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--program"))
            program = args[i + 1];
        else if (args[i] == QLatin1String("--baseline"))
            baseline = args[i + 1];
    }

    struct Row {
        QString name;
        QString path;
        std::vector<double> frame;
        std::vector<double> rss;
        int failed = 0;
    };
    std::vector<Row> rows{{QStringLiteral("zanto_vpn_desktop"), program, {}, {}}, {QStringLiteral("empty Qt window"), baseline, {}, {}}};

    // One unmeasured start each, so both are measured with warm file caches.
    for (Row& row : rows)
        runOnce(row.path, 30000);
    for (int i = 0; i < runs; ++i) {
        for (Row& row : rows) {
            if (const auto s = runOnce(row.path, 30000)) {
                row.frame.push_back(s->firstFrameMs);
                row.rss.push_back(s->peakRssMiB);
            } else {
                ++row.failed;
            }
        }
    }

    std::printf("start-up: process start to first frame, peak resident memory (%d runs each)\n\n", runs);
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
        std::printf("\nclient over baseline: %+.1f ms, %+.1f MiB (medians)\n", median(rows[0].frame) - median(rows[1].frame),
                    median(rows[0].rss) - median(rows[1].rss));
    const bool allFailed = std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.frame.empty(); });
    return allFailed ? 1 : 0;
}
