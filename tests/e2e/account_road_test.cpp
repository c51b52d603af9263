// The account road on the real program: a signed-in device of the stand-in's premium account,
// which has two of its five devices connected. On the subscription tab the account card's
// "Connected devices" opens the device list, and the left column, scrolled by its scroll bar to
// its end, shows both devices between the heading and the ACCOUNT button: each a whole line of text
// with its delete control or, for this device, its "Current device" label. The program draws on
// Qt's VNC platform (800 by 652, the window's own size); the places below are the window's own
// coordinates.

#include "running_program.h"

#include <QDateTime>

namespace {

constexpr QRgb kText = 0xfdfdfd;

// The top row of the ACCOUNT button, the last light box across the left column (a box, not the
// one-row outline of the box below it): the lowest of eight rows in a row that are light across
// the box, then up its light left part.
int accountButtonTop(const QImage& picture)
{
    const auto lightAcross = [&](int y) {
        for (int x = 70; x <= 330; x += 10)
            if (!sameColour(picture.pixel(x, y), kText, 40))
                return false;
        return true;
    };
    int y = 645;
    for (int run = 0; y > 130 && run < 8; --y)
        run = lightAcross(y) ? run + 1 : 0;
    while (y > 130 && sameColour(picture.pixel(60, y - 1), kText, 40))
        --y;
    return y;
}

// The lines of the card's text (its left part) above the ACCOUNT button, with whether the card's
// right part shows something on the same rows (a control, a label, a value).
struct CardLine {
    int top;
    int bottom;
    bool right;
};

QList<CardLine> cardLines(const QImage& picture)
{
    QList<CardLine> lines;
    const int bottom = accountButtonTop(picture) - 1;
    for (const auto& [top, end] : inkLines(picture, QRect(39, 130, 170, bottom - 130), kText))
        lines << CardLine{top, end, !inkLines(picture, QRect(250, top, 115, end - top + 1), kText).isEmpty()};
    return lines;
}

} // namespace

TEST(AccountRoad, TheConnectedDevicesListShowsEachDeviceOfTheAccount)
{
    TempFolders temp;
    ASSERT_NO_FATAL_FAILURE(placeStandinProgram(temp.program()));
    const QJsonObject data = roadDemoData();
    QJsonArray devices;
    for (const QJsonValue& route : data.value("routes").toArray())
        if (route.toObject().value("path") == QLatin1String("/subaccount/*"))
            devices = route.toObject().value("json").toArray();
    ASSERT_EQ(devices.size(), 2) << "the stand-in account's devices";
    Child backend;
    ASSERT_NO_FATAL_FAILURE(startStandin(backend, temp, QStringLiteral("premium"), data));
    // Signed in earlier on this device, which is the account's second device.
    const QString thisDevice = devices.at(1).toObject().value("mac").toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writePreferences(temp, {{"is_first_run", false},
                            {"account_id", data.value("signIn").toObject().value("accountId").toString()},
                            {"device_id", thisDevice + QStringLiteral("_") + QString(64, QLatin1Char('7'))},
                            {"auth_popup_shown_date", now},
                            {"recommend_popup_shown_date", now}});
    Child client;
    VncClient vnc;
    ASSERT_NO_FATAL_FAILURE(startOnVnc(client, vnc, temp, programEnvironment(temp)));
    ASSERT_NO_FATAL_FAILURE(closeUpdatePopup(client, vnc));

    const qsizetype at = client.out.size();
    vnc.click(610, 89);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /home -> /subscription_desktop")) << client.out.toStdString();
    ASSERT_TRUE(backend.says("GET /subaccount/")) << backend.out.toStdString();
    ASSERT_TRUE(vnc.waitUntilShows(60, 600, kText)) << "the card's ACCOUNT button";
    // The list closed, the column at its end: the card's last line above ACCOUNT is the heading.
    ASSERT_NO_FATAL_FAILURE(scrollColumnToItsEnd(vnc));
    const QImage closed = settledPicture(vnc);
    saveRoadPicture(closed, QStringLiteral("account_devices_closed"));
    const QList<CardLine> closedLines = cardLines(closed);
    ASSERT_FALSE(closedLines.isEmpty());
    const CardLine heading = closedLines.last();
    EXPECT_TRUE(heading.right) << "the heading's arrow";

    // "Connected devices" opens the list; the column scrolled to its end again.
    vnc.click(107, (heading.top + heading.bottom) / 2);
    ASSERT_NO_FATAL_FAILURE(scrollColumnToItsEnd(vnc));
    const QImage open = settledPicture(vnc);
    saveRoadPicture(open, QStringLiteral("account_devices_open"));
    EXPECT_TRUE(open.copy(QRect(330, heading.top - 10, 40, heading.bottom - heading.top + 20)) !=
                closed.copy(QRect(330, heading.top - 10, 40, heading.bottom - heading.top + 20)))
        << "the heading's arrow turns";
    // Above ACCOUNT: the heading (found by its look), then one whole line per device, each as
    // tall as the heading's line at least (not squashed) and each with its delete control or its
    // label beside it.
    const QList<CardLine> openLines = cardLines(open);
    const int headingHeight = heading.bottom - heading.top + 1;
    const QImage headingText = closed.copy(QRect(39, heading.top, 170, headingHeight));
    qsizetype shownHeading = -1;
    for (qsizetype i = 0; i < openLines.size(); ++i)
        if (open.copy(QRect(39, openLines.at(i).top, 170, headingHeight)) == headingText)
            shownHeading = i;
    ASSERT_GE(shownHeading, 0) << "the heading in the open card";
    ASSERT_EQ(openLines.size() - shownHeading - 1, devices.size()) << "a line per device below the heading";
    for (qsizetype i = shownHeading + 1; i < openLines.size(); ++i) {
        SCOPED_TRACE(i);
        const CardLine& device = openLines.at(i);
        EXPECT_GE(device.bottom - device.top + 1, headingHeight * 2 / 3) << "a whole line of text";
        EXPECT_TRUE(device.right) << "its delete control or its label";
    }
    // The column's scroll bar stands clear of the cards: down the column, between the thumb's
    // line (its own soft edge aside) and the nearest card border on its left lie only pixels of
    // the page's background.
    const std::optional<QPoint> thumb = scrollThumb(open, kColumnScrollBar);
    ASSERT_TRUE(thumb) << "the column scrolls";
    const QRgb background = open.pixel(5, thumb->y());
    int border = 0;
    for (int y = kColumnScrollBar.top(); y <= std::min(kColumnScrollBar.bottom(), open.height() - 1); ++y)
        for (int x = thumb->x() - 3; x > border; --x)
            if (!sameColour(open.pixel(x, y), background, 3)) {
                border = x;
                break;
            }
    EXPECT_GE(thumb->x() - border, 8) << "the card's border at x " << border << " beside the thumb at x " << thumb->x();

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
