// Pictures of the quests screen, the wheel mid-spin, every quests popup and the award page in both
// themes and languages, for a person to look at (build/screenshots/quests_*.png).

#include "each_theme_and_language.h"
#include "quests_fixture.h"

#include "core/config/focus/focusable.h"
#include "foundation/core/clock.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/screens/quests/about_zanto_award_info_screen.h"
#include "presentation/screens/quests/quests_screen.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/screens/quests/quests_win_popup.h"
#include "presentation/common_widgets/layout/animated_visibility.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

// Walks the quests UI through its states once per theme and language, saving a picture at each
// stop. Each section starts from a cleared window, sets the state it needs and shows a page or
// popup; the cubits, the fake backend and the test clock outlive the sections. What one section
// loads or leaves behind is therefore what the next one sees, so their order matters. Animations
// and waits are moved by hand, which keeps moving states still for the picture.
struct QuestsScreenshotsTest : QuestsFixture {
    void shoot(const QString& name, const Look& look)
    {
        // A wrong size is reported but doesn't stop the run, so the picture is still there to look
        // at.
        EXPECT_EQ(view->size(), QSize(800, 652)) << "the window's size";
        PurchaseScreensFixture::shoot("quests", name, look);
    }
    // A page longer than the window, as the user scrolls it: one picture per window height,
    // "<name>_1" at the top to "<name>_<n>" at the end.
    void shootScrolled(QWidget* page, const QString& name, const Look& look)
    {
        settle();
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << "longer than the window";
        int part = 1;
        for (int at = 0;; at += bar->pageStep()) {
            // The last step is clamped to the end, so the final picture may overlap the one
            // before: with a maximum of 1000 and a page step of 600 the stops are 0, 600 and 1000.
            bar->setValue(std::min(at, bar->maximum()));
            shoot(QStringLiteral("%1_%2").arg(name).arg(part++), look);
            if (bar->value() == bar->maximum())
                break;
        }
        bar->setValue(0);
    }
    void fresh()
    {
        resetRouter();
        view->resize(800, 652);
        fillView();
    }
    // As the window builds it: the review challenge's button opens the rating prompt.
    QuestsScreen* questsScreen()
    {
        return new QuestsScreen({.holders = wheelHolders(), .links = links, .ratingPopup = [this](std::function<void()> beforeSend) -> QWidget* {
                                     return new RatingPopup(readHolder<RatingCubit>(), popupHost, Clock::current(), std::move(beforeSend));
                                 }});
    }
    QuestsWinPopup::Params prize(QuestsItemType kind)
    {
        // Relies on the order of questItems(): the discount first, the extension second, and the
        // entry for any other kind third.
        const QuestsItemModel item = QuestsItemModel::fromJson(questItems().at(kind == QuestsItemType::discount ? 0 : kind == QuestsItemType::extension ? 1 : 2).toObject());
        const QString language = CurrentLanguage::languageCode();
        return {.kind = kind,
                .title = item.getLocalizedType(language).toUpper(),
                .value = item.getLocalizedValue(language),
                .picture = item.picture(),
                .shadowPicture = item.shadowPicture(),
                .closeAction = [] {},
                .popups = popupHost,
                .share = sharing,
                .clock = &clock};
    }
};

