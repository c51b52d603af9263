// The stories (reordering, viewed marks, the viewer's taps and its end), the Russian date line,
// the product pages' texts, and the platforms page's link.

#include "account_fixture.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/core/clock.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/pictures/story_player.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/platforms/platforms_screen.h"
#include "presentation/screens/product_details/product_detail_screen.h"
#include "presentation/screens/story/story_viewer_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Joins the ids in list order with no separator, so an order can be compared as one string such as
// "3412". That reads without doubt as long as each id is one character, as the built-in ones are.
QString ids(const QList<StoryModel>& stories)
{
    QString out;
    for (const StoryModel& s : stories)
        out += s.id;
    return out;
}

// The list is rotated, not sorted: from "3" the stories 3 and 4 come first and 1 and 2 follow,
// giving "3412". An id that is not in the list, "9" or an empty one, leaves the built-in order as
// it is.
TEST(StoryCubitTest, ReorderingStartsAtTheStoryAndAnUnknownIdAtTheFirst)
{
    const QList<StoryModel> stories = StoryCubit::builtInStories();
    const struct {
        const char* id;
        const char* order;
    } rows[] = {{"1", "1234"}, {"3", "3412"}, {"4", "4123"}, {"9", "1234"}, {"", "1234"}};
    for (const auto& row : rows)
        EXPECT_EQ(ids(StoryCubit::reorderedFrom(stories, row.id)), row.order) << row.id;
}

// The second call for "2" and the call for the unknown "9" leave the list as it was, yet each
// still emits, so three calls give three emits. Listeners must therefore cope with a state equal
// to the last one.
TEST(StoryCubitTest, MarkingReplacesOnlyThatStoryAndEmitsEveryTime)
{
    auto cubit = makeCubit<StoryCubit>();
    int emits = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
    cubit->markStoryAsViewed("2");
    cubit->markStoryAsViewed("2");
    cubit->markStoryAsViewed("9");
    EXPECT_EQ(emits, 3);
    QList<bool> viewed;
    for (const StoryModel& s : cubit->state().stories)
        viewed << s.isViewed;
    EXPECT_EQ(viewed, QList<bool>({false, true, false, false}));
}

// The day has no leading zero, and the month stands in the genitive, as Russian dates need.
TEST(StoryDateTextTest, RussianMonthNamesInBothLanguages)
{
    EXPECT_EQ(StoryDateText::dateText(QDate(2026, 12, 14)), QString::fromUtf8("14 декабря 2026"));
    EXPECT_EQ(StoryDateText::dateText(QDate(2027, 3, 1)), QString::fromUtf8("1 марта 2027"));
}

// The language comes from the localizations object passed in, so no global language has to be set
// here. An unknown key gives empty texts in all four fields rather than an error.
TEST(ProductTextsTest, TextsByKeyAndEmptyForAnUnknownKey)
{
    EXPECT_EQ(productTexts("dedicated_ip", AppLocalizationsRu()).name, QString::fromUtf8("Выделенный IP"));
    EXPECT_EQ(productTexts("leak_alerts", AppLocalizationsEn()).callToAction, "WANT US TO TELL YOU WHEN IT'S READY?");
    const ProductTexts unknown = productTexts("vpn_router", AppLocalizationsEn());
    EXPECT_TRUE(unknown.name.isEmpty() && unknown.description.isEmpty() && unknown.callToAction.isEmpty() && unknown.status.isEmpty());
}

struct StoryPagesTest : AccountFixture {
    ManualClock clock;

    void SetUp() override
    {
        AccountFixture::SetUp();
        Clock::set(&clock);
    }
    void TearDown() override
    {
        // The clock is a member of this fixture, so the global pointer is cleared before the
        // fixture and its clock are destroyed.
        Clock::set(nullptr);
        AccountFixture::TearDown();
    }

    // Starts the push without waiting for it to finish, lets the page be built, then looks the
    // viewer up in the view. The callers assert the result before they use it, since the route
    // might not have led to a viewer.
    StoryViewerScreen* openViewer(const QString& id)
    {
        runDetached(router->push("/story/" + id));
        settle();
        return widgetOf<StoryViewerScreen>(view.get());
    }
};

