// The prize wheel: its numbers, its spin frames, the step after a prize, the countdown to the next
// roll and the ends of a spin, on real holders against the fake backend and a test clock.

#include "quests_fixture.h"

#include <limits>

#include "core/config/focus/focus_service.h"
#include "presentation/common_widgets/layout/animated_visibility.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/quests/quests_win_popup.h"
#include "presentation/screens/quests/quests_confetti.h"
#include "presentation/screens/quests/wheel_geometry.h"

#include "core/config/theme/theme_app.h"

#include "painted_text.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QScrollArea>
#include <QVariantAnimation>

namespace {

using namespace std::chrono_literals;

struct QuestsWheelTest : QuestsFixture {
    int rollRequests() const
    {
        int n = 0;
        for (const FakeRequest& r : backend.requests())
            n += r.path.startsWith("/quests/") && r.path.endsWith("/roll");
        return n;
    }
};

// Moves the fade to `ms` of its run (in the direction it runs), as its frames would.
void fadeAt(AnimatedVisibility* box, int ms)
{
    QVariantAnimation* fade = box->animation();
    ASSERT_NE(fade->state(), QAbstractAnimation::Stopped);
    fade->setCurrentTime(fade->direction() == QAbstractAnimation::Forward ? ms : fade->duration() - ms);
}

int boxHeight(QuestsSpinner* spinner)
{
    spinner->layout()->activate();
    return spinner->spinButtonBox()->isHidden() ? 0 : spinner->spinButtonBox()->height();
}

TEST(QuestsWheelGeometry, StartAndStopOffsets)
{
    // At rest a tile stands centred under the marker (the middle of the strip), never two halves.
    for (qreal width : {800.0, 752.0, 700.0, 640.0, 500.0}) {
        const qreal start = wheel::startOffset(width);
        EXPECT_EQ(std::fmod(start + width / 2 - wheel::kTileWidth / 2 - wheel::kEdge, wheel::kSlot), 0) << width;
        EXPECT_GT(start, std::floor(width / wheel::kTileWidth) * wheel::kSlot + wheel::kEdge - wheel::kSlot) << width;
    }
    EXPECT_EQ(wheel::startOffset(800), 736);
    EXPECT_EQ(wheel::startOffset(752), 628); // a strip narrower than the window
    struct Row {
        qreal start;
        int n;
        int i;
        qreal width;
        qreal target;
    };
    const std::vector<Row> rows{
        {7000, 4, 2, 800, 7864},
        {7000, 4, -1, 800, 7864 - 3 * 132}, // no such item: the slot before a cycle's first item
        {7000, 4, 2, 752, 7864 + 24},       // centred in the strip's own width
        {528, 4, 0, 800, 528 * 2 + 16 - 400 + 64},
    };
    for (const Row& r : rows) {
        const qreal target = wheel::stopTarget(r.start, r.n, r.i, r.width);
        EXPECT_EQ(target, r.target) << r.start << " " << r.i << " " << r.width;
        if (r.i >= 0) {
            // The prize's tile spans the middle 128 of the strip.
            const qreal left = std::fmod(target + r.width / 2 - 64 - wheel::kEdge, r.n * wheel::kSlot);
            EXPECT_EQ(left, r.i * wheel::kSlot);
        }
    }
}

// The white bow and ribbon of the discount gift stay visible on the light theme's page (white on
// white they vanished, the box looking cut in two): they are outlined.
TEST(QuestsWheelPictures, TheRedGiftKeepsItsBowOnTheLightBackground)
{
    QuestsItemModel gift;
    gift.type = QuestsItemType::discount;
    const QColor page = ThemeApp::items().at(1).data->scaffoldBackgroundColor;
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(page);
    QPainter p(&image);
    SvgIconApp::paint(p, QRectF(0, 0, 120, 120), gift.picture(), std::nullopt);
    p.end();
    auto standsOut = [&](const QColor& c) {
        return std::abs(c.red() - page.red()) + std::abs(c.green() - page.green()) + std::abs(c.blue() - page.blue()) > 96;
    };
    int bow = 0; // above the lid (y < 38 of 120)
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 120; ++x)
            bow += standsOut(image.pixelColor(x, y));
    EXPECT_GT(bow, 150) << "the bow's loops show their outline";
}