TEST_F(QuestsScreenshotsTest, ScreenshotsOfTheQuestsScreenWheelPopupsAndAwardPage)
{
    answerItems();
    // Kept in a variable because the last section replaces this answer with a failure and has to
    // put it back.
    const FakeAnswer rolled = FakeAnswer::json(rollAnswer("success", questItems().at(0).toObject()));
    backend.on("GET", "/quests/*/roll", rolled);
    inEachThemeAndLanguage([&](const Look& look) {
        fresh();
        loadQuestsInfo({.roll = true, .days = 3});
        subscription->markQuestChallengeIsCompleted(QuestChallenge::likes);
        auto* whole = questsScreen();
        showPage(whole);
        const ButtonMain* review = nullptr;
        // focusable() can be null, so it is tested before its id is read.
        for (const ButtonMain* button : whole->findChildren<ButtonMain*>())
            if (button->focusable() && button->focusable()->focusNodeId() == QLatin1String("quests_review"))
                review = button;
        ASSERT_TRUE(review) << "the review challenge has its button";
        // Asks only whether the button is hidden within the view; one that is still scrolled out
        // of sight passes too.
        EXPECT_TRUE(review->isVisibleTo(view.get()));
        shootScrolled(whole, "screen", look);

        fresh();
        auto* screen = questsScreen();
        showPage(screen);
        QuestsSpinner* wheelSpinner = screen->wheel()->spinner();
        wheelSpinner->spin();
        QVariantAnimation* fade = wheelSpinner->spinButtonBox()->animation();
        // Paused so that real time can't move the fade between here and the picture.
        fade->pause();
        fade->setCurrentTime(150); // half-way out
        wheelSpinner->spinTick(150);
        // The sections around follow the box's new height.
        const auto laidOut = [&] { return wheelSpinner->height() == wheelSpinner->sizeHint().height(); };
        ASSERT_TRUE(waitUntil(laidOut));
        shoot("wheel_button_mid_fade", look);
        // The fade runs backward while the button leaves, so time 0 is its end, with the box
        // hidden and its height gone.
        fade->setCurrentTime(0);
        ASSERT_TRUE(waitUntil(laidOut));
        // Half-way through a four-second spin, on the flat part of the speed profile.
        wheelSpinner->spinTick(2000);
        shoot("wheel_mid_spin", look);
        // Passes the roll's shortest time, without which the prize would not arrive.
        clock.advanceMs(3000);
        ASSERT_TRUE(waitUntil([&] { return quests->state().dailyPrize.has_value(); }));
        // A held prize or a running spin would keep the spin button hidden in later sections and
        // looks, which share this cubit.
        quests->clearDailyPrize();
        quests->setIsSpinning(false);

        fresh();
        // With no roll available the wheel shows its countdown. Against a server time of
        // 1'799'000'000, a roll five hours earlier leaves 24 - 5 = 19 hours.
        loadQuestsInfo({.roll = false, .rollTime = 1'799'000'000 - 5 * 3600, .days = 7});
        showPage(questsScreen());
        shoot("screen_countdown_series_full", look);

        for (QuestsItemType kind : {QuestsItemType::discount, QuestsItemType::extension, QuestsItemType::nothing}) {
            fresh();
            runDetached(QuestsWinPopup::open(prize(kind)));
            // The picture is named by what follows the first dot of the kind's text.
            shoot(QStringLiteral("win_popup_%1").arg(questsItemTypeText(kind).section('.', 1)), look);
        }
        // The series' reward over the quests screen, whose series is full.
        fresh();
        auto* seriesScreen = questsScreen();
        showPage(seriesScreen);
        // Uses the seven days loaded for the countdown picture; loading other quests info in
        // between would change the series.
        seriesScreen->series()->claimReward();
        shoot("series_reward_popup", look);

        for (bool shared : {false, true}) {
            fresh();
            auto* check = new ShareVerificationPopup(shared, [] {}, sharing, clock);
            openPopup(check, {.isDismissible = false, .isFullScreen = true});
            shoot("verification_processing", look);
            // The popup runs on the test clock, so it stays in its processing state until this
            // step.
            clock.advanceMs(5000);
            shoot(shared ? "verification_success" : "verification_error", look);
        }

        fresh();
        auto* page = new AboutZantoAwardInfoScreen(quests, popupHost);
        showPage(page);
        shootScrolled(page, "award_page", look);
        auto* links = new SendBlogLinksPopup(quests);
        openPopup(links);
        // Sent before any text is entered, for the error picture; the same popup then gets a link
        // and is sent again.
        runTask(links->send());
        shoot("send_links_popup_error", look);
        links->controller()->setText("https://blog.example/post/1");
        runTask(links->send());
        shoot("send_links_popup_sent", look);

        // A failed roll over the quests screen.
        fresh();
        // The info loaded earlier has no roll available, and the wheel would then have no spinner.
        loadQuestsInfo({.roll = true, .days = 3});
        backend.on("GET", "/quests/*/roll", FakeAnswer::json("{}", 503));
        auto* rollScreen = questsScreen();
        showPage(rollScreen);
        QuestsSpinner* spinner = rollScreen->wheel()->spinner();
        ASSERT_TRUE(spinner);
        spinner->spin();
        // The roll's wait must already be pending when the clock moves, or the advance would not
        // end it.
        waitUntil([&] { return clock.pendingSleeps() == 1; }, 5000);
        runQueuedWork();
        clock.advanceMs(3000);
        waitUntil([&] { return topPopup() != nullptr; }, 5000);
        shoot("roll_error_popup", look);
        // The next theme and language spins the wheel again and waits for a prize, which the 503
        // would never bring.
        backend.on("GET", "/quests/*/roll", rolled);
    });
}

} // namespace
