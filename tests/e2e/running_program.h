#pragma once
// The real program for the end-to-end tests: its folder and environment of its own, a child
// process whose console the test reads, and the roads' VNC client, which types and clicks into
// the program drawn on Qt's VNC platform (800 by 652, the window's own size).

#include "async_test.h"
#include "temp_folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QProcess>
#include <QTcpServer>
#include <QRect>
#include <QRgb>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <optional>

#include <csignal>


inline const QString kProgramDir = QStringLiteral(ZANTO_TEST_PROGRAM_DIR);

// A home of its own for per-user files and a runtime folder of its own for the single-instance
// lock.
inline QProcessEnvironment programEnvironment(const TempFolders& temp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), temp.prefs());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.prefs() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), temp.prefs() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.prefs() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.runtime());
    return env;
}

// The same for a program that opens the payment page: the browser engine's prebuilt library frees
// some of its own objects with a differently sized delete, which AddressSanitizer would report as
// the program's.
inline QProcessEnvironment webViewProgramEnvironment(const TempFolders& temp)
{
    QProcessEnvironment env = programEnvironment(temp);
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + "new_delete_type_mismatch=0");
    return env;
}

// The program and the libraries beside it, without its data/ folder and without what
// scripts/run_client.sh and a run of the program leave beside the built program.
inline void copyProgram(const QString& folder)
{
    // Only what the build put there: the run command leaves its stand-in core and a run's own
    // files (the core's records, its configuration and log, the exported logs) in the folder too.
    const QStringList built{QStringLiteral("zanto_vpn_desktop"), QStringLiteral("*.so")};
    for (const QString& file : QDir(kProgramDir).entryList(built, QDir::Files))
        ASSERT_TRUE(QFile::copy(kProgramDir + QLatin1Char('/') + file, folder + QLatin1Char('/') + file));
}

