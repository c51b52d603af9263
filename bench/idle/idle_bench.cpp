// idle_bench [--window SECONDS] [--servers N] [--session MINUTES] [--json FILE]
//
// Idle cost of the running program: the program folder's host with the application built for
// the stand-in backend, the stand-in core as `xray`, on a virtual X server of its own (Xvfb,
// software rendering), against the stand-in backend's demo data (without its notifications;
// with N servers when --servers is given). Not the first run, the promotional popups seen today.
// It closes the update popup from the keyboard, then measures the process's CPU time (all
// threads, from /proc/<pid>/stat) over a fixed window (20 s by default, after 3 s of settling)
// in each state: on home disconnected; on home disconnected with the search field focused and
// left alone (its caret at rest after its 10 s of blinking); connected with the window shown (the ring animating);
// connected after 5 reconnects and a visit to every tab, back on home; minimised; and, brought
// forward again by a second start, closed to the tray (hidden). Prints one row per state and one
// verdict line per goal; a state whose window's pixels changed over the sample is marked
// repainted. With --session, after the reconnects it goes on for that many minutes in rounds of a
// reconnect, a visit to every tab and a sample on home, each round's row with the process's
// resident memory, and says whether the CPU figure and the memory stay flat. The connect button
// is clicked for every connect and disconnect, so each round reaches it the same way whatever
// holds the focus after the tab clicks.
// With --json, the table's rows are also written to FILE as JSON, each state under a key of its
// own (disconnected, search_focused, connected_shown, connected_after_reconnects, minimised,
// hidden).

#include "../support/standin_program.h"
#include "x_window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kReturn = 0xff0d;
// "About zero": below the resolution a 20 s window gives a 10 ms tick clock, with room for a
// stray wake-up.
constexpr double kNearZero = 0.2;
constexpr double kConnectedGoal = 2.0;
// A caret blinking in a field repaints the field alone.
constexpr double kCaretGoal = 0.1;
// What one sample's figure varies by on an unchanged program (a few 10 ms ticks over 20 s and
// the machine's other load).
constexpr double kFlatNoise = 0.3;
// Memory stays flat over a session: the last third's highest resident memory within this share
// of the first third's highest.
constexpr double kFlatMemoryShare = 0.05;

// Where the window is clicked: the connect button's middle and the home page's search field.
constexpr int kConnectX = 205, kConnectY = 315;
constexpr int kSearchX = 590, kSearchY = 290;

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

