// idle_bench [--window SECONDS] [--servers N]
//
// Idle cost of the running program: the program folder's host with the application built for
// the stand-in backend, the stand-in core as `xray`, on a virtual X server of its own (Xvfb,
// software rendering), against the stand-in backend's demo data (without its notifications;
// with N servers when --servers is given). Not the first run, the promotional popups seen today.
// It closes the update popup from the keyboard, then measures the process's CPU time (all
// threads, from /proc/<pid>/stat) over a fixed window (20 s by default, after 3 s of settling)
// in each state: on home disconnected; connected with the window shown (the ring animating);
// connected after 5 reconnects and a visit to every tab, back on home; minimised; and, brought
// forward again by a second start, closed to the tray (hidden). Prints one row per state and one verdict line per goal.

#include "../support/standin_program.h"
#include "x_window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kReturn = 0xff0d;
// "About zero": below the resolution a 20 s window gives a 10 ms tick clock, with room for a
// stray wake-up.
constexpr double kNearZero = 0.2;
constexpr double kConnectedGoal = 2.0;

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// utime + stime of /proc/<pid>/stat or of one thread's /proc/<pid>/task/<tid>/stat, in ticks.
qint64 cpuTicks(const QString& statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

int threadCount(qint64 pid) { return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

struct Reading {
    const char* state;
    double percent = -1;
    double mainPercent = -1;
    int threads = 0;
};

// A virtual X server on a free display of its own.
struct VirtualDisplay {
    QProcess server;
    QString name;

    bool start()
    {
        for (int n = 90; n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            server.setProcessChannelMode(QProcess::MergedChannels);
            server.setStandardOutputFile(QProcess::nullDevice());
            server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (waitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; }, 10000) &&
                server.state() == QProcess::Running) {
                name = QStringLiteral(":%1").arg(n);
                return true;
            }
        }
        return false;
    }
    ~VirtualDisplay()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int windowSeconds = 20;
    int serverCount = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--window"))
            windowSeconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--servers"))
            serverCount = std::max(0, args[i + 1].toInt());
    }
    const auto fail = [](const char* what, const QByteArray& out = {}) {
        std::printf("idle_bench: %s\n%s\n", what, out.right(4000).constData());
        return 1;
    };

    VirtualDisplay display;
    if (!display.start())
        return fail("no virtual X server could be started (Xvfb)");

    QTemporaryDir work;
    const QString programFolder = work.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    if (!bench::assembleProgram(programFolder, QStringLiteral(ZANTO_BENCH_FAKE_CORE)))
        return fail("cannot assemble the program folder");
    QFile data(work.filePath(QStringLiteral("data.json")));
    if (!data.open(QIODevice::WriteOnly) || data.write(bench::dataWithServers(serverCount, true)) <= 0)
        return fail("cannot write the demo data");
    data.close();
    QProcess backend;
    if (!bench::startBackend(backend, data.fileName()))
        return fail("the stand-in backend did not start");

    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    bench::writePreferences(home, {{QStringLiteral("is_first_run"), false},
                                   {QStringLiteral("auth_popup_shown_date"), now},
                                   {QStringLiteral("recommend_popup_shown_date"), now}});
    QProcessEnvironment env = bench::programEnvironment(home);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display.name);

    QProcess client;
    QByteArray out;
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(home);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&client, &QProcess::readyRead, &client, [&] { out += client.readAll(); });
    client.start(programFolder + QStringLiteral("/zanto_vpn_desktop"), {});
    const auto saysAfter = [&](qsizetype from, const QByteArray& text, int timeoutMs = 30000) {
        return waitFor([&] { return out.indexOf(text, from) >= 0 || client.state() == QProcess::NotRunning; }, timeoutMs) &&
               out.indexOf(text, from) >= 0;
    };
    if (!saysAfter(0, "  home first frame\n", 60000))
        return fail("the home screen did not show", out);
    const qint64 pid = client.processId();

    XWindow window(display.name.toStdString());
    if (!waitFor([&] { return window.find("Zanto VPN"); }, 10000))
        return fail("the program's window was not found");
    // The stand-in offers an update at the end of the start-up popups: "LATER", the second button.
    if (!saysAfter(0, "route push popup: /home -> /home"))
        return fail("the update popup did not open", out);
    qsizetype at = out.size();
    pause(500);
    window.press(kTab);
    window.press(kTab);
    window.press(kReturn);
    if (!saysAfter(at, "route pop popup: /home -> /home"))
        return fail("the update popup did not close", out);

    const auto connected = [&] { return bench::readPreferences(home).contains(QStringLiteral("vpn_start_session_time_ms")); };
    QElapsedTimer sinceConnectPress;
    // The connect button holds the focus; its debouncer lets one connect through per 2 s.
    const auto toggle = [&](bool wantConnected) {
        if (wantConnected && sinceConnectPress.isValid())
            pause(int(std::max<qint64>(0, 2100 - sinceConnectPress.elapsed())));
        if (wantConnected)
            sinceConnectPress.start();
        window.press(kReturn);
        const bool done = waitFor([&] { return connected() == wantConnected; }, 30000);
        // The disconnect's clean-up of the core still runs when the session's key is gone; a
        // connect pressed at once may lose its new core to it (left to the connect path).
        if (done && !wantConnected)
            pause(1500);
        return done;
    };

    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const auto sample = [&](const char* state) {
        pause(3000);
        Reading r{state};
        const QString all = QStringLiteral("/proc/%1/stat").arg(pid);
        const QString main = QStringLiteral("/proc/%1/task/%1/stat").arg(pid);
        const qint64 all0 = cpuTicks(all), main0 = cpuTicks(main);
        QElapsedTimer clock;
        clock.start();
        pause(windowSeconds * 1000);
        const qint64 all1 = cpuTicks(all), main1 = cpuTicks(main);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (all0 >= 0 && all1 >= 0) {
            r.percent = 100.0 * double(all1 - all0) / double(ticksPerSecond) / seconds;
            r.mainPercent = 100.0 * double(main1 - main0) / double(ticksPerSecond) / seconds;
        }
        r.threads = threadCount(pid);
        std::printf("  %-58s %6.2f %%\n", state, r.percent);
        std::fflush(stdout);
        return r;
    };

    std::printf("idle cost: CPU of one core over %d s per state, on a virtual X server (software rendering)\n", windowSeconds);
    std::vector<Reading> readings;
    readings.push_back(sample("home, disconnected"));
    if (!toggle(true))
        return fail("the first connect did not complete", out);
    readings.push_back(sample("home, connected, window shown"));

    for (int i = 0; i < 5; ++i)
        if (!toggle(false) || !toggle(true))
            return fail("a reconnect did not complete", out);
    const std::pair<QByteArray, std::pair<int, int>> tabs[] = {{"-> /exceptions\n", {396, 78}},
                                                              {"-> /settings\n", {515, 77}},
                                                              {"-> /subscription_desktop\n", {640, 78}},
                                                              {"-> /home\n", {288, 78}}};
    for (const auto& [route, point] : tabs) {
        at = out.size();
        window.click(point.first, point.second);
        if (!saysAfter(at, route))
            return fail("a tab did not open", out);
        pause(1000);
    }
    if (!connected())
        return fail("not connected after the tabs", out);
    readings.push_back(sample("home, connected, after 5 reconnects and every tab"));

    window.click(730, 18);
    readings.push_back(sample("connected, minimised"));
    // Without a window manager nothing unmaps the minimised window and a click still reaches it;
    // a user restores the window before closing it: here by starting the program again, which
    // brings the running one forward.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(home);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setStandardOutputFile(QProcess::nullDevice());
    second.start(programFolder + QStringLiteral("/zanto_vpn_desktop"), {});
    if (!second.waitForFinished(30000))
        return fail("a second start did not hand over to the running program", out);
    pause(1000);
    // A popup that opened meanwhile (the rating request comes after a while connected) takes the
    // first click.
    for (int click = 0; click < 3 && window.isMapped(); ++click) {
        window.click(762, 18);
        waitFor([&] { return !window.isMapped(); }, 5000);
    }
    if (window.isMapped())
        return fail("the window did not close to the tray", out);
    readings.push_back(sample("connected, closed to the tray (hidden)"));

    std::printf("\n%-58s %10s %12s %8s\n", "state", "CPU %", "main thr. %", "threads");
    for (const Reading& r : readings)
        std::printf("%-58s %10.2f %12.2f %8d\n", r.state, r.percent, r.mainPercent, r.threads);
    std::printf("\n");
    const auto verdict = [](const char* goal, double value, double limit, bool below) {
        const bool met = below ? value < limit : value <= limit;
        if (met)
            std::printf("%-62s met (%.2f %%)\n", goal, value);
        else
            std::printf("%-62s MISSED by %.2f points (%.2f %%)\n", goal, value - limit, value);
    };
    verdict("goal: disconnected on home, about 0 % (at most 0.2 %):", readings[0].percent, kNearZero, false);
    verdict("goal: connected, window shown, ring animating, under 2 %:", readings[1].percent, kConnectedGoal, true);
    verdict("goal: connected after reconnects and every tab, under 2 %:", readings[2].percent, kConnectedGoal, true);
    verdict("goal: minimised, about 0 % (at most 0.2 %):", readings[3].percent, kNearZero, false);
    verdict("goal: hidden, about 0 % (at most 0.2 %):", readings[4].percent, kNearZero, false);

    client.terminate();
    if (!client.waitForFinished(10000)) {
        client.kill();
        client.waitForFinished();
    }
    backend.kill();
    backend.waitForFinished();
    return 0;
}
