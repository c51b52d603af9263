// The exceptions road on the real program: twelve websites added one by one through "Add website"
// (the stand-in's account already has three), then the website list scrolled by its scroll bar
// to its end, where the last website added shows whole. The last domain is the longest, so its
// line of text is the widest of the list: that is how the road tells it from the others. The
// program draws on Qt's VNC platform (800 by 652, the window's own size); the places below are
// the window's own coordinates.

#include "running_program.h"

#include <QDateTime>

namespace {

// A line of text in a picture: its rows and the columns its ink spans.
struct TextLine {
    int top;
    int bottom;
    int left;
    int right;
    int width() const { return right - left + 1; }
};

// The lines of near-white text (the list's domains) within area.
QList<TextLine> textLines(const QImage& picture, const QRect& area)
{
    QList<TextLine> lines;
    for (const auto& [top, bottom] : inkLines(picture, area, 0xfdfdfd)) {
        TextLine line{top, bottom, area.right(), area.left()};
        for (int y = top; y <= bottom; ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (sameColour(picture.pixel(x, y), 0xfdfdfd, 40)) {
                    line.left = std::min(line.left, x);
                    line.right = std::max(line.right, x);
                }
        lines << line;
    }
    return lines;
}

} // namespace

TEST(ExceptionsRoad, TwelveWebsitesAddedAndTheListScrolledToTheLast)
{
    RoadOnHome road;
    ASSERT_NO_FATAL_FAILURE(startOnHome(road));
    Child& client = road.client;
    VncClient& vnc = road.vnc;
    Child& backend = road.backend;

    qsizetype at = client.out.size();
    vnc.click(400, 77);
    ASSERT_TRUE(client.saysAfter(at, "route replace: /home -> /exceptions")) << client.out.toStdString();
    // The three websites of the stand-in's account, the last above "ADD WEBSITE".
    ASSERT_TRUE(waitUntil([&] { return inkLines(vnc.picture(QRect(23, 400, 300, 150)), QRect(0, 0, 300, 150), 0xfdfdfd).size() == 3; }, 30000))
        << "the account's three websites";

    QStringList domains;
    for (int i = 1; i <= 11; ++i)
        domains << QStringLiteral("road%1.example").arg(i, 2, 10, QLatin1Char('0'));
    domains << QStringLiteral("the-twelfth-and-last-road.example");
    for (const QString& domain : domains) {
        SCOPED_TRACE(domain.toStdString());
        // "ADD WEBSITE" at the bottom of the websites section opens the popup; its field takes the
        // typing once clicked, and Enter presses "Add".
        at = client.out.size();
        vnc.click(205, 598);
        ASSERT_TRUE(client.saysAfter(at, "route push popup: /exceptions -> /exceptions")) << client.out.toStdString();
        const qsizetype popupOpened = client.out.size();
        ASSERT_TRUE(vnc.waitUntilShows(430, 440, 0xfdfdfd)) << "the popup's ADD";
        if (domain == domains.first())
            saveRoadPicture(settledPicture(vnc), QStringLiteral("exceptions_add_website_popup"));
        const qsizetype beforeAdd = backend.out.size();
        vnc.click(400, 350);
        vnc.type(domain.toLatin1());
        vnc.press(kReturn);
        ASSERT_TRUE(backend.saysAfter(beforeAdd, "POST /app/routing/domains/")) << backend.out.toStdString();
        EXPECT_TRUE(backend.out.indexOf(domain.toLatin1(), beforeAdd) >= 0) << backend.out.mid(beforeAdd).toStdString();
        ASSERT_TRUE(client.saysAfter(popupOpened, "route pop popup: /exceptions -> /exceptions")) << client.out.toStdString();
    }

    // The list from its top: the lines of the websites shown between the search field and the add
    // button, none of them the longest, last domain; the delete icons at the rows' right stand
    // outside this area.
    const QRect list(23, 395, 322, 165);
    const QImage top = settledPicture(vnc);
    saveRoadPicture(top, QStringLiteral("exceptions_fifteen_websites_top"));
    const QList<TextLine> topLines = textLines(top, list);
    ASSERT_FALSE(topLines.isEmpty());
    int widestAtTop = 0;
    for (const TextLine& line : topLines)
        widestAtTop = std::max(widestAtTop, line.width());

    // The list's scroll bar thumb dragged down to the bar's lower end (Qt's VNC platform has no
    // mouse wheel; a drag that strays far beyond the bar snaps back, as on every desktop): the
    // list ends with the last domain, its line whole (not cut by the list's edges) and as tall as
    // the first line's.
    const QRect scrollBar(list.right() + 1, list.top(), 40, list.height());
    const std::optional<QPoint> thumb = scrollThumb(top, scrollBar);
    ASSERT_TRUE(thumb) << "the list shows a scroll bar";
    vnc.drag(*thumb, QPoint(thumb->x(), scrollBar.bottom()));
    const QImage end = settledPicture(vnc);
    saveRoadPicture(end, QStringLiteral("exceptions_fifteen_websites_end"));
    EXPECT_TRUE(end.copy(list) != top.copy(list)) << "dragging the thumb scrolls the list";
    const QList<TextLine> endLines = textLines(end, list);
    ASSERT_FALSE(endLines.isEmpty());
    const TextLine last = endLines.last();
    EXPECT_GT(last.width(), widestAtTop + 40) << "the last line is the longest domain, the last one added";
    EXPECT_GT(last.top, list.top()) << "the last domain is not cut at the list's top";
    EXPECT_LT(last.bottom, list.bottom()) << "the last domain is not cut at the list's bottom";
    EXPECT_GE(last.bottom - last.top, topLines.first().bottom - topLines.first().top) << "the last row is not squashed";
    // Dragging on shows nothing more: the list is at its end.
    if (const std::optional<QPoint> moved = scrollThumb(end, scrollBar)) {
        vnc.drag(*moved, QPoint(moved->x(), scrollBar.bottom()));
        EXPECT_TRUE(settledPicture(vnc).copy(list) == end.copy(list)) << "the list was at its end";
    }

    client.process.terminate();
    EXPECT_TRUE(client.process.waitForFinished(30000));
}