// The process's resident memory (VmRSS of /proc/<pid>/status) in MB; -1 when it cannot be read.
double residentMegabytes(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

int threadCount(qint64 pid) { return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

struct Reading {
    const char* key;
    const char* state;
    double percent = -1;
    double mainPercent = -1;
    int threads = 0;
    double megabytes = -1; // resident memory at the sample's end
    // Whether the window's pixels changed over the sample: -1 unknown (not mapped), 0 no, 1 yes.
    int repainted = -1;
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
    int sessionMinutes = 0;
    QString jsonFile;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--window"))
            windowSeconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--servers"))
            serverCount = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--session"))
            sessionMinutes = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--json"))
            jsonFile = args[i + 1];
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
    // The rating prompt, due after a few connects, would open in the middle of a measurement
    // and take the minimise click: shown today.
    const QString today = QDateTime::currentDateTime().toString(Qt::ISODate);
    bench::writePreferences(home, {{QStringLiteral("is_first_run"), false},
                                   {QStringLiteral("auth_popup_shown_date"), now},
                                   {QStringLiteral("recommend_popup_shown_date"), now},
                                   {QStringLiteral("is_first_date"), today},
                                   {QStringLiteral("rating_popup_shown_date"), today}});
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
    // The stand-in offers an update at the end of the start-up popups. The popup opens on its
    // first button; "LATER" is the second.
    if (!saysAfter(0, "route push popup: /home -> /home"))
        return fail("the update popup did not open", out);
    qsizetype at = out.size();
    pause(500);
    window.press(kTab);
    window.press(kReturn);
    if (!saysAfter(at, "route pop popup: /home -> /home"))
        return fail("the update popup did not close", out);

    const auto connected = [&] { return bench::readPreferences(home).contains(QStringLiteral("vpn_start_session_time_ms")); };
    QElapsedTimer sinceConnectPress;
    // A click on the connect button; its debouncer lets one connect through per 2 s.
    const auto toggle = [&](bool wantConnected) {
        if (wantConnected && sinceConnectPress.isValid())
            pause(int(std::max<qint64>(0, 2100 - sinceConnectPress.elapsed())));
        if (wantConnected)
            sinceConnectPress.start();
        window.click(kConnectX, kConnectY);
        const bool done = waitFor([&] { return connected() == wantConnected; }, 30000);
        // The disconnect's clean-up of the core still runs when the session's key is gone; a
        // connect pressed at once may lose its new core to it (left to the connect path).
        if (done && !wantConnected)
            pause(1500);
        return done;
    };

    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const auto sample = [&](const char* key, const char* state) {
        pause(3000);
        Reading r{key, state};
        const QString all = QStringLiteral("/proc/%1/stat").arg(pid);
        const QString main = QStringLiteral("/proc/%1/task/%1/stat").arg(pid);
        // For a profiler attached from outside: the sample starts now.
        std::fprintf(stderr, "idle_bench: measuring pid %lld: %s\n", pid, state);
        const std::uint64_t pixels0 = window.pixels();
        const qint64 all0 = cpuTicks(all), main0 = cpuTicks(main);
        QElapsedTimer clock;
        clock.start();
        pause(windowSeconds * 1000);
        const qint64 all1 = cpuTicks(all), main1 = cpuTicks(main);
        const std::uint64_t pixels1 = window.pixels();
        if (pixels0 && pixels1)
            r.repainted = pixels0 != pixels1;
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (all0 >= 0 && all1 >= 0) {
            r.percent = 100.0 * double(all1 - all0) / double(ticksPerSecond) / seconds;
            r.mainPercent = 100.0 * double(main1 - main0) / double(ticksPerSecond) / seconds;
        }
        r.threads = threadCount(pid);
        r.megabytes = residentMegabytes(pid);
        // The machine's own load beside each figure: other work on it moves the figures.
        QFile loadavg(QStringLiteral("/proc/loadavg"));
        const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0) : QByteArray("?");
        std::printf("  %-58s %6.2f %%  %7.1f MB   (load %s)\n", state, r.percent, r.megabytes, load.constData());
        std::fflush(stdout);
        return r;
    };

    std::printf("idle cost: CPU of one core over %d s per state, on a virtual X server (software rendering)\n", windowSeconds);
    std::vector<Reading> readings;
    readings.push_back(sample("disconnected", "home, disconnected"));
    window.click(kSearchX, kSearchY);
    pause(10000); // a field left alone: its caret stops blinking after 10 s without input
    readings.push_back(sample("search_focused", "home, disconnected, search field focused"));
    if (!toggle(true))
        return fail("the first connect did not complete", out);
    readings.push_back(sample("connected_shown", "home, connected, window shown"));

    // Reconnects, then a visit to every tab and back to home; an empty text when all went well.
    const auto reconnectsAndTabs = [&](int reconnects) -> const char* {
        for (int i = 0; i < reconnects; ++i)
            if (!toggle(false) || !toggle(true))
                return "a reconnect did not complete";
        const std::pair<QByteArray, std::pair<int, int>> tabs[] = {{"-> /exceptions\n", {396, 78}},
                                                                  {"-> /settings\n", {515, 77}},
                                                                  {"-> /subscription_desktop\n", {640, 78}},
                                                                  {"-> /home\n", {288, 78}}};
        for (const auto& [route, point] : tabs) {
            const qsizetype from = out.size();
            window.click(point.first, point.second);
            if (!saysAfter(from, route))
                return "a tab did not open";
            pause(1000);
        }
        return connected() ? "" : "not connected after the tabs";
    };
    if (const char* failure = reconnectsAndTabs(5); *failure)
        return fail(failure, out);
    readings.push_back(sample("connected_after_reconnects", "home, connected, after 5 reconnects and every tab"));

    // The long form: a session of reconnects and page changes, one sample after each round.
    struct Round {
        double minute = 0;
        double percent = -1;
        double megabytes = -1;
    };
    std::vector<Round> session;
    if (sessionMinutes > 0) {
        std::printf("session of %d minutes: a reconnect and every tab, then a sample on home, per round\n", sessionMinutes);
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < qint64(sessionMinutes) * 60000) {
            if (const char* failure = reconnectsAndTabs(1); *failure)
                return fail(failure, out);
            const double minute = since.elapsed() / 60000.0;
            const Reading r = sample("round", qPrintable(QStringLiteral("  round at minute %1").arg(minute, 0, 'f', 1)));
            session.push_back({minute, r.percent, r.megabytes});
        }
    }

    window.click(730, 18);
    readings.push_back(sample("minimised", "connected, minimised"));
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
    readings.push_back(sample("hidden", "connected, closed to the tray (hidden)"));

    std::printf("\n%-58s %10s %12s %8s %10s %10s\n", "state", "CPU %", "main thr. %", "threads", "repainted", "memory MB");
    for (const Reading& r : readings)
        std::printf("%-58s %10.2f %12.2f %8d %10s %10.1f\n", r.state, r.percent, r.mainPercent, r.threads,
                    r.repainted < 0 ? "-" : r.repainted ? "yes" : "no", r.megabytes);
    std::printf("\n");
    const auto verdict = [](const char* goal, double value, double limit, bool below) {
        const bool met = below ? value < limit : value <= limit;
        if (met)
            std::printf("%-62s met (%.2f %%)\n", goal, value);
        else
            std::printf("%-62s MISSED by %.2f points (%.2f %%)\n", goal, value - limit, value);
    };
    const auto reading = [&](const char* key) -> const Reading& {
        return *std::find_if(readings.begin(), readings.end(), [key](const Reading& r) { return std::strcmp(r.key, key) == 0; });
    };
    verdict("goal: disconnected on home, about 0 % (at most 0.2 %):", reading("disconnected").percent, kNearZero, false);
    verdict("goal: home, search field focused, under 0.1 %:", reading("search_focused").percent, kCaretGoal, true);
    verdict("goal: connected, window shown, ring animating, under 2 %:", reading("connected_shown").percent, kConnectedGoal, true);
    verdict("goal: connected after reconnects and every tab, under 2 %:", reading("connected_after_reconnects").percent, kConnectedGoal,
            true);
    const Reading& minimised = reading("minimised");
    if (minimised.repainted == 1)
        std::printf("%-62s MISSED: the window repainted (%.2f %%)\n", "goal: minimised, no repaint, about 0 % (at most 0.2 %):", minimised.percent);
    else
        verdict("goal: minimised, no repaint, about 0 % (at most 0.2 %):", minimised.percent, kNearZero, false);
    verdict("goal: hidden, about 0 % (at most 0.2 %):", reading("hidden").percent, kNearZero, false);
    if (!session.empty()) {
        // Flat: the last third of the rounds costs no more than the first third, within the
        // noise of one sample, and every round stays under the goal.
        const std::size_t third = std::max<std::size_t>(1, session.size() / 3);
        double first = 0, last = 0, worst = 0;
        double firstMemory = 0, lastMemory = 0;
        for (std::size_t i = 0; i < third; ++i) {
            const Round& early = session[i];
            const Round& late = session[session.size() - 1 - i];
            first += early.percent / third;
            last += late.percent / third;
            firstMemory = std::max(firstMemory, early.megabytes);
            lastMemory = std::max(lastMemory, late.megabytes);
        }
        for (const Round& round : session)
            worst = std::max(worst, round.percent);
        std::printf("%-62s first third %.2f %%, last third %.2f %%, highest %.2f %%: %s\n", "session: connected over the rounds,", first,
                    last, worst, last - first <= kFlatNoise && worst < kConnectedGoal ? "flat, met" : "MISSED");
        const bool memoryFlat = firstMemory > 0 && lastMemory <= firstMemory * (1 + kFlatMemoryShare);
        std::printf("%-62s first third's highest %.1f MB, last third's highest %.1f MB (%+.1f %%): %s\n",
                    "session: resident memory over the rounds,", firstMemory, lastMemory,
                    firstMemory > 0 ? 100.0 * (lastMemory - firstMemory) / firstMemory : 0.0, memoryFlat ? "flat, met" : "MISSED");
    }

    if (!jsonFile.isEmpty()) {
        QJsonArray states;
        for (const Reading& r : readings)
            states.append(QJsonObject{{"key", r.key},
                                      {"state", r.state},
                                      {"cpu_percent", r.percent},
                                      {"main_thread_percent", r.mainPercent},
                                      {"threads", r.threads},
                                      {"resident_mb", r.megabytes},
                                      {"repainted", r.repainted < 0 ? QJsonValue() : QJsonValue(r.repainted == 1)}});
        QFile file(jsonFile);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(QJsonObject{{"table", "idle cost"}, {"window_seconds", windowSeconds}, {"states", states}}).toJson()) < 0)
            return fail("cannot write the JSON file");
    }

    client.terminate();
    if (!client.waitForFinished(10000)) {
        client.kill();
        client.waitForFinished();
    }
    backend.kill();
    backend.waitForFinished();
    return 0;
}