TEST(QuestsWheelGeometry, SpeedProfile)
{
    EXPECT_EQ(wheel::spinSpeed(0), 0);
    EXPECT_NEAR(wheel::spinSpeed(1.0 / 3), 2000, 1e-6);
    EXPECT_EQ(wheel::spinSpeed(0.5), 2000);
    EXPECT_NEAR(wheel::spinSpeed(1), 1000, 1e-6);
    EXPECT_LT(wheel::spinSpeed(1.0 / 6), 1000); // ease-in: slow at first
    EXPECT_NEAR(wheel::spinSpeed(5.0 / 6), 1250, 1e-6); // decelerate: three quarters of the drop by half-way
}

// At rest the marker frames one whole tile, and its pointer, at the frame's bottom centre,
// covers none of the tile's texts.
TEST_F(QuestsWheelTest, AtRestTheMarkerFramesOneTileAndItsPointerCoversNoText)
{
    answerItems();
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        resetRouter();
        CurrentLanguage::set(QLocale(QLatin1String(language)));
        auto* spinner = new QuestsSpinner(wheelHolders());
        showPage(spinner);
        QuestsStrip* strip = spinner->strip();
        ASSERT_TRUE(waitUntil([&] { return strip->isVisible(); }));
        const qreal centre = strip->width() / 2.0;
        const QRectF frame(centre - wheel::kTileWidth / 2, 0, wheel::kTileWidth, wheel::kStripHeight);
        const QRectF pointer(centre - wheel::kPointerWidth / 2, wheel::kStripHeight - wheel::kPointerHeight, wheel::kPointerWidth,
                             wheel::kPointerHeight);
        int framed = 0;
        for (const PaintedText& text : paintedTexts(*strip)) {
            const QRectF ink = text.ink.boundingRect();
            EXPECT_FALSE(ink.intersects(pointer)) << text.text.toStdString() << " under the pointer";
            if (ink.intersects(frame)) {
                EXPECT_TRUE(frame.contains(ink)) << text.text.toStdString() << " straddles the frame";
                ++framed;
            }
        }
        EXPECT_EQ(framed, 2) << "the framed tile's title and value";
    }
}

TEST_F(QuestsWheelTest, SixteenMillisecondFramesMoveTheStripThroughTheProfile)
{
    answerItems();
    auto* spinner = new QuestsSpinner(wheelHolders());
    showPage(spinner);
    EXPECT_EQ(spinner->strip()->width(), 800);
    spinner->spin(); // no event runs below, so only these frames move the strip
    const qreal start = spinner->offset();
    EXPECT_EQ(start, 736); // a tile centred under the marker
    for (int t = 16; t <= 4000; t += 16)
        spinner->spinTick(t);
    // Thirds: at most 1333 (rising), 2667 (at 2000 px/s), 1778 (2000 down to 1000, decelerating).
    const qreal travelled = spinner->offset() - start;
    EXPECT_GT(travelled, 2667 + 1778 - 40);
    EXPECT_LT(travelled, 1333 + 2667 + 1778 + 40);
}

TEST_F(QuestsWheelTest, TheStepAfterAPrizeDependsOnItsKind)
{
    struct Row {
        QuestsItemType kind;
        bool reloads;
        std::optional<std::chrono::seconds> discountLeft;
    };
    const std::vector<Row> rows{
        {QuestsItemType::discount, true, 24h - 1s},
        {QuestsItemType::extension, true, std::nullopt},
        {QuestsItemType::nothing, false, std::nullopt},
    };
    answerItems();
    for (const Row& row : rows) {
        SCOPED_TRACE(questsItemTypeText(row.kind).toStdString());
        quests = freshQuests();
        discount->stopAndReset();
        loadQuestsInfo({.roll = true, .days = 3});
        backend.clearRequests();

        runAfterWinStep(row.kind, wheelHolders());
        runQueuedWork();
        // The subscription reloads in every case (each local quests change starts one); the
        // plans only for a prize.
        if (row.reloads)
            ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/payment/plans").size() == 1; }));
        EXPECT_EQ(backend.requestsTo("/payment/plans").size(), row.reloads ? 1 : 0);
        EXPECT_EQ(discount->state().remaining, row.discountLeft);
        EXPECT_TRUE(quests->state().isTimerActive);
        EXPECT_EQ(quests->state().timerValue, QuestsCubit::kRollPeriod);
        ASSERT_TRUE(subscription->state().questsInfo);
        EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 4);
        EXPECT_FALSE(subscription->state().questsInfo->isRollAvailable);
        runTask(subscription->initializeActualSubscriptionInfo()); // let the reload end before the next row
    }
}

