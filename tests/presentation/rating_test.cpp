// The rating holder on real storages in a temp preference file, a set clock and a help-desk
// stand-in: when the prompt opens by itself and what a send sends; the prompt and the thanks on
// the real router, with their screenshots.

#include "core/utils/constant/api_constant.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/vpn_repository.h"
#include "foundation/core/clock.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include "async_test.h"
#include "each_theme_and_language.h"
#include "log_capture.h"
#include "popup_router_fixture.h"
#include "recording_chat.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs the rating cubit twice over, once bare and once behind its popup. RatingParts builds the
// cubit on a preference store in a temp folder, a clock that moves when told to, a recording chat
// and a link opener that just notes the address. RatingCubitTest inherits those parts, seeds the
// store, calls the cubit directly and counts rises of shouldShowPopup. RatingPopupTest owns the
// parts through a pointer and drives the cubit by clicks on a popup that the router fixture opens.
// In both, grades count from zero, so grade 2 is three stars and -1 is no grade.
constexpr qint64 kHourMs = 60LL * 60 * 1000;

// The rating holder on real storages in a temp preference file, the help-desk stand-in and a
// recorded link opener.
struct RatingParts {
    // Initialisers run from top to bottom, so the order of these fields matters: the store needs
    // folders.prefs(), and the repositories need logs.log and the store.
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))};
    TempFolders folders;
    LogCapture logs;
    // One store sits under the version, popup, first-run and connection storages. A test can
    // therefore write a key here directly and the cubit reads it through its repositories.
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(folders.prefs()).filePath("preferences.json"));
    std::shared_ptr<PopupRepository> popups = std::make_shared<PopupRepository>(logs.log, std::make_shared<PopupStorage>(store));
    std::shared_ptr<FirstRunRepository> firstRun = std::make_shared<FirstRunRepository>(std::make_shared<IsFirstRunStorage>(store));
    std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();
    QStringList openedLinks;
    std::shared_ptr<RatingCubit> cubit;

    RatingParts()
    {
        // These constants are global, so they are loaded before the cubit is built and reset in
        // the destructor. The five-star row further down reads googleMapsUrl() from them.
        ApiConstant::initSecrets(testBuildConfig());
        cubit = makeCubit<RatingCubit>(
            logs.log, clock,
            RatingCubit::Repositories{.appVersion = std::make_shared<AppVersionRepository>(logs.log, nullptr, std::make_shared<AppVersionStorage>(clock, store)),
                                      .popups = popups,
                                      .firstRun = firstRun,
                                      .vpn = std::make_shared<VpnRepository>(std::make_shared<VpnStorage>(clock, store)),
                                      .chat = chat},
            [this](QString url) -> QCoro::Task<> {
                // Records the address instead of opening it. The lambda captures this, so a
                // RatingParts object has to stay at one address while the cubit lives.
                openedLinks << url;
                co_return;
            });
    }
    ~RatingParts()
    {
        // The holder's reference to the cubit goes first, then pending writes are flushed while
        // the temp folder still exists, since folders is destroyed after this body has run.
        cubit.reset();
        runTask(store->flush());
        ApiConstant::resetForTests();
    }
};

// RatingParts is a base class here, so shows and guard are destroyed before the cubit and the
// listener does not outlive the counter it increments.
struct RatingCubitTest : ::testing::Test, RatingParts {
    int shows = 0;
    QObject guard;

    void SetUp() override
    {
        // The global clock points into this fixture, which is why TearDown clears it before the
        // clock is destroyed.
        Clock::set(&clock);
        // Counts the change from false to true, not the flag itself. An emit that leaves the flag
        // raised, or lowers it, adds nothing.
        listen(cubit.get(), &guard, [](const RatingState& p, const RatingState& n) { return !p.shouldShowPopup && n.shouldShowPopup; },
               [this](const RatingState&) { ++shows; });
    }
    void TearDown() override { Clock::set(nullptr); }

    // Counts elapsed milliseconds back from the set clock. 30 days is 720 hours or 2,592,000,000
    // ms, more than a 32-bit int holds, hence the 64-bit types.
    QDateTime hoursAgo(qint64 hours) const { return clock.now().addMSecs(-hours * kHourMs); }
};

