// The kill switch on the running program, where no netsh exists (as on Linux): with the switch
// on, the core is killed from outside, then the user connects and switches servers twice from the
// server list. The block could not start, so nothing is lifted and no lift fails; every switch
// ends the old core and connects to the picked server, and at the end exactly one core runs.

#include "running_program.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <csignal>

namespace {

// The connect button and the server list each take one press per 2 s, counted on the client's
// clock from the moment it acted on the last press it took. `acted` runs from the moment the test
// saw that press's effect, which comes after the client acted; the margin covers the clocks'
// granularity. Pressing sooner would be dropped, as it is for a user.
void waitOutThePressThrottle(const QElapsedTimer& acted)
{
    ASSERT_TRUE(waitUntil([&] { return acted.elapsed() > 2200; }, 10000));
}

} // namespace

TEST(KillSwitchRoad, AKilledCoreThenAConnectAndTwoServerSwitchesLeaveOneCoreOfThePickedServer)
{
    RoadOnHome road;
    const QString program = road.temp.program();
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(program));
    ASSERT_NO_FATAL_FAILURE(startStandin(road.backend, road.temp, QStringLiteral("premium"), roadDemoData()));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(road.temp, {{"is_first_run", false},
                                 {"auth_popup_shown_date", now},
                                 {"recommend_popup_shown_date", now},
                                 {"is_kill_switch_enabled", true}});
    ASSERT_NO_FATAL_FAILURE(startOnVnc(road.client, road.vnc, road.temp, programEnvironment(road.temp)));
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(road.client, road.vnc));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    const auto connected = [&] { return storedPreferences(road.temp).contains("vpn_start_session_time_ms"); };

    // Connected, then the core is killed from outside.
    vnc.press(kReturn);
    ASSERT_TRUE(waitUntil([&] { return coreRuns(program).size() == 1; }, 30000)) << client.out.toStdString();
    QElapsedTimer buttonActed;
    buttonActed.start();
    ASSERT_TRUE(waitUntil(connected, 30000)) << client.out.toStdString();
    const qint64 killed = coreRuns(program).first().value("pid").toInteger();
    qsizetype at = client.out.size();
    ::kill(pid_t(killed), SIGKILL);
    // The block cannot start without netsh: the error is shown (the server-error popup) and
    // nothing counts as blocked.
    ASSERT_TRUE(client.saysAfter(at, QStringLiteral("[killswitch] Ошибка активации").toUtf8())) << client.out.toStdString();
    ASSERT_TRUE(client.saysAfter(at, "route push popup: /home -> /home")) << client.out.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !connected(); }, 30000));
    at = client.out.size();
    vnc.press(kEscape);
    ASSERT_TRUE(client.saysAfter(at, "route pop popup: /home -> /home")) << client.out.toStdString();

    // Connect again with the connect button, then pick Germany and then the Netherlands from the
    // list while connected. The selected server stands first in the list, so each pick is the
    // tile below it, the second of the list.
    struct Step {
        const char* name;
        QPoint click;
        QString server;
    };
    const std::vector<Step> steps{
        {"connect", QPoint(205, 315), QString()},
        {"switch to Germany", QPoint(585, 545), QStringLiteral("de-fra")},
        {"switch to the Netherlands", QPoint(585, 545), QStringLiteral("nl-ams")},
    };
    qint64 previous = killed;
    QElapsedTimer listActed;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QElapsedTimer& acted = &step == &steps.front() ? buttonActed : listActed;
        if (acted.isValid())
            ASSERT_NO_FATAL_FAILURE(waitOutThePressThrottle(acted));
        const int runs = int(coreRuns(program).size());
        const qsizetype asked = road.backend.out.size();
        vnc.click(step.click.x(), step.click.y());
        ASSERT_TRUE(waitUntil([&] { return coreRuns(program).size() == runs + 1; }, 30000)) << client.out.toStdString();
        acted.start();
        const qint64 pid = coreRuns(program).last().value("pid").toInteger();
        if (!step.server.isEmpty())
            EXPECT_TRUE(road.backend.saysAfter(asked, "/" + step.server.toUtf8())) << road.backend.out.toStdString();
        ASSERT_TRUE(waitUntil(connected, 30000)) << client.out.toStdString();
        EXPECT_TRUE(waitUntil([&] { return !processAlive(previous); }, 30000)) << "the old core still runs";
        EXPECT_TRUE(processAlive(pid));
        previous = pid;
    }
    for (const QJsonObject& run : coreRuns(program).mid(0, coreRuns(program).size() - 1))
        EXPECT_FALSE(processAlive(run.value("pid").toInteger()));
    EXPECT_FALSE(client.out.contains(QStringLiteral("[killswitch] Ошибка сброса").toUtf8())) << client.out.toStdString();

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