TEST_F(QuestsWheelTest, TheCountdownStartsFromTheServerTimeNowAndItsEndBringsTheRollBack)
{
    answerItems();
    const qint64 server = 1'799'000'000;
    loadQuestsInfo({.roll = false, .rollTime = server - 3600}, server);
    clock.advanceMs(10 * 60 * 1000); // the answer is ten minutes old when the screen opens
    {
        WheelOfFortune wheel(wheelHolders());
        EXPECT_EQ(quests->state().timerValue, 24h - 1h - 10min);
        EXPECT_EQ(wheel.spinner(), nullptr);
        EXPECT_FALSE(wheel.countdown()->isHidden());
    }
    quests->close();

    // A roll 25 h before the server time: the first tick ends the countdown, the roll is back and
    // the prize of the earlier roll is forgotten, so the strip has its button again.
    quests = freshQuests();
    answerItems();
    quests->emit(quests->state().copyWith({.dailyPrize = quests->nothingItem()}));
    loadQuestsInfo({.roll = false, .rollTime = server - 25 * 3600}, server);
    WheelOfFortune late(wheelHolders());
    EXPECT_TRUE(quests->state().isTimerActive);
    quests->onTimerTick();
    EXPECT_FALSE(quests->state().isTimerActive);
    EXPECT_TRUE(subscription->state().questsInfo->isRollAvailable);
    EXPECT_FALSE(quests->state().dailyPrize.has_value());
    ASSERT_NE(late.spinner(), nullptr);
    EXPECT_TRUE(late.spinner()->spinButtonBox()->isShown());
}

TEST_F(QuestsWheelTest, TheCountdownFromRollAndServerTimesNearTheEndsOf64BitsDoesNotWrap)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const std::chrono::seconds span(2 * 8'640'000'000'000); // between the ends of the date range
    struct Row {
        qint64 rollTime;
        qint64 serverTime;
        std::chrono::milliseconds left;
    };
    const std::vector<Row> rows{{min, max, 24h - span}, {max, min, 24h + span}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rollTime);
        quests = freshQuests();
        answerItems();
        loadQuestsInfo({.roll = false, .rollTime = row.rollTime}, row.serverTime);
        WheelOfFortune wheel(wheelHolders());
        EXPECT_EQ(quests->state().timerValue, row.left);
        quests->close();
    }
}