TEST_F(RatingCubitTest, DecidesWhenThePromptIsDue)
{
    // The first fields seed the store and the last three are the expected outcome. An empty
    // optional means that the date is not written at all, which differs from an old date.
    struct Row {
        const char* name;
        std::optional<qint64> firstUseHoursAgo;
        int connects;
        bool newUserShown;
        bool afterUpdateShown;
        std::optional<qint64> updateHoursAgo;
        std::optional<qint64> lastPromptHoursAgo;
        bool shown;
        bool newUserAfter;
        bool afterUpdateAfter;
    };
    const std::optional<qint64> none;
    // The rows sit in pairs on both sides of a limit. A new user is prompted at 120 hours with 3
    // connects, but not at 119 hours or with 2. Later prompts need 5 connects and 14 days since
    // the last one: 4 connects or 13 days give none. An update counts from 24 hours on, even with
    // 0 connects and a prompt one day ago, unless its prompt was already shown.
    const Row rows[] = {
        {"first run stores the date only", none, 9, false, false, none, none, false, false, false},
        {"5 days and 3 connects", 5 * 24, 3, false, false, none, none, true, true, false},
        {"5 days less a minute", 5 * 24 - 1, 3, false, false, none, none, false, false, false},
        {"2 connects, no update date", 5 * 24, 2, false, false, none, none, false, false, false},
        {"4 connects, never prompted", 30 * 24, 4, true, false, none, none, false, true, false},
        {"5 connects, never prompted", 30 * 24, 5, true, false, none, none, true, true, false},
        {"last prompt 13 days ago", 30 * 24, 5, true, false, none, 13 * 24, false, true, false},
        {"last prompt 14 days ago", 30 * 24, 5, true, false, none, 14 * 24, true, true, false},
        {"update a day old, whatever the count", 30 * 24, 0, true, false, 24, 1 * 24, true, true, true},
        {"update 23 hours old", 30 * 24, 0, true, false, 23, none, false, true, false},
        {"after-update prompt already shown", 30 * 24, 0, true, true, 48, none, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Empties the store so that no date or mark from the previous row leaks into this one.
        for (const QString& key : store->keys())
            runTask(store->remove(key));
        if (r.firstUseHoursAgo)
            runTask(firstRun->setFirstUseDate(hoursAgo(*r.firstUseHoursAgo)));
        // Written by raw key, past the storage class, so the text must match the key which the
        // connection storage reads. The same holds for update_date below.
        runTask(store->setInt(QStringLiteral("vpn_connect_count"), r.connects));
        if (r.newUserShown)
            runTask(popups->markNewUserPopupShown());
        runTask(popups->setAfterAppUpdatePopupShown(r.afterUpdateShown));
        if (r.updateHoursAgo)
            runTask(store->setInt(QStringLiteral("update_date"), hoursAgo(*r.updateHoursAgo).toMSecsSinceEpoch()));
        if (r.lastPromptHoursAgo)
            runTask(popups->saveLastRatingPopupShownDate(hoursAgo(*r.lastPromptHoursAgo)));
        // Read after seeding, because a row without a prompt must leave this date exactly as it
        // was, be it empty or 13 days old.
        const std::optional<QDateTime> promptBefore = runTask(popups->getLastPopupDate());
        // Lowers the flag that a previous row may have raised. Otherwise the listener might see no
        // rise for this row.
        cubit->resetState();
        shows = 0;

        runTask(cubit->checkAndShowPopup());

        EXPECT_EQ(shows, r.shown ? 1 : 0);
        EXPECT_EQ(cubit->state().shouldShowPopup, r.shown);
        // A shown prompt stamps the current time, which starts the next 14-day wait.
        EXPECT_EQ(runTask(popups->getLastPopupDate()), r.shown ? std::optional(clock.now()) : promptBefore);
        EXPECT_EQ(runTask(popups->isNewUserPopupShown()), r.newUserAfter);
        EXPECT_EQ(runTask(popups->getAfterAppUpdatePopupShown()), r.afterUpdateAfter);
        // With no stored first use, the check itself writes the current time. That is why the
        // first row shows nothing in spite of its 9 connects.
        EXPECT_EQ(runTask(firstRun->getFirstUseDate()), r.firstUseHoursAgo ? hoursAgo(*r.firstUseHoursAgo) : clock.now());
    }
}

// The prompt must open also when the holder has emitted before (a grade picked and reset), and
// again for a later due decision while the flag of an unopened prompt is still set.
TEST_F(RatingCubitTest, ThePromptSignalFiresAfterEarlierEmits)
{
    // 30 days and 7 connects satisfy the new-user rule now, and also the 5-connect rule that
    // applies to the second call.
    runTask(firstRun->setFirstUseDate(hoursAgo(30 * 24)));
    runTask(store->setInt(QStringLiteral("vpn_connect_count"), 7));
    cubit->selectGrade(2);
    cubit->resetState();

    runTask(cubit->checkAndShowPopup());
    EXPECT_EQ(shows, 1);

    // The first call stamped the prompt date, so exactly 14 days later the next prompt is just
    // due.
    clock.advanceMs(14 * 24 * kHourMs);
    runTask(cubit->checkAndShowPopup());
    // The flag was never reset between the calls, so a count of 2 means that the cubit lowered it
    // and raised it again.
    EXPECT_EQ(shows, 2);
}

TEST_F(RatingCubitTest, SendsTheGradeAndTheTrimmedComment)
{
    struct Row {
        const char* name;
        int grade;
        bool addLogs;
        QStringList logsNotes;
        QStringList messages;
        QStringList links;
    };
    // The text sent carries the grade plus one: 2 becomes 3, and -1 becomes 0. With logs on, the
    // same text travels as the note of the log file and no separate message is sent. Grade 4 opens
    // the link and sends nothing to the chat, even with logs on.
    const Row rows[] = {
        {"three stars", 2, false, {}, {"Оценка: 3\nslow at night"}, {}},
        {"three stars with the log file", 2, true, {"Оценка: 3\nslow at night"}, {}, {}},
        {"no grade (the unsubscribe road)", -1, false, {}, {"Оценка: 0\nslow at night"}, {}},
        {"five stars open the review link only", 4, true, {}, {}, {ApiConstant::googleMapsUrl()}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        chat->logsNotes.clear();
        chat->messages.clear();
        openedLinks.clear();
        cubit->resetState();
        // The cubit is given a toggle here, not a value, so it is flipped only when it differs
        // from the row.
        if (cubit->state().isAddLogs != r.addLogs)
            cubit->toggleAddLogs();
        cubit->selectGrade(r.grade);
        // The spaces and the line break around the text show the trimming: what arrives is "slow
        // at night".
        cubit->comment().setText(QStringLiteral("  slow at night \n"));
        const RatingStatus before = cubit->state().status;

        runTask(cubit->sendFeedBack());

        EXPECT_EQ(chat->logsNotes, r.logsNotes);
        EXPECT_EQ(chat->messages, r.messages);
        EXPECT_EQ(openedLinks, r.links);
        // A row that opens a link is one where nothing was sent. Its status must stay what it was
        // and its comment must stay untrimmed in the field, while a real send empties the field.
        const bool sent = r.links.isEmpty();
        EXPECT_EQ(cubit->state().status, sent ? RatingStatus::feedbackSent : before);
        EXPECT_EQ(cubit->comment().text(), sent ? QString() : QStringLiteral("  slow at night \n"));
    }
}

TEST_F(RatingCubitTest, AFailedSendIsAnErrorAndKeepsTheComment)
{
    chat->failure = QStringLiteral("help desk unreachable");
    cubit->selectGrade(1);
    cubit->comment().setText(QStringLiteral("it drops"));

    runTask(cubit->sendFeedBack());

    EXPECT_EQ(cubit->state().status, RatingStatus::error);
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Exception: help desk unreachable"));
    EXPECT_EQ(cubit->comment().text(), QStringLiteral("it drops"));
    EXPECT_TRUE(logs.contains(QStringLiteral("rating_cubit sendFeedBack error: Exception: help desk unreachable")));
}

class RatingPopupTest : public PopupRouterTest {
protected:
    void SetUp() override
    {
        // The router fixture is set up before the parts. On the way down it is also torn down
        // first, so the popups let go of the cubit before the parts are released.
        PopupRouterTest::SetUp();
        parts = std::make_unique<RatingParts>();
    }
    void TearDown() override
    {
        PopupRouterTest::TearDown();
        parts.reset();
    }

    // Creating the popup resets the cubit, so a grade chosen before this call is lost. Pick grades
    // after it.
    RatingPopup* openRating(std::function<void()> beforeSend = {})
    {
        auto* popup = new RatingPopup(parts->cubit, popupHost, Clock::current(), std::move(beforeSend));
        open(popup);
        return popup;
    }
    void sendWith(RatingPopup* popup, int star, const QString& comment)
    {
        // The star comes first because the send button is hidden until there is a grade. The index
        // counts from zero, so star 2 is the third one.
        QTest::mouseClick(popup->star(star), Qt::LeftButton);
        parts->cubit->comment().setText(comment);
        QTest::mouseClick(popup->sendButton(), Qt::LeftButton);
    }

    std::unique_ptr<RatingParts> parts;
};

TEST_F(RatingPopupTest, AStarShowsTheCommentAndTheSendButton)
{
    // Leaves a grade behind on purpose, so that the reset below has something to clear.
    parts->cubit->selectGrade(3);
    RatingPopup* popup = openRating();
    ASSERT_TRUE(popup);
    EXPECT_EQ(parts->cubit->state().grade, -1); // reset at creation
    EXPECT_FALSE(popup->commentField()->isVisibleTo(popup));
    EXPECT_FALSE(popup->sendButton()->isVisibleTo(popup));

    QTest::mouseClick(popup->star(2), Qt::LeftButton);

    EXPECT_EQ(parts->cubit->state().grade, 2);
    EXPECT_TRUE(popup->commentField()->isVisibleTo(popup));
    EXPECT_TRUE(popup->addLogsToggle()->isVisibleTo(popup));
    EXPECT_TRUE(popup->sendButton()->isVisibleTo(popup));
}

TEST_F(RatingPopupTest, ASentRatingClosesIntoTheThanks)
{
    QStringList order;
    // Notes what the chat has received at the moment the callback runs. An empty tail, in a list
    // of one entry, shows that it ran once and ahead of the message.
    RatingPopup* popup = openRating([&] { order << QStringLiteral("before send: ") + parts->chat->messages.join(QString()); });
    sendWith(popup, 2, QStringLiteral(" works well "));

    // The send finishes asynchronously. The list must hold the thanks alone, so the rating popup
    // has closed and its pointer should not be used after this.
    ASSERT_TRUE(waitUntil([&] { return openPopups() == QStringList{QStringLiteral("feedback_success_popup")}; }));
    EXPECT_EQ(order, QStringList{QStringLiteral("before send: ")});
    EXPECT_EQ(parts->chat->messages, QStringList{QStringLiteral("Оценка: 3\nworks well")});
}

TEST_F(RatingPopupTest, AFailedSendStaysOpenWithTheErrorAndTheComment)
{
    parts->chat->failure = QStringLiteral("help desk unreachable");
    RatingPopup* popup = openRating();
    sendWith(popup, 0, QStringLiteral("drops every hour"));

    // The end of loading marks the end of the send. A failure has to give the button back, or the
    // user could not retry.
    ASSERT_TRUE(waitUntil([&] { return !popup->sendButton()->isLoading(); }));
    EXPECT_EQ(openPopups(), QStringList{QStringLiteral("rating_popup")});
    EXPECT_EQ(parts->cubit->comment().text(), QStringLiteral("drops every hour"));
    EXPECT_TRUE(popup->commentField()->errorText()->text().startsWith(QStringLiteral("Sending error!")));
}

// The prompt in each of its forms, one popup going through them: ungraded, graded with a
// comment, five stars (no logs switch) and a failed send with the error line under the field.
// The picture keeps one size through the forms and the languages, within its clamp (20 % to
// 35 % of the window's height) and centred: the tallest form fills the dialog's room, its middle
// part scrolls under a fade where it must, and nothing in it is squeezed or cut.
TEST_F(RatingPopupTest, ScreenshotsOfThePromptAndTheThanks)
{
    QMap<QString, int> imageHeights; // by form and look
    bool tallestFillsTheRoom = false;
    // A failing chat keeps the popup open after the send, which the last form needs.
    parts->chat->failure = QStringLiteral("help desk unreachable");
    inEachThemeAndLanguage([&](const Look& look) {
        const bool russian = QLatin1String(look.language) == QLatin1String("ru");
        RatingPopup* popup = openRating();
        // Measures the form on show and, when picture is true, saves it too. The ASSERT inside
        // leaves this lambda alone, not the whole test.
        const auto shoot = [&](const QString& form, bool picture) {
            settle();
            const QWidget* slot = widgetOf<ImagePopup>(popup)->imageSlot();
            imageHeights[form + QLatin1Char('_') + look.name()] = slot->height();
            // The picture stands in the clamp, and in the middle of the window the dialog is centred in.
            const int windowHeight = popup->window()->height();
            // The lower limit is 20 % of the window but at least 130 pixels. A window 800 high
            // allows 160 to 280, and one 600 high allows 130 to 210.
            EXPECT_GE(slot->height(), std::max(130, qRound(windowHeight * 0.20))) << form.toStdString();
            EXPECT_LE(slot->height(), qRound(windowHeight * 0.35)) << form.toStdString();
            const QWidget* image = slot->findChild<QWidget*>();
            ASSERT_NE(image, nullptr);
            const QWidget* window = popup->window();
            // Both centres are compared in window coordinates. One pixel of slack covers the
            // rounding of whole-number centres.
            EXPECT_LE(std::abs(image->mapTo(window, image->rect().center()).x() - window->rect().center().x()), 1) << form.toStdString();
            // The ungraded form hides the button, so its place is checked only where it shows. It
            // must lie wholly inside the popup.
            if (ButtonMain* send = popup->sendButton(); send->isVisibleTo(popup))
                EXPECT_TRUE(QRect(QPoint(), popup->size()).contains(QRect(send->mapTo(popup, QPoint()), send->size()))) << form.toStdString();
            if (picture)
                EXPECT_FALSE(saveScreenshot(*view, form + QLatin1Char('_') + look.name()).isEmpty());
        };
        expectOneFrame();
        shoot(QStringLiteral("rating"), true);
        parts->cubit->selectGrade(3);
        // In the picture's language.
        parts->cubit->comment().setText(russian ? QStringLiteral("Быстро и просто, спасибо!") : QStringLiteral("Fast and simple, thank you!"));
        shoot(QStringLiteral("rating_graded"), true);
        parts->cubit->selectGrade(RatingCubit::kFiveStars);
        shoot(QStringLiteral("rating_five"), false);
        // Clicking the second star also moves the grade away from five stars, which would open the
        // review link and never reach the failing chat.
        sendWith(popup, 1, russian ? QStringLiteral("Соединение обрывается каждый час") : QStringLiteral("It drops every hour"));
        ASSERT_TRUE(waitUntil([&] { return !popup->sendButton()->isLoading(); }));
        settle();
        // With the error line under it the field keeps its three lines.
        TextFieldApp* field = popup->commentField();
        EXPECT_GE(field->height(), field->sizeHint().height());
        EXPECT_GE(field->editor()->height(), field->editor()->minimumHeight());
        shoot(QStringLiteral("rating_failed"), true);
        // One look whose failed form fills the room is enough, because shorter texts in another
        // language may leave space.
        tallestFillsTheRoom = tallestFillsTheRoom || popup->height() == popupRoomHeight(popup);
        // Closes the popup so that the next look opens a fresh, ungraded one.
        popAndSettle();
    }, view.get());
    const QList<int> heights = imageHeights.values();
    // Collapsing the heights of all forms and looks into a set leaves one entry only if they are
    // all equal.
    EXPECT_EQ(QSet<int>(heights.begin(), heights.end()).size(), 1) << "the picture changes its size: " << ::testing::PrintToString(imageHeights.toStdMap());
    EXPECT_GT(heights.value(0), 0);
    EXPECT_TRUE(tallestFillsTheRoom) << "the picture is smaller than the tallest form leaves it";
    shootPopup(QStringLiteral("feedback_success"), [] { return new FeedbackSuccessPopup; });
}

} // namespace
