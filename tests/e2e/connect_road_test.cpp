// The first road a user takes, on the real program: start against the stand-in backend (loopback)
// with the stand-in core as `xray` in a program folder of its own, splash, home, the connect
// button pressed from the keyboard (it holds the focus from the home screen's first frame),
// connected, pressed again, disconnected; a server picked from the list, connected to it and
// disconnected; then the log export of the settings tab uploads app_logs.txt. The program draws on Qt's VNC platform (800 by 652, the window's own size), and
// the test types and clicks into it as a VNC client.

#include "running_program.h"

#include <QDateTime>

#include <csignal>

TEST(ConnectRoad, FromTheStartToConnectedAndBackWithTheRewrittenConfiguration)
{
    TempFolders temp;
    const QString program = temp.program();
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(program));
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("premium"), roadDemoData()));

    // Not the first run (so the splash goes on to the home screen), the promo popups seen today,
    // and a chosen resolver.
    const QJsonObject dns{{"title", "Quad9"}, {"description", QJsonValue::Null}, {"type", "popular"}, {"server_list", QJsonArray{"9.9.9.9"}}};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(temp, {{"is_first_run", false},
                            {"auth_popup_shown_date", now},
                            {"recommend_popup_shown_date", now},
                            {"dns_value", QString::fromUtf8(QJsonDocument(dns).toJson(QJsonDocument::Compact))}});

    Child client;
    VncClient vnc;
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, programEnvironment(temp)));
    // The splash chose the API domain by its race before it let the home screen show.
    const qsizetype homeShown = client.out.indexOf("home first frame");
    const qsizetype raceChoice = client.out.indexOf(QStringLiteral("api_domain_service лучший домен = ").toUtf8());
    EXPECT_TRUE(raceChoice >= 0 && raceChoice < homeShown) << client.out.toStdString();
    // Closing the update popup gives the focus back to the connect button.
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(client, vnc));

    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return !coreRuns(program).isEmpty(); }, 30000)) << client.out.toStdString();
    const QJsonObject run = coreRuns(program).first();
    const QStringList argv = run.value("argv").toVariant().toStringList();
    ASSERT_GE(argv.size(), 3);
    EXPECT_EQ(argv.mid(0, 3), QStringList({"run", "-c", temp.file(privateName("config.json"))}));
    const QJsonObject config = QJsonDocument::fromJson(run.value("config").toString().toUtf8()).object();
    EXPECT_EQ(config.value("log").toObject().value("output").toString(), temp.file(privateName("xray.log")));
    EXPECT_TRUE(QJsonDocument(config.value("dns").toObject()).toJson().contains("9.9.9.9")) << run.value("config").toString().toStdString();
    const qint64 pid = run.value("pid").toInteger();
    EXPECT_TRUE(processAlive(pid));
    // Connected: the session timer runs from a stored start.
    const auto storedPrefs = [&] { return storedPreferences(temp); };
    ASSERT_TRUE(waitUntil([&] { return storedPrefs().contains("vpn_start_session_time_ms"); }, 30000)) << client.out.toStdString();

    // The second press disconnects: the core is gone, the session is over. A user's disconnect is
    // counted twice, by the button and by the tunnel's end.
    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return !processAlive(pid); }, 30000)) << client.out.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject p = storedPrefs();
        return !p.contains("vpn_start_session_time_ms") && p.value("vpn_disconnect_count").toInt() == 2;
    }, 30000)) << QJsonDocument(storedPrefs()).toJson().toStdString();
    EXPECT_EQ(coreRuns(program).size(), 1);

    // A server picked from the list (Germany, its flag shown): its tile selects it and connects
    // with that server's configuration; the connect button then disconnects.
    ASSERT_TRUE(vnc.waitUntilShows(470, 552, 0xffe600)) << "the Germany tile";
    const qsizetype beforePick = backend.out.size();
    vnc.click(585, 545);
    ASSERT_TRUE(backend.saysAfter(beforePick, "/de-fra")) << backend.out.toStdString();
    ASSERT_TRUE(waitUntil([&] { return coreRuns(program).size() == 2; }, 30000)) << client.out.toStdString();
    const qint64 picked = coreRuns(program).last().value("pid").toInteger();
    ASSERT_TRUE(waitUntil([&] { return storedPrefs().contains("vpn_start_session_time_ms"); }, 30000)) << client.out.toStdString();
    vnc.click(205, 315);
    ASSERT_TRUE(waitUntil([&] { return !processAlive(picked) && !storedPrefs().contains("vpn_start_session_time_ms"); }, 30000))
        << client.out.toStdString();
    EXPECT_EQ(coreRuns(program).size(), 2);

    // Settings, "Export logs and system information", a message, "SEND": the log is written to
    // app_logs.txt, uploaded and deleted, and holds none of the credentials and ids issued to
    // this device.
    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    qsizetype at = client.out.size();
    vnc.click(540, 262);
    ASSERT_TRUE(client.saysAfter(at, "side pane: CrashreportPopup")) << client.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(470, 562, 0xff0633)) << "the form's SEND";
    vnc.click(592, 330);
    vnc.type(QByteArray("The connection test sends its logs from the form."));
    vnc.click(592, 538);
    const QString uploaded = QDir(standinUploads(temp)).filePath("app_logs.txt");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(uploaded); }, 30000)) << client.out.toStdString();
    QFile logFile(uploaded);
    ASSERT_TRUE(waitUntil([&] { return logFile.size() > 0; }));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logs = logFile.readAll();
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(temp.file(privateName("app_logs.txt"))); }, 30000)) << "deleted after its upload";
    EXPECT_FALSE(QFile::exists(temp.file("app_logs.txt")));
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