TEST_F(QuestsWheelTest, AfterTheRollTheStripStopsOnThePrizePausesThenOpensItsPopupAndItsStep)
{
    answerItems();
    loadQuestsInfo({.roll = true, .days = 3});
    backend.on("GET", "/quests/*/roll", FakeAnswer::json(rollAnswer("success", questItems().at(3).toObject())));
    auto* spinner = new QuestsSpinner(wheelHolders());
    showPage(spinner);
    QAbstractAnimation* stop = spinner->stopAnimation();

    spinner->spin();
    ASSERT_TRUE(waitUntil([&] { return rollRequests() == 1 && clock.pendingSleeps() == 1; }));
    EXPECT_EQ(stop->state(), QAbstractAnimation::Stopped) << "no stop before the roll's shortest time";
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return stop->state() == QAbstractAnimation::Running; }));
    EXPECT_TRUE(spinner->isSpinning());

    // The stop's last frame: the prize's tile (the fourth) stands under the marker, highlighted,
    // and the pause begins.
    stop->setCurrentTime(stop->duration());
    EXPECT_FALSE(spinner->isSpinning());
    const qreal left = std::fmod(spinner->offset() + spinner->strip()->width() / 2.0 - 64 - wheel::kEdge, 4 * wheel::kSlot);
    EXPECT_NEAR(left, 3 * wheel::kSlot, 1e-6);
    EXPECT_EQ(spinner->strip()->highlight(), std::optional<QString>("d20"));
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
    clock.advanceMs(399);
    settle();
    EXPECT_TRUE(quests->state().isWheelSpinning);
    EXPECT_EQ(topPopup(), nullptr);
    clock.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<QuestsWinPopup*>(topPopup()) != nullptr; }));
    EXPECT_FALSE(quests->state().isWheelSpinning);
    EXPECT_FALSE(spinner->spinButtonBox()->isShown()) << "a prize is held";

    QStringList texts;
    for (TextApp* t : widgetsOf<TextApp>(topPopup()))
        texts << t->text();
    EXPECT_TRUE(texts.contains("DISCOUNT") && texts.contains("20%")) << texts.join('|').toStdString();

    // Its CONTINUE runs the step after a discount.
    const QList<ButtonMain*> buttons = widgetsOf<ButtonMain>(topPopup());
    ASSERT_EQ(buttons.size(), 1);
    buttons[0]->click();
    settle();
    EXPECT_EQ(topPopup(), nullptr);
    EXPECT_EQ(discount->state().remaining, std::optional<std::chrono::seconds>(24h - 1s));
    EXPECT_TRUE(quests->state().isTimerActive);
    EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 4);
    EXPECT_FALSE(subscription->state().questsInfo->isRollAvailable);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/payment/plans").size() == 1; }));
    runTask(subscription->initializeActualSubscriptionInfo()); // let the reload end
}

TEST_F(QuestsWheelTest, ARollThatFailsInTransportEndsTheSpinAndCountsForNothing)
{
    answerItems();
    loadQuestsInfo({.roll = true, .days = 3});
    backend.on("GET", "/quests/*/roll", FakeAnswer::json("{}", 503));
    auto* spinner = new QuestsSpinner(wheelHolders());
    showPage(spinner);

    spinner->spin();
    EXPECT_TRUE(quests->state().isWheelSpinning);
    EXPECT_FALSE(spinner->spinButtonBox()->isShown());
    ASSERT_TRUE(waitUntil([&] { return backend.requests().size() >= 1 && clock.pendingSleeps() == 1; }));
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return !quests->state().isWheelSpinning; }));
    settle();

    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_TRUE(spinner->spinButtonBox()->isShown()) << "the roll is still available";
    EXPECT_FALSE(quests->state().dailyPrize.has_value());
    EXPECT_EQ(subscription->state().questsInfo->rollSeriesDays, 3);
    EXPECT_TRUE(subscription->state().questsInfo->isRollAvailable);
    EXPECT_FALSE(quests->isTimerRunning());
    ASSERT_NE(topPopup(), nullptr);
    EXPECT_EQ(topPopup()->objectName(), "quests_roll_error_popup");
}

TEST_F(QuestsWheelTest, ASpinnerThatLeavesTheScreenEndsTheSpin)
{
    answerItems();
    backend.on("GET", "/quests/*/roll", FakeAnswer::json(rollAnswer("success", questItems().at(0).toObject())));
    auto spinner = std::make_unique<QuestsSpinner>(wheelHolders());
    spinner->spin();
    EXPECT_TRUE(quests->state().isWheelSpinning);
    spinner.reset();
    runQueuedWork();
    EXPECT_FALSE(quests->state().isWheelSpinning);
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return quests->state().dailyPrize.has_value(); }));
    settle();
    EXPECT_FALSE(quests->state().isWheelSpinning);
    EXPECT_EQ(topPopup(), nullptr) << "no prize popup over another screen";
}

