// The first road a user takes, on the real program: start against the stand-in backend (loopback)
// with the stand-in core as `xray` in a program folder of its own, splash, home, the connect
// button pressed from the keyboard (it holds the focus from the home screen's first frame),
// connected, pressed again, disconnected; then the log export of the settings tab writes
// app_logs.txt. The program draws on Qt's VNC platform (800 by 652, the window's own size), and
// the test types and clicks into it as a VNC client.

#include "async_test.h"
#include "temp_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kProgramDir = QStringLiteral(ZANTO_TEST_PROGRAM_DIR);

// A VNC client that only types and clicks: the RFB hand-shake without security, then key and
// pointer events.
class VncInput {
public:
    bool open(quint16 port)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (socket_.waitForConnected(200))
                break;
            socket_.abort();
            spinFor(100);
        }
        if (socket_.state() != QAbstractSocket::ConnectedState)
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
        return true;
    }

    void press(quint32 keysym)
    {
        for (const char down : {char(1), char(0)}) {
            QByteArray event(8, char(0));
            event[0] = 4;
            event[1] = down;
            qToBigEndian<quint32>(keysym, event.data() + 4);
            socket_.write(event);
        }
        socket_.flush();
    }

    void click(int x, int y)
    {
        for (const char buttons : {char(0), char(1), char(0)}) {
            QByteArray event(6, char(0));
            event[0] = 5;
            event[1] = buttons;
            qToBigEndian<quint16>(quint16(x), event.data() + 2);
            qToBigEndian<quint16>(quint16(y), event.data() + 4);
            socket_.write(event);
            socket_.flush();
            spinFor(50);
        }
    }

    void type(const QByteArray& latin1)
    {
        for (const char c : latin1)
            press(quint8(c));
    }

private:
    QByteArray read(qint64 n)
    {
        QByteArray out;
        while (out.size() < n && (socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(10000)))
            out += socket_.read(n - out.size());
        return out;
    }

    QTcpSocket socket_;
};

constexpr quint32 kReturn = 0xff0d;
constexpr quint32 kTab = 0xff09;

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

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
    bool says(const QByteArray& text, int timeoutMs = 30000)
    {
        return waitUntil([&] { return out.contains(text) || process.state() == QProcess::NotRunning; }, timeoutMs) && out.contains(text);
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

QList<QJsonObject> coreRuns(const QString& folder)
{
    QList<QJsonObject> runs;
    QFile file(QDir(folder).filePath(QStringLiteral("xray.runs.jsonl")));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                runs << QJsonDocument::fromJson(line).object();
    return runs;
}

bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

} // namespace

