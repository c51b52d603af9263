// The settings road on the real program: every switch of the settings page (Kill Switch, Ad
// Blocker, Application startup) flipped on and off by the mouse, each time checking what the
// switch shows and what the program stored: the preference file it writes, and for the
// application startup the autostart entry of the desktop session. The stand-in's premium account
// has a paid plan, so the ad blocker is a switch. The program draws on Qt's VNC platform (800 by
// 652, the window's own size); the places below are the window's own coordinates.

#include "running_program.h"

#include <QDateTime>

namespace {

QJsonObject storedDns(const TempFolders& temp)
{
    return QJsonDocument::fromJson(storedPreferences(temp).value("dns_value").toString().toUtf8()).object();
}

} // namespace

TEST(SettingsRoad, EverySwitchFlippedShowsAndStoresItsValue)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    TempFolders& temp = road.temp;
    Child& client = road.client;
    VncClient& vnc = road.vnc;

    ASSERT_NO_FATAL_FAILURE(openSettingsByMouse(client, vnc));
    // The ad blocker is off with the service's own resolver chosen: the DNS item shows its arrow.
    const QRect dnsArrow(320, 430, 30, 30);
    ASSERT_TRUE(vnc.waitUntilShows(732, 538, 0xfdfdfd)) << "the Application startup switch's knob";
    const QImage rest = settledPicture(vnc);
    saveRoadPicture(rest, QStringLiteral("settings_switches_off"));

    const QString autostartEntry = temp.prefs() + QStringLiteral("/config/autostart/zanto_vpn_desktop.desktop");
    // The switch areas are the middle band of each switch, clear of its rounded ends: behind
    // those shows the row, which has the focus look on the row that holds the keyboard focus.
    struct Row {
        const char* name;
        QRect switchArea;
        std::function<bool()> storedOn;
        std::function<bool()> storedOff;
    };
    const Row rows[] = {
        {"Kill Switch", QRect(302, 276, 56, 10), [&] { return storedPreferences(temp).value("is_kill_switch_enabled") == QJsonValue(true); },
         [&] { return storedPreferences(temp).value("is_kill_switch_enabled") == QJsonValue(false); }},
        {"Ad Blocker", QRect(302, 509, 56, 10),
         [&] {
             const QJsonObject dns = storedDns(temp);
             return dns.value("type") == QLatin1String("adFree") && dns.value("server_list") == QJsonArray{"10.8.0.2"};
         },
         [&] {
             const QJsonObject dns = storedDns(temp);
             return dns.value("type") == QLatin1String("base") && dns.value("server_list") == QJsonArray{"10.8.0.1"};
         }},
        {"Application startup", QRect(714, 540, 56, 10),
         [&] {
             QFile entry(autostartEntry);
             return entry.open(QIODevice::ReadOnly) && entry.readAll().contains("Exec=\"" + QDir(temp.program()).filePath("zanto_vpn_desktop").toUtf8() + "\"");
         },
         [&] { return !QFile::exists(autostartEntry); }},
    };
    std::optional<QImage> onLook;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QPoint centre = row.switchArea.center();
        vnc.click(centre.x(), centre.y());
        EXPECT_TRUE(waitUntil(row.storedOn, 30000)) << "stored on\n" << QJsonDocument(storedPreferences(temp)).toJson().toStdString();
        const QImage on = settledPicture(vnc);
        saveRoadPicture(on, QStringLiteral("settings_switch_on_") + QString::fromLatin1(row.name).replace(' ', '_'));
        const bool shownOn = on.copy(row.switchArea) != rest.copy(row.switchArea);
        EXPECT_TRUE(shownOn) << "the switch shows on";
        // Every switch of the kit shows on alike.
        if (shownOn && !onLook)
            onLook = on.copy(row.switchArea);
        EXPECT_TRUE(!shownOn || on.copy(row.switchArea) == *onLook) << "the switch looks as the other switches do when on";
        if (QByteArray(row.name) == "Ad Blocker")
            EXPECT_TRUE(on.copy(dnsArrow) != rest.copy(dnsArrow)) << "the DNS item shows disabled (no arrow) while ad blocking is on";

        vnc.click(centre.x(), centre.y());
        EXPECT_TRUE(waitUntil(row.storedOff, 30000)) << "stored off\n" << QJsonDocument(storedPreferences(temp)).toJson().toStdString();
        const QImage off = settledPicture(vnc);
        EXPECT_TRUE(off.copy(row.switchArea) == rest.copy(row.switchArea)) << "the switch shows off again";
        if (QByteArray(row.name) == "Ad Blocker")
            EXPECT_TRUE(off.copy(dnsArrow) == rest.copy(dnsArrow)) << "the DNS item has its arrow again";
    }

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