TEST_F(QuestsWheelTest, TheSpinButtonShowsOnlyWithItemsNoSpinAndNoPrize)
{
    struct Row {
        const char* name;
        bool items;
        bool prizeHeld;
        bool shown;
    };
    const std::vector<Row> rows{
        {"no items yet", false, false, false},
        {"items, no prize", true, false, true},
        {"a prize held", true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quests = freshQuests();
        if (row.items)
            answerItems();
        if (row.prizeHeld)
            quests->emit(quests->state().copyWith({.dailyPrize = quests->nothingItem()}));
        auto* spinner = new QuestsSpinner(wheelHolders());
        showPage(spinner);
        AnimatedVisibility* box = spinner->spinButtonBox();
        // Decided before the first frame: no fade on the way in.
        EXPECT_EQ(box->animation()->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(box->isShown(), row.shown);
        EXPECT_EQ(box->isHidden(), !row.shown);
        EXPECT_EQ(boxHeight(spinner) > 0, row.shown);

        QTest::mouseClick(spinner->spinButton(), Qt::LeftButton);
        EXPECT_EQ(spinner->isSpinning(), row.shown) << "only a shown button starts the spin";
        settle();
    }
}

TEST_F(QuestsWheelTest, TheSpinButtonFadesAndResizesOutAndInWithoutTakingFocusOrPresses)
{
    answerItems();
    backend.on("GET", "/quests/*/roll", FakeAnswer::json("{}", 503));
    auto* spinner = new QuestsSpinner(wheelHolders());
    showPage(spinner);
    AnimatedVisibility* box = spinner->spinButtonBox();
    ButtonMain* button = spinner->spinButton();
    const int full = boxHeight(spinner);
    EXPECT_EQ(full, button->sizeHint().height() + box->contentsMargins().top());
    ASSERT_TRUE(FocusService::isRegistered("quests_start_spin"));
    FocusService::requestFocus("quests_start_spin");
    ASSERT_TRUE(button->hasFocus());

    // The press: the button fades and shrinks away over 300 ms and gives up the focus at once.
    spinner->spin();
    box->animation()->pause(); // only the steps below move it
    EXPECT_EQ(box->animation()->duration(), 300);
    struct Frame {
        int ms;
        qreal fraction; // eased: slow at both ends
    };
    const std::vector<Frame> out{{0, 1.0}, {60, 0.93}, {150, 0.5}, {240, 0.07}};
    for (const Frame& f : out) {
        SCOPED_TRACE(f.ms);
        fadeAt(box, f.ms);
        EXPECT_NEAR(box->visibleFraction(), f.fraction, 0.03);
        EXPECT_NEAR(boxHeight(spinner), full * f.fraction, 1.0);
        EXPECT_FALSE(box->isHidden());
        EXPECT_FALSE(button->hasFocus());
        FocusService::requestFocus("quests_start_spin");
        EXPECT_FALSE(button->hasFocus());
    }
    ASSERT_TRUE(waitUntil([&] { return rollRequests() == 1 && clock.pendingSleeps() == 1; }));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Return);
    settle();
    EXPECT_EQ(clock.pendingSleeps(), 1) << "a fading button starts no second roll";
    EXPECT_EQ(rollRequests(), 1);
    fadeAt(box, 300);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(boxHeight(spinner), 0);

    // The roll fails: the spin ends and the button comes back the same way.
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return !quests->state().isWheelSpinning; }));
    ASSERT_TRUE(box->isShown());
    box->animation()->pause(); // only the steps below move it
    fadeAt(box, 150);
    EXPECT_NEAR(box->visibleFraction(), 0.5, 0.03);
    EXPECT_NEAR(boxHeight(spinner), full * 0.5, 1.0);

    // A prize arrives midway: the fade turns back from where it stands.
    quests->emit(quests->state().copyWith({.dailyPrize = quests->nothingItem()}));
    EXPECT_FALSE(box->isShown());
    EXPECT_EQ(box->animation()->direction(), QAbstractAnimation::Backward);
    EXPECT_NEAR(box->visibleFraction(), 0.5, 0.03);
    box->animation()->setCurrentTime(100);
    EXPECT_LT(box->visibleFraction(), 0.5);
    EXPECT_GT(box->visibleFraction(), 0.0);
    box->animation()->setCurrentTime(0);
    EXPECT_TRUE(box->isHidden());
}

