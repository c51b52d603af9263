// The prize wheel: its numbers, its spin frames, the step after a prize, the countdown to the next
// roll and the ends of a spin, on real holders against the fake backend and a test clock.

#include "quests_fixture.h"

#include "presentation/common_widgets/button_main.h"
#include "presentation/common_widgets/countdown_timer_row.h"
#include "presentation/screens/quests/quests_win_popup.h"
#include "presentation/screens/quests/wheel_geometry.h"

namespace {

using namespace std::chrono_literals;

struct QuestsWheelTest : QuestsFixture {};

TEST(QuestsWheelGeometry, StartAndStopOffsets)
{
    EXPECT_EQ(wheel::startOffset(800), 808);
    EXPECT_EQ(wheel::startOffset(752), 808 - 132); // a strip narrower than the window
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

TEST(QuestsWheelGeometry, SpeedProfile)
{
    EXPECT_EQ(wheel::spinSpeed(0), 0);
    EXPECT_NEAR(wheel::spinSpeed(1.0 / 3), 2000, 1e-6);
    EXPECT_EQ(wheel::spinSpeed(0.5), 2000);
    EXPECT_NEAR(wheel::spinSpeed(1), 1000, 1e-6);
    EXPECT_LT(wheel::spinSpeed(1.0 / 6), 1000); // ease-in: slow at first
    EXPECT_NEAR(wheel::spinSpeed(5.0 / 6), 1250, 1e-6); // decelerate: three quarters of the drop by half-way
}

TEST_F(QuestsWheelTest, SixteenMillisecondFramesMoveTheStripThroughTheProfile)
{
    answerItems();
    auto* spinner = new QuestsSpinner(wheelHolders());
    showPage(spinner);
    EXPECT_EQ(spinner->strip()->width(), 800);
    spinner->spin(); // no event runs below, so only these frames move the strip
    const qreal start = spinner->offset();
    EXPECT_EQ(start, 808);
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
    EXPECT_FALSE(late.spinner()->spinButton()->isHidden());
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
    EXPECT_TRUE(spinner->spinButton()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return backend.requests().size() >= 1 && clock.pendingSleeps() == 1; }));
    clock.advanceMs(3000);
    ASSERT_TRUE(waitUntil([&] { return !quests->state().isWheelSpinning; }));
    settle();

    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_FALSE(spinner->spinButton()->isHidden()) << "the roll is still available";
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

} // namespace