// The program with the application built for the stand-in backend and the stand-in core as
// `xray`.
inline void placeStandinProgram(const QString& folder)
{
    ASSERT_NO_FATAL_FAILURE(copyProgram(folder));
    QDir(folder).mkpath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTO_STANDIN_APP), folder + QStringLiteral("/data/app.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTO_FAKE_CORE_BINARY), folder + QStringLiteral("/xray")));
    QFile::setPermissions(folder + QStringLiteral("/xray"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One record per start of the stand-in core in the program folder: pid, argv, cwd, config.
inline QList<QJsonObject> coreRuns(const QString& folder)
{
    QList<QJsonObject> runs;
    QFile file(QDir(folder).filePath(QStringLiteral("xray.runs.jsonl")));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(line).object();
    return runs;
}

inline bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// The demo data without its backend notifications, whose popups would come before the roads'.
inline QJsonObject roadDemoData()
{
    QFile demo(QStringLiteral(ZANTO_DEMO_DATA));
    EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
    QJsonObject data = QJsonDocument::fromJson(demo.readAll()).object();
    data.insert(QStringLiteral("notifications"), QJsonArray());
    return data;
}

// The demo data with the free account's subscription answer saying the terms are not accepted yet.
inline void withFreeTermsNotAccepted(QJsonObject& data)
{
    QJsonObject profiles = data.value("profiles").toObject();
    QJsonObject free = profiles.value("free").toObject();
    QJsonArray freeRoutes = free.value("routes").toArray();
    for (qsizetype i = 0; i < freeRoutes.size(); ++i) {
        QJsonObject route = freeRoutes.at(i).toObject();
        if (route.value("path") == QLatin1String("/subscription/*")) {
            QJsonObject answer = route.value("json").toObject();
            answer.insert("accepted_tos", false);
            route.insert("json", answer);
            freeRoutes.replace(i, route);
        }
    }
    free.insert("routes", freeRoutes);
    profiles.insert("free", free);
    data.insert("profiles", profiles);
}

inline QString preferencesFolder(const TempFolders& temp) { return temp.prefs() + QStringLiteral("/data/Zanto/Zanto VPN"); }

inline QJsonObject storedPreferences(const TempFolders& temp)
{
    QFile file(preferencesFolder(temp) + QStringLiteral("/preferences.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

inline void writePreferences(const TempFolders& temp, const QJsonObject& prefs)
{
    QDir().mkpath(preferencesFolder(temp));
    temp.write(preferencesFolder(temp) + QStringLiteral("/preferences.json"), QJsonDocument(prefs).toJson());
}

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A child program with its console (standard output and error) read into out.
struct Child {
    QProcess process;
    QByteArray out;

    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, const QString& workDir)
    {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workDir);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { out += process.readAllStandardOutput(); });
        process.start(program, arguments);
    }
    bool says(const QByteArray& text, int timeoutMs = 30000) { return saysAfter(0, text, timeoutMs); }
    // Whether text comes at or after position from of the console; waits for it.
    bool saysAfter(qsizetype from, const QByteArray& text, int timeoutMs = 30000)
    {
        const auto seen = [&] { return out.indexOf(text, from) >= 0; };
        return waitUntil([&] { return seen() || process.state() == QProcess::NotRunning; }, timeoutMs) && seen();
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// Whether two colours (0xRRGGBB) are the same, give or take tolerance in each channel.
inline bool sameColour(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The lines of text drawn in ink within area of a picture: each the top and bottom row of a band
// of rows in which some pixel shows the ink (the core of a glyph; its smoothed edges are mixed
// with the background).
inline QList<std::pair<int, int>> inkLines(const QImage& picture, const QRect& area, QRgb ink)
{
    QList<std::pair<int, int>> lines;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool inked = false;
        for (int x = inside.left(); x <= inside.right() && !inked; ++x)
            inked = sameColour(picture.pixel(x, y), ink, 40);
        if (inked && !lines.isEmpty() && lines.last().second == y - 1)
            lines.last().second = y;
        else if (inked)
            lines.append({y, y});
    }
    return lines;
}

// The smallest rectangle holding every pixel that differs between two pictures of one size.
inline QRect changedArea(const QImage& before, const QImage& after)
{
    QRect changed;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            if (!sameColour(before.pixel(x, y), after.pixel(x, y), 2))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// A pixel of a scroll bar's thumb: a light, neutral grey (the thumb is drawn half see-through,
// so on the dark page it shows as a mid grey, not as its own near-white).
inline bool looksLikeThumb(QRgb pixel)
{
    return qGray(pixel) >= 100 && std::abs(qRed(pixel) - qGreen(pixel)) <= 12 && std::abs(qGreen(pixel) - qBlue(pixel)) <= 12;
}

// The middle of a scroll bar's thumb within strip of a picture: the longest run of light pixels
// down one column of the strip, at least 20 high (the kit's thumb is a light bar; no glyph or icon
// stroke is that tall); none when the strip shows no thumb.
inline std::optional<QPoint> scrollThumb(const QImage& picture, const QRect& strip)
{
    std::optional<QPoint> thumb;
    int longest = 19;
    const QRect inside = strip & picture.rect();
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(), run = 0; y <= inside.bottom(); ++y) {
            run = looksLikeThumb(picture.pixel(x, y)) ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                thumb = QPoint(x, y - run / 2);
            }
        }
    return thumb;
}

// Saves a picture a road took, for a person to look at: <build>/screenshots/road_<name>.png.
inline QString saveRoadPicture(const QImage& picture, const QString& name)
{
    QDir dir(QStringLiteral(ZANTO_TEST_BIN_DIR));
    dir.cdUp();
    if (!dir.mkpath(QStringLiteral("screenshots")) || !dir.cd(QStringLiteral("screenshots")))
        return {};
    const QString path = dir.filePath(QStringLiteral("road_") + name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}

constexpr quint32 kReturn = 0xff0d;
constexpr quint32 kSpace = 0x20;
constexpr quint32 kTab = 0xff09;
constexpr quint32 kEscape = 0xff1b;
constexpr quint32 kShift = 0xffe1;
constexpr quint32 kLeft = 0xff51;
constexpr quint32 kUp = 0xff52;
constexpr quint32 kRight = 0xff53;
constexpr quint32 kDown = 0xff54;

// The roads' VNC client: the RFB hand-shake without security, then key and pointer events, and
// single pixels of the screen. The program's server listens from its first turn of the event
// loop, before any frame, so one connection attempt is enough once the program has drawn a
// frame. Input has no answer in the protocol; the program handles the events in the order they
// were sent, but a screen that has just changed may still be laying itself out. What the screen
// shows is the barrier: wait until it shows what is to be pressed, then press it.
class VncClient {
public:
    bool open(quint16 port)
    {
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket_.waitForConnected(10000))
            return false;
        const QByteArray version = read(12);
        if (!version.startsWith("RFB "))
            return false;
        socket_.write(version);
        if (version.startsWith("RFB 003.003")) {
            if (qFromBigEndian<quint32>(read(4).constData()) != 1)
                return false;
        } else {
            const QByteArray types = read(quint8(read(1).at(0)));
            if (!types.contains(char(1)))
                return false;
            socket_.write(QByteArray(1, char(1)));
            if (qFromBigEndian<quint32>(read(4).constData()) != 0)
                return false;
        }
        socket_.write(QByteArray(1, char(1))); // shared
        const QByteArray init = read(24);
        if (init.size() != 24)
            return false;
        read(qFromBigEndian<quint32>(init.constData() + 20)); // the desktop's name
        // Pixels as 32-bit little-endian 0x00RRGGBB, raw rectangles only.
        QByteArray format(20, char(0));
        format[4] = 32;
        format[5] = 24;
        format[7] = 1; // true colour
        for (const int at : {8, 10, 12})
            qToBigEndian<quint16>(255, format.data() + at);
        format[14] = 16;
        format[15] = 8;
        socket_.write(format);
        socket_.write(QByteArray("\x02\x00\x00\x01\x00\x00\x00\x00", 8));
        return true;
    }

    // The screen's area as the program last drew it (0xffRRGGBB pixels); a null image when no
    // full answer came.
    QImage picture(const QRect& area = QRect(0, 0, 800, 652))
    {
        QByteArray request(10, char(0));
        request[0] = 3; // a full (not incremental) update of the area
        for (const auto& [at, value] : {std::pair{2, area.x()}, {4, area.y()}, {6, area.width()}, {8, area.height()}})
            qToBigEndian<quint16>(quint16(value), request.data() + at);
        socket_.write(request);
        socket_.flush();
        // The server may send more than was asked: read every rectangle of its update.
        const QByteArray head = read(4);
        if (head.size() != 4 || head.at(0) != 0)
            return {};
        QImage out(area.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        for (int n = qFromBigEndian<quint16>(head.constData() + 2); n > 0; --n) {
            const QByteArray rect = read(12);
            if (rect.size() != 12 || qFromBigEndian<qint32>(rect.constData() + 8) != 0)
                return {};
            const QRect got(qFromBigEndian<quint16>(rect.constData()), qFromBigEndian<quint16>(rect.constData() + 2),
                            qFromBigEndian<quint16>(rect.constData() + 4), qFromBigEndian<quint16>(rect.constData() + 6));
            const QByteArray pixels = read(qint64(got.width()) * got.height() * 4);
            if (pixels.size() != qint64(got.width()) * got.height() * 4)
                return {};
            const QRect both = got & area;
            for (int y = both.top(); y <= both.bottom(); ++y)
                for (int x = both.left(); x <= both.right(); ++x) {
                    const quint32 rgb = qFromLittleEndian<quint32>(pixels.constData() + (qint64(y - got.y()) * got.width() + (x - got.x())) * 4);
                    out.setPixel(x - area.x(), y - area.y(), 0xff000000 | (rgb & 0xffffff));
                }
        }
        return out;
    }
    // The colour of the pixel at x, y as the program last drew it; 0 when no answer came.
    QRgb pixel(int x, int y)
    {
        const QImage one = picture(QRect(x, y, 1, 1));
        return one.isNull() ? 0 : one.pixel(0, 0) & 0xffffff;
    }
    // Whether the pixel at x, y shows rgb (0xRRGGBB), give or take a little.
    bool shows(int x, int y, QRgb rgb) { return sameColour(pixel(x, y), rgb); }
    bool waitUntilShows(int x, int y, QRgb rgb, int timeoutMs = 30000)
    {
        return waitUntil([&] { return shows(x, y, rgb); }, timeoutMs);
    }

    void press(quint32 keysym)
    {
        key(keysym, true);
        key(keysym, false);
        socket_.flush();
    }
    // The key pressed while the modifier (kShift) is held.
    void pressWith(quint32 modifier, quint32 keysym)
    {
        key(modifier, true);
        press(keysym);
        key(modifier, false);
        socket_.flush();
    }

    // A move to the point, a press and a release there.
    void click(int x, int y)
    {
        for (const char buttons : {char(0), char(1), char(0)})
            pointer(buttons, x, y);
        socket_.flush();
    }

    // A press at from, moves to to in steps of a few pixels with the button held, a release there.
    void drag(QPoint from, QPoint to)
    {
        pointer(0, from.x(), from.y());
        pointer(1, from.x(), from.y());
        const int steps = std::max(1, int(QLineF(from, to).length() / 4));
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            pointer(1, at.x(), at.y());
        }
        pointer(0, to.x(), to.y());
        socket_.flush();
    }

    void type(const QByteArray& latin1)
    {
        for (const char c : latin1)
            press(quint8(c));
    }

private:
    void key(quint32 keysym, bool down)
    {
        QByteArray event(8, char(0));
        event[0] = 4;
        event[1] = down ? char(1) : char(0);
        qToBigEndian<quint32>(keysym, event.data() + 4);
        socket_.write(event);
    }

    void pointer(char buttons, int x, int y)
    {
        QByteArray event(6, char(0));
        event[0] = 5;
        event[1] = buttons;
        qToBigEndian<quint16>(quint16(x), event.data() + 2);
        qToBigEndian<quint16>(quint16(y), event.data() + 4);
        socket_.write(event);
    }

    QByteArray read(qint64 n)
    {
        QByteArray out;
        while (out.size() < n && (socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(10000)))
            out += socket_.read(n - out.size());
        return out;
    }

    QTcpSocket socket_;
};

// The screen once it has stopped changing: the same picture three times in a row (a cap of 15 s
// for a screen that keeps moving).
inline QImage settledPicture(VncClient& vnc)
{
    QImage last = vnc.picture();
    int same = 0;
    waitUntil([&] {
        const QImage now = vnc.picture();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 2;
    }, 15000);
    return last;
}

// Where a tab page's left column draws its scroll bar.
inline const QRect kColumnScrollBar(376, 130, 16, 515);

// The left column scrolled to its end by dragging its scroll bar's thumb to the window's bottom
// edge (Qt's VNC platform has no mouse wheel); nothing to do when the column shows no scroll bar.
inline void scrollColumnToItsEnd(VncClient& vnc)
{
    if (const std::optional<QPoint> thumb = scrollThumb(settledPicture(vnc), kColumnScrollBar))
        vnc.drag(*thumb, QPoint(thumb->x(), 648));
}

// Where the stand-in backend keeps the files uploaded to its help desk.
inline QString standinUploads(const TempFolders& temp) { return temp.work() + QStringLiteral("/uploads"); }

// The stand-in backend on the port the stand-in application talks to.
inline void startStandin(Child& backend, const TempFolders& temp, const QString& profile, const QJsonObject& data)
{
    const QString dataFile = temp.work() + QStringLiteral("/demo_data.json");
    temp.write(dataFile, QJsonDocument(data).toJson());
    backend.start(QStringLiteral(ZANTO_STANDIN_BACKEND_BINARY),
                  {QStringLiteral("--port"), QString::number(ZANTO_STANDIN_PORT), QStringLiteral("--profile"), profile,
                   QStringLiteral("--data"), dataFile, QStringLiteral("--uploads"), standinUploads(temp)},
                  programEnvironment(temp), temp.work());
    ASSERT_TRUE(backend.says("stand-in backend listening")) << backend.out.toStdString();
}

// The program of the folder on the VNC platform, started with the arguments, up to its console
// line shown (the home screen's first frame unless told), with the VNC client connected.
inline void startOnVnc(Child& client, VncClient& vnc, const TempFolders& temp, QProcessEnvironment env,
                       const QByteArray& shown = "  home first frame\n", const QStringList& arguments = {})
{
    const quint16 port = freePort();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=800x652:port=%1").arg(port));
    client.start(temp.program() + QStringLiteral("/zanto_vpn_desktop"), arguments, env, temp.work());
    ASSERT_TRUE(client.says(shown, 60000)) << client.out.toStdString();
    ASSERT_TRUE(vnc.open(port));
}

// The stand-in offers an update at the end of the start-up popups: "LATER", the second button.
// Its push is logged once the popup holds the focus on its first button, its pop once the focus
// is back where it was.
inline void closeUpdatePopup(Child& client, VncClient& vnc)
{
    ASSERT_TRUE(client.says("route push popup: /home -> /home")) << client.out.toStdString();
    const qsizetype at = client.out.size();
    vnc.press(kTab);
    vnc.press(kReturn);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /home -> /home")) << client.out.toStdString();
}

// The settings tab chosen with the mouse from home, once it shows marked.
inline void openSettingsByMouse(Child& client, VncClient& vnc)
{
    const qsizetype at = client.out.size();
    vnc.click(515, 77);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /home -> /settings")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(480, 56, 0xfdfdfd)) << "the settings tab marked";
}

// The subscription tab chosen with the mouse from home, once the page replaced home.
inline void openSubscriptionByMouse(Child& client, VncClient& vnc)
{
    const qsizetype at = client.out.size();
    vnc.click(640, 77);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /home -> /subscription_desktop")) << client.out.toStdString();
}

// A signed-in premium user on the home screen of the running program: not the first run, the
// promo popups seen today, the stand-in's update popup closed.
struct RoadOnHome {
    TempFolders temp;
    Child backend;
    Child client;
    VncClient vnc;
};

inline void startOnHome(RoadOnHome& road)
{
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(road.temp.program()));
    ASSERT_NO_FATAL_FAILURE(startStandin(road.backend, road.temp, QStringLiteral("premium"), roadDemoData()));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(road.temp, {{"is_first_run", false}, {"auth_popup_shown_date", now}, {"recommend_popup_shown_date", now}});
    ASSERT_NO_FATAL_FAILURE(startOnVnc(road.client, road.vnc, road.temp, programEnvironment(road.temp)));
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(road.client, road.vnc));
}