TEST_F(QuestsWheelTest, AWheelStartedFromTheKeyboardStaysInViewWhileItSpins)
{
    answerItems();
    backend.on("GET", "/quests/*/roll", FakeAnswer::json("{}", 503));
    // The wheel on a scrolling page with controls below the view, as on the quests screen.
    auto* page = new QScrollArea;
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* spinner = new QuestsSpinner(wheelHolders());
    column->addWidget(spinner);
    column->addSpacing(1200);
    auto* below = new ButtonMain({.action = [] {}, .text = "Below", .focusId = "quests_below"});
    column->addWidget(below);
    page->setWidget(content);
    showPage(page);
    ASSERT_TRUE(waitUntil([&] { return spinner->spinButton()->isVisible(); }));
    spinner->spinButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(page->verticalScrollBar()->value(), 0);

    QTest::keyClick(spinner->spinButton(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return spinner->spinButtonBox()->isHidden(); }));
    EXPECT_EQ(page->verticalScrollBar()->value(), 0) << "the page scrolled away from the turning wheel";
    EXPECT_FALSE(below->hasFocus());

    // The roll fails, the spin ends: the wheel is still in view.
    ASSERT_TRUE(waitUntil([&] { return rollRequests() == 1 && clock.pendingSleeps() == 1; }));
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return !quests->state().isWheelSpinning && spinner->spinButton()->isVisible(); }));
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
}

TEST_F(QuestsWheelTest, ConfettiPausesEmissionWhileFramesAreSlowAndResumesWhenTheyRecover)
{
    QuestsConfetti confetti(nullptr, clock, nullptr);
    confetti.resize(800, 4000);
    confetti.setEmitter(QPointF(400, 100));
    confetti.setFrequency(1); // every frame that may emit does
    confetti.play();
    // Frames `ms` apart; returns on how many of them stars came out.
    const auto frames = [&](int ms, int count) {
        int emissions = 0;
        for (int i = 0; i < count; ++i) {
            const int before = confetti.particleCount();
            clock.advanceMs(ms);
            confetti.frame();
            emissions += confetti.particleCount() > before;
        }
        return emissions;
    };

    EXPECT_EQ(frames(2, 5), 5) << "fast frames emit";
    EXPECT_FALSE(confetti.isEmissionPaused());

    // Slow frames (10 a second): emission pauses once the last frames' rate is under 30; the
    // stars already out go on moving.
    for (int i = 0; i < QuestsConfetti::kRateFrames && !confetti.isEmissionPaused(); ++i)
        frames(100, 1);
    ASSERT_TRUE(confetti.isEmissionPaused());
    EXPECT_LT(*confetti.frameRate(), QuestsConfetti::kMinEmitFps);
    const QPointF before = confetti.particles().first().position;
    EXPECT_EQ(frames(100, 8), 0);
    ASSERT_GT(confetti.particleCount(), 0);
    EXPECT_NE(confetti.particles().first().position, before);

    // Fast again: emission resumes as soon as the rate is back over 30, within the burst's 3 s.
    for (int i = 0; i < QuestsConfetti::kRateFrames && confetti.isEmissionPaused(); ++i) {
        const int emitted = frames(2, 1);
        EXPECT_EQ(emitted, confetti.isEmissionPaused() ? 0 : 1);
    }
    EXPECT_FALSE(confetti.isEmissionPaused());
    EXPECT_EQ(frames(2, 3), 3);

    // The 3 s are over (on the frames' clock): no more stars, and the layer stops once they are gone.
    clock.advanceMs(3000);
    EXPECT_EQ(frames(16, 1), 0);
    EXPECT_TRUE(confetti.isPlaying());
    frames(16, 1000);
    EXPECT_EQ(confetti.particleCount(), 0);
    EXPECT_FALSE(confetti.isPlaying());
}

} // namespace