TEST_F(StoryPagesTest, TheViewerPlaysFromTheStoryMarksEachShownAndLeavesAfterTheLast)
{
    StoryViewerScreen* viewer = openViewer("3");
    ASSERT_TRUE(viewer);
    EXPECT_EQ(ids(viewer->playedStories()), "3412");
    StoryPlayer* player = viewer->player();
    ASSERT_TRUE(player);
    settle();
    // Two orders are in play: the player's index counts in the played order 3412, while the cubit
    // keeps the built-in order. Played index 0 is story "3", which is at(2) in the cubit, and
    // played index 1 is story "4", at(3).
    EXPECT_TRUE(stories->state().stories.at(2).isViewed);
    EXPECT_EQ(viewer->caption()->text(), StoryViewerScreen::captionOf("3"));

    // A tap at half the width steps forward and one at a tenth steps back, so the index goes 0, 1,
    // 0, 1.
    viewer->tapAt(0.5 * viewer->width());
    EXPECT_EQ(player->currentIndex(), 1);
    viewer->tapAt(0.1 * viewer->width());
    EXPECT_EQ(player->currentIndex(), 0);
    viewer->tapAt(0.5 * viewer->width());
    settle();
    EXPECT_EQ(viewer->shownIndex(), 1);
    EXPECT_TRUE(stories->state().stories.at(3).isViewed);

    // Each story's time runs out in turn; after the last one the page is left.
    for (int step = 0; step < 3; ++step) {
        // Starting from index 1, the first two rounds lead to 2 and 3, and the third runs out the
        // last story. The clock is moved by hand and tick() called directly, so no real time has
        // to pass.
        clock.advanceMs(timings().storyDuration.count());
        player->tick();
        settle();
    }
    EXPECT_EQ(router->location(), "/home");
    for (const StoryModel& s : stories->state().stories)
        EXPECT_TRUE(s.isViewed) << s.id.toStdString();

    // Reopened in the same run, the marks are still there.
    viewer = openViewer("1");
    ASSERT_TRUE(viewer);
    // Opened at "1" the played order is 1234, so at(1) is story "2", which was marked when the
    // timed steps reached it.
    EXPECT_TRUE(viewer->playedStories().at(1).isViewed);
    viewer->leave();
    settle();
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(StoryPagesTest, ATapAnywhereOnThePageButTheCloseControlStepsTheStories)
{
    StoryViewerScreen* viewer = openViewer("1");
    ASSERT_TRUE(viewer);
    StoryPlayer* player = viewer->player();
    ASSERT_TRUE(player);
    const auto centreOf = [viewer](QWidget* w) { return w->mapTo(viewer, w->rect().center()); };
    // A click reaches the widget under it, as the window hands it on.
    const auto tap = [viewer](QPoint at) {
        // childAt() gives the child lying under the point, so a label over the player gets the
        // click itself. The step then works only if the click still finds its way from there to
        // the code that handles taps.
        QWidget* under = viewer->childAt(at);
        ASSERT_TRUE(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(viewer, at));
    };
    StoryDateText* date = widgetOf<StoryDateText>(viewer);
    ASSERT_TRUE(date);
    // On the caption, on the top row and low on the page.
    const QList<QPoint> taps = {centreOf(viewer->caption()), QPoint(viewer->width() / 2, centreOf(date).y()),
                                QPoint(viewer->width() / 2, viewer->height() - 4)};
    // Three forward taps lead from story 0 to index 3, the last of the four. One more would leave
    // the page, so the list of taps can't grow without more stories.
    int expected = 0;
    for (const QPoint at : taps) {
        tap(at);
        settle();
        EXPECT_EQ(player->currentIndex(), ++expected) << at.x() << "," << at.y();
    }
    // The page's left third goes back, on the top row's date line too.
    tap(date->mapTo(viewer, QPoint(2, date->height() / 2)));
    settle();
    EXPECT_EQ(player->currentIndex(), expected - 1);
    // Stepping changes the player's index but not the route, which still names the story the
    // viewer was opened with.
    EXPECT_EQ(router->location(), "/story/1");
}

// What the page draws over the player stays above the item on show, after every step too: the
// progress bars, the top row (circle, name and date, close) and the caption each show as many
// pixels off the page colour as they did on the first story.
TEST_F(StoryPagesTest, TheBarsTheTopRowAndTheCaptionStayInViewAfterEachStep)
{
    StoryViewerScreen* viewer = openViewer("1");
    ASSERT_TRUE(viewer);
    StoryPlayer* player = viewer->player();
    ASSERT_TRUE(player);
    // The row has no accessor used here, so it is reached as the parent of the date line.
    QWidget* topRow = widgetOf<StoryDateText>(viewer)->parentWidget();
    const auto areaOf = [viewer](QWidget* w) { return QRect(w->mapTo(viewer, QPoint(0, 0)), w->size()); };
    const struct {
        const char* name;
        QRect area;
    } parts[] = {{"bars", QRect(16, 20, viewer->width() - 32, 5)}, {"top row", areaOf(topRow)}, {"caption", areaOf(viewer->caption())}};
    const QColor page = CurrentTheme::data().scaffoldBackgroundColor;
    // Renders the viewer to an image and counts the pixels in the area that differ from the page
    // colour. right() and bottom() of a QRect are its last pixels, hence the <= in both loops.
    const auto inked = [&](const QRect& area) {
        const QImage picture = viewer->grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += QColor(picture.pixel(x, y)) != page;
        return count;
    };
    QList<int> first;
    // The first story gives the baseline. It must be above zero, or the later comparisons would
    // say nothing about a part that was hidden from the start.
    for (const auto& part : parts) {
        first << inked(part.area);
        EXPECT_GT(first.last(), 0) << part.name;
    }
    // Stops at count() - 1, the last story, because a further tap would leave the viewer.
    for (int step = 1; step < player->count(); ++step) {
        viewer->tapAt(0.5 * viewer->width());
        settle();
        ASSERT_EQ(player->currentIndex(), step);
        // More than half the baseline is enough, since the caption's text depends on the story:
        // with 400 pixels at first, 201 pass and 200 fail.
        for (int i = 0; i < int(std::size(parts)); ++i)
            EXPECT_GT(inked(parts[i].area), first[i] / 2) << parts[i].name << " after step " << step;
    }
}

TEST_F(StoryPagesTest, OnlyADownwardSwipeLongerThanItsThresholdLeavesTheViewer)
{
    StoryViewerScreen* viewer = openViewer("1");
    ASSERT_TRUE(viewer);
    StoryPlayer* player = viewer->player();
    ASSERT_TRUE(player);
    const QPoint from(player->width() / 2, player->height() / 3);
    // Sends a press and a release with no move between them, so the gesture is judged from its two
    // end points. The start is at half the width, where a plain tap would step forward.
    const auto drag = [&](QPoint by) {
        QTest::mousePress(player, Qt::LeftButton, {}, from);
        QTest::mouseRelease(player, Qt::LeftButton, {}, from + by);
        settle();
    };

    // Upward, too short, and more sideways than down: none of these leaves the page, and none
    // counts as a tap either, as the index stays 0.
    for (const QPoint by : {QPoint(0, -120), QPoint(0, 50), QPoint(150, 100)}) {
        drag(by);
        EXPECT_EQ(router->location(), "/story/1") << by.x() << "," << by.y();
        EXPECT_EQ(player->currentIndex(), 0) << by.x() << "," << by.y();
    }
    drag(QPoint(10, 120));
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(StoryPagesTest, ThePlatformsPageShowsAndCopiesTheLinkTheAppHolderChose)
{
    // The web address is static and outlives a single test, so it is emptied first to make the
    // page show its default link.
    ApiConstant::setWebUrl({});
    QStringList opened;
    auto* page = new PlatformsScreen({.app = app.get(), .panes = panes.get(), .openLink = [&](const QString& l) { opened << l; }});
    AccountStage stage({page});
    stage.resize(800, 652);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    EXPECT_EQ(page->linkText()->text(), "https://zanto.example/download");
    backend.on("GET", "/app/get-website-mirrors", FakeAnswer::json(R"({"link":["https://mirror.zanto.example"]})"));
    runTask(app->getWebsiteMirror());
    // The same page object shows the new link, so it follows the app holder's state after it was
    // built.
    EXPECT_EQ(page->linkText()->text(), "https://mirror.zanto.example");
    ASSERT_EQ(page->tiles().size(), 7);
    QTest::mouseClick(page->tiles().at(3), Qt::LeftButton);
    page->openLink();
    // A tile and openLink() both hand over the link current at that moment, so two actions give
    // the mirror twice.
    EXPECT_EQ(opened, QStringList({"https://mirror.zanto.example", "https://mirror.zanto.example"}));

    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        GTEST_SKIP() << "no clipboard on this platform";
    // Other text is put in first, so that finding the link afterwards proves the button copied it.
    clipboard->setText("something else");
    page->copyButton()->click();
    EXPECT_EQ(clipboard->text(), "https://mirror.zanto.example");

    // The close control acts on the pane holder, so this pane is made the current one before the
    // click; closing puts the about-us block in its place.
    panes->setSubscriptionWidget(PaneDescriptor{PaneKind::platformsScreen, {}});
    widgetOf<ScreenHeader>(page)->closeButton()->click();
    EXPECT_EQ(panes->state().subscriptionScreenWidget->kind, PaneKind::aboutUsBlock);
}

TEST_F(StoryPagesTest, TheProductPageOpensTheSupportLinkAndItsCloseLeaves)
{
    QStringList opened;
    // Set before the page is constructed, so that its title is built in Russian.
    CurrentLanguage::set(QLocale("ru"));
    // The link is taken by value, so the coroutine's frame holds its own copy for as long as it
    // runs.
    ProductDetailScreen page("dedicated_ip", {.openLink = [&](QString l) -> QCoro::Task<> {
                                                 opened << l;
                                                 co_return;
                                             }});
    EXPECT_EQ(page.header()->titleText()->text(), QString::fromUtf8("Выделенный IP"));
    page.notifyButton()->click();
    EXPECT_EQ(opened, QStringList({ApiConstant::telegramSupport()}));
}

} // namespace
