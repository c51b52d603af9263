// A promo-code deep link on the command line of the running program: the code waits for the home
// screen's start-up, so it is applied only after the splash has gone, and its result is the
// first popup, before the start-up's own (the stand-in's update prompt).

#include "running_program.h"

namespace {

TEST(DeepLinkRoad, APromoCodeLinkIsAppliedOnHomeAndItsResultComesBeforeTheStartUpPopups)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(road.temp.program()));
    ASSERT_NO_FATAL_FAILURE(startStandin(road.backend, road.temp, QStringLiteral("premium"), roadDemoData()));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(road.temp, {{"is_first_run", false}, {"auth_popup_shown_date", now}, {"recommend_popup_shown_date", now}});
    ASSERT_NO_FATAL_FAILURE(startOnVnc(road.client, road.vnc, road.temp, programEnvironment(road.temp), "  home first frame\n",
                                       {QStringLiteral("zantovpn://app/promocode/GIFT30")}));
    Child& client = road.client;

    // The request leaves once the home page is there, not while the splash shows.
    ASSERT_TRUE(client.says("/promocode/apply")) << client.out.toStdString();
    const qsizetype leftSplash = client.out.indexOf("route replace: /splash -> /home");
    const qsizetype applied = client.out.indexOf("/promocode/apply");
    ASSERT_GE(leftSplash, 0) << client.out.toStdString();
    EXPECT_GT(applied, leftSplash) << client.out.toStdString();
    ASSERT_TRUE(road.backend.says("POST /promocode/apply")) << road.backend.out.toStdString();

    // Its result is the first popup, and the start-up's popups wait until it is closed.
    const QByteArray push = "route push popup: /home -> /home";
    const QByteArray pop = "route pop popup: /home -> /home";
    ASSERT_TRUE(client.saysAfter(applied, push)) << client.out.toStdString();
    const qsizetype resultShown = client.out.indexOf(push, applied);
    const QImage result = settledPicture(road.vnc);
    saveRoadPicture(result, QStringLiteral("deep_link_promocode_result"));
    EXPECT_EQ(client.out.indexOf(push, resultShown + 1), -1) << "another popup opened over the result:\n" << client.out.toStdString();

    const qsizetype beforeClose = client.out.size();
    road.vnc.press(kReturn); // on the popup's first control
    ASSERT_TRUE(client.saysAfter(beforeClose, pop)) << client.out.toStdString();
    // Then the start-up goes on: the update prompt comes.
    ASSERT_TRUE(client.saysAfter(beforeClose, push)) << client.out.toStdString();
    EXPECT_GT(client.out.indexOf(push, beforeClose), client.out.indexOf(pop, beforeClose));
    EXPECT_EQ(road.backend.out.count("POST /promocode/apply"), 1) << "the code was applied once";
}

} // namespace