TEST(ConnectRoad, FromTheStartToConnectedAndBackWithTheRewrittenConfiguration)
{
    TempFolders temp;
    const QString program = temp.program();
    for (const QString& file : QDir(kProgramDir).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kProgramDir + QLatin1Char('/') + file, program + QLatin1Char('/') + file));
    QDir(program).mkpath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTO_STANDIN_APP), program + QStringLiteral("/data/app.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANTO_FAKE_CORE_BINARY), program + QStringLiteral("/xray")));
    QFile::setPermissions(program + QStringLiteral("/xray"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), temp.prefs());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.prefs() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), temp.prefs() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.prefs() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.runtime());

    // The demo data without its backend notifications, whose popups would come before the update's.
    QFile demo(QStringLiteral(ZANTO_DEMO_DATA));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QJsonObject data = QJsonDocument::fromJson(demo.readAll()).object();
    data.insert(QStringLiteral("notifications"), QJsonArray());
    const QString dataFile = temp.work() + QStringLiteral("/demo_data.json");
    temp.write(dataFile, QJsonDocument(data).toJson());

    Child backend;
    backend.start(QStringLiteral(ZANTO_STANDIN_BACKEND_BINARY),
                  {QStringLiteral("--port"), QString::number(ZANTO_STANDIN_PORT), QStringLiteral("--profile"), QStringLiteral("premium"),
                   QStringLiteral("--data"), dataFile},
                  env, temp.work());
    ASSERT_TRUE(backend.says("stand-in backend listening")) << backend.out.toStdString();

    // Not the first run (so the splash goes on to the home screen), the promo popups seen today,
    // and a chosen resolver.
    const QJsonObject dns{{"title", "Quad9"}, {"description", QJsonValue::Null}, {"type", "popular"}, {"server_list", QJsonArray{"9.9.9.9"}}};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject prefs{{"is_first_run", false},
                            {"auth_popup_shown_date", now},
                            {"recommend_popup_shown_date", now},
                            {"dns_value", QString::fromUtf8(QJsonDocument(dns).toJson(QJsonDocument::Compact))}};
    const QString prefsFolder = temp.prefs() + QStringLiteral("/data/Zanto/Zanto VPN");
    QDir().mkpath(prefsFolder);
    temp.write(prefsFolder + QStringLiteral("/preferences.json"), QJsonDocument(prefs).toJson());

    const quint16 vnc = freePort();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=800x652:port=%1").arg(vnc));
    Child client;
    client.start(program + QStringLiteral("/zanto_vpn_desktop"), {}, env, temp.work());
    ASSERT_TRUE(client.says("  home first frame\n", 60000)) << client.out.toStdString();
    VncInput keyboard;
    ASSERT_TRUE(keyboard.open(vnc));
    // The stand-in offers an update at the end of the start-up popups: "LATER", the second
    // button; closing the popup gives the focus back to the connect button.
    ASSERT_TRUE(client.says("route push popup: /home -> /home")) << client.out.toStdString();
    spinFor(500);
    keyboard.press(kTab);
    keyboard.press(kTab);
    keyboard.press(kReturn);
    ASSERT_TRUE(client.says("route pop popup: /home -> /home")) << client.out.toStdString();
    spinFor(500);

    keyboard.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return !coreRuns(program).isEmpty(); }, 30000)) << client.out.toStdString();
    const QJsonObject run = coreRuns(program).first();
    const QStringList argv = run.value("argv").toVariant().toStringList();
    ASSERT_GE(argv.size(), 3);
    EXPECT_EQ(argv.mid(0, 3), QStringList({"run", "-c", QDir(program).filePath("config.json")}));
    const QJsonObject config = QJsonDocument::fromJson(run.value("config").toString().toUtf8()).object();
    EXPECT_EQ(config.value("log").toObject().value("output").toString(), QDir(program).filePath("xray.log"));
    EXPECT_TRUE(QJsonDocument(config.value("dns").toObject()).toJson().contains("9.9.9.9")) << run.value("config").toString().toStdString();
    const qint64 pid = run.value("pid").toInteger();
    EXPECT_TRUE(processAlive(pid));
    // Connected: the session timer runs from a stored start.
    const auto storedPrefs = [&] {
        QFile file(prefsFolder + QStringLiteral("/preferences.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    };
    ASSERT_TRUE(waitUntil([&] { return storedPrefs().contains("vpn_start_session_time_ms"); }, 30000)) << client.out.toStdString();

    // The second press disconnects: the core is gone, the session is over. A user's disconnect is
    // counted twice, by the button and by the tunnel's end.
    keyboard.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return !processAlive(pid); }, 30000)) << client.out.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject p = storedPrefs();
        return !p.contains("vpn_start_session_time_ms") && p.value("vpn_disconnect_count").toInt() == 2;
    }, 30000)) << QJsonDocument(storedPrefs()).toJson().toStdString();
    EXPECT_EQ(coreRuns(program).size(), 1);

    // Settings, "Export logs and system information", a message, "SEND": the log is written to
    // app_logs.txt and holds none of the credentials and ids issued to this device.
    keyboard.click(515, 77);
    spinFor(500);
    keyboard.click(540, 262);
    spinFor(500);
    keyboard.click(592, 330);
    keyboard.type(QByteArray("The connection test sends its logs from the form."));
    keyboard.click(592, 538);
    const QString exported = QDir(program).filePath("app_logs.txt");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(exported); }, 30000)) << client.out.toStdString();
    QFile logFile(exported);
    ASSERT_TRUE(waitUntil([&] { return logFile.size() > 0; }));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logs = logFile.readAll();
    EXPECT_TRUE(logs.contains("fake core started")) << "the core's log is appended";
    const QByteArray deviceId = storedPrefs().value("device_id").toString().toUtf8();
    ASSERT_FALSE(deviceId.isEmpty());
    for (const QByteArray& secret : {QByteArray("00000000-0000-4000-8000-000000000000"), deviceId, deviceId.split('_').first()}) {
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(client.out.contains(secret)) << secret.toStdString();
    }

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
