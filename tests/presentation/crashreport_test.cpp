// The crash-report holder on a help-desk stand-in whose sends fail on cue, the result popups on
// the real router, and their screenshots.

#include "core/config/focus/focusable.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"

#include "live_language_switch.h"
#include "popup_router_fixture.h"
#include "recording_chat.h"
#include "test_build_config.h"

namespace {

// The cubit is built on the log and the chat, so both are declared before it. The chat records
// what it is sent: descriptions with logs in logsNotes, plain ones in messages. The last argument
// supplies the user's handle asynchronously.
struct CrashreportTest : ::testing::Test {
    LogCapture logs;
    std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();
    std::shared_ptr<CrashreportCubit> cubit = makeCubit<CrashreportCubit>(logs.log, chat, []() -> QCoro::Task<QString> {
        co_return QStringLiteral("@zanto_user");
    });
};

TEST_F(CrashreportTest, TheTrimmedDescriptionNeedsFortyCharacters)
{
    const QString forty(40, QLatin1Char('x'));
    struct Row {
        QString text;
        bool refused;
    };
    // The first text is 46 characters long but only 39 after trimming, so it is refused. The
    // second keeps exactly 40 and is accepted.
    for (const Row& r : {Row{"  \n" + QString(39, QLatin1Char('x')) + "   \n", true}, Row{" \n" + forty + "  ", false},
                         Row{QString(), true}}) {
        SCOPED_TRACE(r.text.toStdString());
        // The rows share one chat and one cubit, so what the row before sent and reported is
        // cleared first.
        chat->logsNotes.clear();
        cubit->clearError();
        cubit->description().setText(r.text);
        runTask(cubit->sendCrashReport());
        EXPECT_EQ(cubit->state().isMessageError, r.refused);
        EXPECT_EQ(chat->logsNotes, r.refused ? QStringList{} : QStringList{forty});
        // The last row expects the initial status although the row before ended as sent, so an old
        // success must not linger.
        EXPECT_EQ(cubit->state().status, r.refused ? CrashreportStatus::initial : CrashreportStatus::feedbackSent);
        // A refused text stays as typed, outer spaces included, while a sent one is removed from
        // the field.
        EXPECT_EQ(cubit->description().text(), r.refused ? r.text : QString());
    }
}

TEST_F(CrashreportTest, WithAddLogsOffTheDescriptionGoesAlone)
{
    // Adding logs is on by default, so one toggle turns it off.
    cubit->toggleAddLogs();
    EXPECT_FALSE(cubit->state().isAddLogs);
    cubit->description().setText(QString(45, QLatin1Char('y')));
    runTask(cubit->sendCrashReport());
    EXPECT_TRUE(chat->logsNotes.isEmpty());
    EXPECT_EQ(chat->messages, QStringList{QString(45, QLatin1Char('y'))});
    EXPECT_EQ(cubit->state().status, CrashreportStatus::feedbackSent);
}

TEST_F(CrashreportTest, TwoFailuresWithTheSameTextBothReachTheForm)
{
    chat->failure = QStringLiteral("Unexpected error");
    int errors = 0;
    // Counts only the step from another status into error. A second failure is noticed only if the
    // status has left error in between, otherwise the form would stay silent on it.
    listen(cubit.get(), cubit.get(), [](const CrashreportState& a, const CrashreportState& b) {
        return a.status != CrashreportStatus::error && b.status == CrashreportStatus::error;
    }, [&](const CrashreportState&) { ++errors; });
    const QString text(50, QLatin1Char('z'));
    cubit->description().setText(text);
    for (int i = 0; i < 2; ++i) {
        // Part of each try, as when the user sends again. The second pass then repeats the same
        // text and the same failure.
        cubit->clearError();
        runTask(cubit->sendCrashReport());
        EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Exception: Unexpected error"));
    }
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(cubit->description().text(), text) << "the description stays for another try";
    EXPECT_TRUE(logs.contains(QStringLiteral("crashreport_cubit sendFeedbackToChatwoot error: Exception: Unexpected error")));
}

TEST_F(CrashreportTest, InitFillsTheHandleAndClearEmptiesBothTexts)
{
    cubit->description().setText(QStringLiteral("old"));
    // Loading the handle also drops a description left from an earlier visit.
    runTask(cubit->init());
    EXPECT_EQ(cubit->handle().text(), QStringLiteral("@zanto_user"));
    EXPECT_TRUE(cubit->description().text().isEmpty());
    // Too short on purpose: the refusal raises the message error, so that clear has one to reset.
    cubit->description().setText(QStringLiteral("short"));
    runTask(cubit->sendCrashReport());
    ASSERT_TRUE(cubit->state().isMessageError);
    cubit->clear();
    EXPECT_TRUE(cubit->handle().text().isEmpty());
    EXPECT_TRUE(cubit->description().text().isEmpty());
    EXPECT_FALSE(cubit->state().isMessageError);
}

class CrashreportPopupsTest : public PopupRouterTest {
protected:
    void SetUp() override
    {
        PopupRouterTest::SetUp();
        // The popup's link comes from ApiConstant, which needs its values before it is read. They
        // are global, so TearDown resets them.
        ApiConstant::initSecrets(testBuildConfig());
        // The holders and the popups built below share this one cubit, so a pane change made
        // through either is seen in its state.
        holders.replace<AdaptiveScreenCubit>(panes);
    }
    void TearDown() override
    {
        ApiConstant::resetForTests();
        PopupRouterTest::TearDown();
    }
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>();
    std::shared_ptr<LinkService> links = std::make_shared<LinkService>(launcher, capture.log);
};

TEST_F(CrashreportPopupsTest, FollowOpensTheSupportBotAndClosesTheDialogAndThePane)
{
    // The pane starts on the success popup, so the final check proves that it was changed and not
    // merely at its default.
    panes->setSettingsWidget(PaneDescriptor{PaneKind::crashreportSendSuccessPopup, {}});
    auto* popup = new CrashreportSendSuccessPopup(*panes, links);
    open(popup);
    popup->followButton()->click();
    settle();
    EXPECT_TRUE(openPopups().isEmpty());
    // The dialog has closed by now, but the launch may finish later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return !launcher->launched.isEmpty(); }));
    EXPECT_EQ(launcher->launched.first(), QUrl(ApiConstant::telegram()));
    EXPECT_EQ(panes->state().settingsScreenWidget->kind, PaneKind::desktopAdditionalWidget);
}

TEST_F(CrashreportPopupsTest, TheErrorPopupOffersRetryOnlyWithAnActionAndItsCloseResetsThePane)
{
    int retries = 0;
    auto* withRetry = new CrashreportSendErrorPopup(*panes, [&] { ++retries; });
    open(withRetry);
    ASSERT_TRUE(withRetry->retryButton());
    withRetry->retryButton()->click();
    EXPECT_EQ(retries, 1);
    // Read after the click: retry runs the action and leaves the dialog open, so the test has to
    // close it itself.
    EXPECT_EQ(withRetry->retryButton()->focusable()->focusNodeId(), QStringLiteral("feedback_send_error_retry"));
    popAndSettle();

    // Shown in the pane (no dialog): the close control only resets the pane.
    panes->setSettingsWidget(PaneDescriptor{PaneKind::crashreportSendErrorPopup, {}});
    // Held here because no router shows it. Without an action the retry button is null and not
    // just hidden.
    auto pane = std::make_unique<CrashreportSendErrorPopup>(*panes);
    EXPECT_FALSE(pane->retryButton());
    pane->closeButton()->click();
    EXPECT_EQ(panes->state().settingsScreenWidget->kind, PaneKind::desktopAdditionalWidget);
    // There was no dialog to pop, so closing must not touch the router's stack.
    EXPECT_FALSE(router->canPop());
}

// The error pane with its retry, shown while the language switches, says what a fresh one says.
TEST_F(CrashreportPopupsTest, TheErrorPaneWithItsRetryFollowsALiveLanguageSwitch)
{
    std::unique_ptr<QWidget> pane;
    // Each call makes a new page and replaces the one held before. The pointer it returns is valid
    // until the next call or the end of the test.
    expectALiveSwitchShowsWhatAFreshPageShows([&] {
        pane = std::make_unique<CrashreportSendErrorPopup>(*panes, [] {});
        // Lets the pane go through showing and layout without a visible window.
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(376, 522);
        pane->show();
        return pane.get();
    });
}

TEST_F(CrashreportPopupsTest, ScreenshotsOfTheResultPopups)
{
    // Passes a function that makes the popup and not a finished one, so creation happens under the
    // look being pictured. The error popup gets an empty action so that its retry button is in the
    // picture.
    shootPopup(QStringLiteral("crashreport_sent"), [this] { return new CrashreportSendSuccessPopup(*panes, links); });
    shootPopup(QStringLiteral("crashreport_failed"), [this] { return new CrashreportSendErrorPopup(*panes, [] {}); });
}

} // namespace
