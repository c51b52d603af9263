// The crash-report form of the settings pane on the real crash-report holder, with the help desk
// as a fake whose sends the test can hold: what a send leads to, each failed send its error pane,
// the item's clear before the form, Enter in the message, one report per press while a send runs,
// a form gone during the send; and pictures of the form, the developer column and its popups.

#include "each_theme_and_language.h"
#include "settings_speedtest_test.h"
#include "view_helpers.h"

#include "data/datasource/local/prefs/api_domain_storage.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"
#include "foundation/core/owner_only.h"
#include "presentation/bloc/chat/chat_source.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/settings/settings_screen.h"
#include "core/config/focus/focus_service.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/window_holders.h"
#include "presentation/screens/settings/widgets/crashreport_popup.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "core/utils/platform/open_popup.h"

#include "core/config/theme/theme_app.h"

#include "screenshot.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Checks how sending a crash report moves the settings pane, from the typed description through
// the form and its holder to a chat double. That double records each text, can park the send until
// a test closes a channel, and can then throw. The tests either build the form themselves around
// the fixture's holder or let the real settings screen show it. Forms and screen share that one
// holder, so the text and status one form leaves behind are what the next one starts with. Tests
// therefore set the pane, let queued work run and only then write the description.
struct HeldChat : ChatSource {
    QStringList sent;
    // While this is set each send throws it, so repeated sends fail with the same text until a
    // test resets it.
    std::optional<QString> failure;
    bool hold = false;
    // Null until a send parks, so a test can take a non-null value as proof that the send has
    // reached its wait. Closing the channel lets it go on.
    std::shared_ptr<EventChannel<int>> held;
    BroadcastStream<ChatMessageModel> stream;

    QCoro::Task<> loadContact() override { co_return; }
    QCoro::Task<std::optional<ChatResponseModel>> loadMessages() override { co_return std::nullopt; }
    QCoro::Task<> connectSocket() override { co_return; }
    BroadcastStream<ChatMessageModel>& messagesStream() override { return stream; }
    // The attachment is dropped and a missing text is recorded as an empty string, so both ways of
    // sending leave the same kind of entry in the list.
    QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel>) override { co_await send(text.value_or(QString())); }
    QCoro::Task<> sendLogs(std::optional<QString> note) override { co_await send(note.value_or(QString())); }
    QCoro::Task<> closeSocket() override { co_return; }
    QCoro::Task<> disposeChat() override { co_return; }
    QCoro::Task<int> getOperatorMessagesCount() override { co_return 0; }
    QCoro::Task<> saveOperatorMessagesCount(int) override { co_return; }
    QUrl helpDeskOrigin() const override { return QUrl(QStringLiteral("https://desk.example")); }

    // The text is recorded before the wait and the throw, so the list counts sends that were
    // started, including held and failed ones.
    QCoro::Task<> send(QString text)
    {
        sent << text;
        if (hold) {
            held = std::make_shared<EventChannel<int>>();
            // The coroutine keeps its own reference, so the channel it waits on lives on even if a
            // later send puts a new one in the member.
            const auto wait = held;
            co_await EventChannel<int>::next(wait);
        }
        // Read after the wait, so a test may still decide the outcome while the send is parked.
        if (failure)
            throw Exception(*failure);
    }
};

class CrashreportFormTest : public SettingsFixture {
protected:
    // The same holder goes into the member and into the window's holders, so a test that writes
    // the description through the member changes what a form on the real screen shows.
    void addWindowHolders() override
    {
        crashreport = makeCubit<CrashreportCubit>(log.log, chat, []() -> QCoro::Task<QString> { co_return QStringLiteral("@me"); });
        holders.replace<CrashreportCubit>(crashreport);
    }
    // The fixture's own reference goes first, so that it does not keep the holder alive while the
    // base class takes the window apart.
    void TearDown() override
    {
        crashreport.reset();
        SettingsFixture::TearDown();
    }
    std::shared_ptr<HeldChat> chat = std::make_shared<HeldChat>();
    std::shared_ptr<CrashreportCubit> crashreport;
};

TEST_F(CrashreportFormTest, ASendLeadsToItsPaneAndAShortMessageKeepsTheForm)
{
    // Each row gives the text, the chat's outcome, the pane expected afterwards and whether the
    // chat is reached at all.
    struct Row {
        const char* name;
        QString text;
        std::optional<QString> failure;
        QString pane;
        bool sent;
    };
    const QString forty(40, QLatin1Char('x'));
    // The limit counts the trimmed text. The first row is 2 + 39 + 2 = 43 characters long but
    // trims to 39 and is refused; the second is 42 long, trims to 40 and is sent.
    for (const Row& r : {Row{"39 and blanks", "  " + QString(39, QLatin1Char('x')) + "  ", std::nullopt, SettingsPaneKind::crashreportPopup, false},
                         Row{"40 after trimming", " " + forty + " ", std::nullopt, PaneKind::crashreportSendSuccessPopup, true},
                         Row{"a failed send", forty, QStringLiteral("offline"), PaneKind::crashreportSendErrorPopup, true}}) {
        SCOPED_TRACE(r.name);
        // The chat and the holder outlive the row, so the record must be emptied or the previous
        // row's send would count for this one.
        chat->sent.clear();
        chat->failure = r.failure;
        // The pane starts on the form, so a refused message shows as a pane that has not moved.
        setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
        CrashreportPopup form(*crashreport, *panes, Clock::current());
        form.show();
        runQueuedWork(); // the holder's init
        crashreport->description().setText(r.text);
        // Read before the send, because only a status left by an earlier result gives the send
        // something to clear.
        const bool wasInitial = crashreport->state().status == CrashreportStatus::initial;
        QList<CrashreportStatus> statuses;
        listen(crashreport.get(), &form, [&](const CrashreportState& s) { statuses << s.status; });
        form.send();
        ASSERT_TRUE(waitUntil([&] { return !form.isSending(); }));
        EXPECT_EQ(pane(), r.pane);
        EXPECT_EQ(!chat->sent.isEmpty(), r.sent);
        // The message error stands for a refused length alone: in the failed-send row the text
        // reached the chat, so the flag stays false although an error pane opens.
        EXPECT_EQ(crashreport->state().isMessageError, !r.sent);
        if (r.failure) {
            EXPECT_FALSE(panes->state().settingsScreenWidget->args.value(kRetrySpeedtest).toBool()) << "no retry";
            EXPECT_EQ(crashreport->description().text(), forty) << "the typed message is kept";
        }
        if (!wasInitial) // after the earlier row's result: the first change is the cleared status
            EXPECT_EQ(statuses.value(0), CrashreportStatus::initial);
    }
}

TEST_F(CrashreportFormTest, TheItemClearsTheHolderBeforeTheFormOpens)
{
    crashreport->description().setText(QStringLiteral("left from before"));
    std::optional<QString> textAtOpen;
    // The text is captured at the moment the pane changes. Reading it after the tap would also
    // pass if the form opened first and was emptied a step later.
    listen(panes.get(), view.get(), [&](const AdaptiveScreenState& s) {
        if (s.settingsScreenWidget && s.settingsScreenWidget->kind == SettingsPaneKind::crashreportPopup)
            textAtOpen = crashreport->description().text();
    });
    // The item is made without a parent, so the test owns it.
    std::unique_ptr<QWidget> item(makeCrashreportButton(*panes, crashreport.get()));
    // The steps run directly, with no mouse event. The cast relies on the factory returning a
    // ButtonRedirect.
    static_cast<ButtonRedirect*>(item.get())->runTapSteps();
    ASSERT_TRUE(textAtOpen.has_value());
    EXPECT_EQ(*textAtOpen, QString());
}

TEST_F(CrashreportFormTest, AfterAFailedSendTheItemOpensTheFormWithTheMessageStillInIt)
{
    // 48 characters, clear of the 40 the form asks for, so the chat's failure is the only thing
    // that can stop this send.
    const QString message(48, QLatin1Char('m'));
    chat->failure = QStringLiteral("offline");
    {
        setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
        CrashreportPopup form(*crashreport, *panes, Clock::current());
        form.show();
        runQueuedWork();
        crashreport->description().setText(message);
        form.send();
        ASSERT_TRUE(waitUntil([&] { return !form.isSending(); }));
        ASSERT_EQ(pane(), PaneKind::crashreportSendErrorPopup);
    }
    // The same tap empties a leftover draft in the test before. Here the last send failed, so the
    // text has to survive both the tap and the init of the new form, while the status goes back to
    // initial.
    std::unique_ptr<QWidget> item(makeCrashreportButton(*panes, crashreport.get()));
    static_cast<ButtonRedirect*>(item.get())->runTapSteps();
    CrashreportPopup reopened(*crashreport, *panes, Clock::current());
    reopened.show();
    runQueuedWork(); // the holder's init
    EXPECT_EQ(crashreport->description().text(), message);
    EXPECT_EQ(crashreport->state().status, CrashreportStatus::initial);

    // Once sent, the message is gone and the next opening starts empty.
    chat->failure.reset();
    // The reopened form sends the kept text as it is, which also shows that the earlier failure
    // does not block a retry.
    reopened.send();
    ASSERT_TRUE(waitUntil([&] { return !reopened.isSending(); }));
    static_cast<ButtonRedirect*>(item.get())->runTapSteps();
    EXPECT_EQ(crashreport->description().text(), QString());
}

TEST_F(CrashreportFormTest, TwoFailedSendsWithTheSameErrorBothOpenTheErrorPane)
{
    chat->failure = QStringLiteral("offline");
    int errorPanes = 0;
    const auto isError = [](const AdaptiveScreenState& s) {
        return s.settingsScreenWidget && s.settingsScreenWidget->kind == PaneKind::crashreportSendErrorPopup;
    };
    // Only a change from another pane into the error pane is counted, so further state changes
    // while it is already open do not raise the number.
    listen(panes.get(), view.get(), [&](const AdaptiveScreenState& prev, const AdaptiveScreenState& next) { return !isError(prev) && isError(next); },
           [&](const AdaptiveScreenState&) { ++errorPanes; });
    std::unique_ptr<QWidget> item(makeCrashreportButton(*panes, crashreport.get()));
    for (int attempt : {1, 2}) {
        SCOPED_TRACE(attempt);
        // Going back to the form leaves the error pane, without which the second failure could not
        // count as a new entry: the counter reads 1 after the first attempt and 2 after the
        // second.
        static_cast<ButtonRedirect*>(item.get())->runTapSteps(); // the form, from the settings item
        ASSERT_EQ(pane(), SettingsPaneKind::crashreportPopup);
        CrashreportPopup form(*crashreport, *panes, Clock::current());
        form.show();
        runQueuedWork(); // the holder's init
        crashreport->description().setText(QString(48, QLatin1Char('m')));
        form.send();
        ASSERT_TRUE(waitUntil([&] { return !form.isSending(); }));
        EXPECT_EQ(pane(), PaneKind::crashreportSendErrorPopup);
        EXPECT_EQ(errorPanes, attempt);
    }
    // Both attempts reached the chat, so the second error pane comes from a second send and is not
    // the first one shown again.
    EXPECT_EQ(chat->sent.size(), 2);
}

TEST_F(CrashreportFormTest, OnePressSendsOneReportAndAFormGoneDuringTheSendChangesNoPane)
{
    chat->hold = true;
    setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
    // On the heap because the test deletes the form in the middle of its send.
    auto* form = new CrashreportPopup(*crashreport, *panes, Clock::current());
    form->show();
    runQueuedWork();
    crashreport->description().setText(QString(45, QLatin1Char('y')));
    form->send();
    // Only once the send is parked is it certain that the next calls meet a running send.
    ASSERT_TRUE(waitUntil([&] { return chat->held != nullptr; }));
    EXPECT_TRUE(form->sendButton()->isLoading());
    // Both ways in are tried, the method itself and the button, since each has to be ignored while
    // the first send runs.
    form->send();
    form->sendButton()->click();
    runQueuedWork();
    EXPECT_EQ(chat->sent.size(), 1) << "the send runs once";

    // The pane is reset before the form is deleted, so the default pane is in place when the send
    // ends and a late change would be seen.
    resetSettingsPane(*panes);
    delete form;
    chat->held->close();
    // The form is gone, so the end of the send is read from the holder, which finishes its work
    // without it.
    ASSERT_TRUE(waitUntil([&] { return crashreport->state().status == CrashreportStatus::feedbackSent; }));
    runQueuedWork();
    EXPECT_EQ(pane(), PaneKind::desktopAdditionalWidget);
}

TEST_F(CrashreportFormTest, EnterInTheMessageSendsOnceAndShiftEnterStartsANewLine)
{
    setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
    CrashreportPopup form(*crashreport, *panes, Clock::current());
    form.show();
    runQueuedWork(); // the holder's init
    // Keys go to the inner editor, the widget that takes the typing, so they pass through the
    // field's own key handling.
    QWidget* editor = form.field()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("The window closes whenever I connect"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("to a server in Frankfurt."));
    runQueuedWork();
    EXPECT_TRUE(chat->sent.isEmpty()) << "Shift+Enter sends nothing";
    // 36 characters, the line break and 25 more make 62, enough for the plain Enter below to be
    // accepted.
    const QString typed = QStringLiteral("The window closes whenever I connect\nto a server in Frankfurt.");
    EXPECT_EQ(crashreport->description().text(), typed);

    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pane() == PaneKind::crashreportSendSuccessPopup; }));
    runQueuedWork();
    // Comparing the whole list checks the number of sends and the exact text at once: a second
    // send or a trailing line break would both fail it.
    EXPECT_EQ(chat->sent, QStringList{typed}) << "one send, with no line added by the Enter";
}

// Puts the real settings screen in the fixture's window, with its panes registered and a domain
// holder added, so forms and popups are found in the window instead of being built by the test.
class CrashreportPictures : public CrashreportFormTest {
protected:
    void SetUp() override
    {
        // The page and the panes are set before the base SetUp runs, so they are in place for
        // whatever it builds.
        page = [] { return new SettingsScreen; };
        registerSettingsPanes();
        CrashreportFormTest::SetUp();
    }
    void addWindowHolders() override
    {
        // The base version has to run too, or the screen would lack the crash-report holder the
        // tests write to.
        CrashreportFormTest::addWindowHolders();
        // One storage serves both the domain holder and the service, so they work on the same
        // stored choice.
        auto storage = std::make_shared<TestDomainStorage>(prefs);
        domains = makeCubit<TestDomainCubit>(log.log, storage,
                                             std::make_shared<ApiDomainService>(log.log, Clock::current(), storage, std::make_shared<ApiDomainStorage>(privateFolderOf(f.program()), prefs),
                                                                                                []() -> QCoro::Task<bool> { co_return false; },
                                                                                                httpClientFactory(HttpClientRole::domainRace), httpClientFactory(HttpClientRole::domainSheet)),
                                             [](int) {});
        // The test configuration names one address for every domain: a list that reads as one.
        domains->emit(TestDomainState{QStringLiteral("https://api2.zanto.example"),
                                      {QStringLiteral("https://dev.zanto.example"), QStringLiteral("https://api1.zanto.example"),
                                       QStringLiteral("https://api2.zanto.example"), QStringLiteral("https://api3.zanto.example"),
                                       QStringLiteral("https://blocked.zanto.example")}});
        holders.replace<TestDomainCubit>(domains);
    }
    void TearDown() override
    {
        // The holder is let go before the base teardown, and the registry is cleared after it,
        // because its entries are static and would otherwise reach the tests that follow.
        domains.reset();
        CrashreportFormTest::TearDown();
        SidePaneRegistry::clear();
    }
    // Opens a developer popup as its entry does, shoots the window and closes it.
    template <typename T>
    void shootPopup(QCoro::Task<T> opening, const QString& name, const std::function<void()>& check = {})
    {
        // The opening task ends only when the popup closes, so it runs detached; waiting for it
        // here would never reach the picture.
        runDetached(std::move(opening));
        runQueuedWork();
        if (check)
            check();
        EXPECT_FALSE(saveScreenshot(*view, name).isEmpty());
        // Closing the popup lets the detached task finish, and the queued work after it clears the
        // way for the next popup.
        popupHost->pop();
        runQueuedWork();
    }
    std::shared_ptr<TestDomainCubit> domains;
};

TEST_F(CrashreportPictures, ScreenshotsOfTheFormAndTheDeveloperColumn)
{
    inEachThemeAndLanguage([&](const Look& look) {
        const QString suffix = look.name();
        setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
        runQueuedWork();
        auto* form = shown<CrashreportPopup>();
        ASSERT_TRUE(form);
        // Too short, in the picture's language.
        crashreport->description().setText(QLatin1String(look.language) == QLatin1String("ru") ? QStringLiteral("Всё зависает") : QStringLiteral("It stops"));
        // Nothing is sent for this text, but the call still has to settle before the error can be
        // in the picture.
        form->send(); // too short: the form stays with its error
        ASSERT_TRUE(waitUntil([&] { return !form->isSending(); }));
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_crashreport_form_") + suffix).isEmpty());

        // The form's pane is closed first, so the second picture shows the screen with its default
        // pane.
        resetSettingsPane(*panes);
        auto* screen = shown<SettingsScreen>();
        ASSERT_TRUE(screen);
        screen->developerTools()->setDeveloperMode(true);
        runQueuedWork();
        auto* scroll = screen->container()->leftHalf()->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        // Rows whose titles wrap at the column's width take their height in a second pass.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            runQueuedWork();
        }
        // The maximum is right only after the layout passes above; read earlier, it could stop
        // short of the column's end.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("settings_developer_column_") + suffix).isEmpty());

        // The column's popups: the test domain, the date and the time of the test server time.
        // Every button of the domain popup is whole in the window: the list scrolls above them.
        shootPopup(openPopup(popupHost, new SelectDomainPopup(*domains)), QStringLiteral("settings_developer_domain_popup_") + suffix, [&] {
            // Popups closed in an earlier theme or language may still wait for deletion in the
            // window, so the visible one is picked.
            SelectDomainPopup* popup = nullptr; // the one open now
            for (auto* p : widgetsOf<SelectDomainPopup>(view.get()))
                if (p->isVisibleTo(view.get()))
                    popup = p;
            ASSERT_TRUE(popup);
            const QList<ButtonMain*> buttons = widgetsOf<ButtonMain>(popup);
            ASSERT_EQ(buttons.size(), 3);
            for (const ButtonMain* button : buttons) {
                // The button's rectangle is cut with that of each parent below the view. A button
                // 48 high that starts 20 above a parent's lower edge keeps a height of 20, so its
                // size no longer matches and the check fails.
                QRect shown(button->mapTo(view.get(), QPoint()), button->size());
                for (const QWidget* w = button->parentWidget(); w && w != view.get(); w = w->parentWidget())
                    shown &= QRect(w->mapTo(view.get(), QPoint()), w->size());
                EXPECT_EQ(shown.size(), button->size()) << button->shownText().toStdString();
            }
        });
        // Declared outside the calls, because the detached tasks run on this object until their
        // popups close.
        DialogDateTimePickers pickers(popupHost);
        shootPopup(pickers.pickDate(QDate(2030, 12, 31), QDate(2000, 1, 1), QDate(2100, 1, 1)),
                   QStringLiteral("settings_developer_date_picker_") + suffix);
        shootPopup(pickers.pickTime(QTime(23, 59)), QStringLiteral("settings_developer_time_picker_") + suffix);
    }, view.get());
    // The theme is global, so the first one is put back for later tests.
    CurrentTheme::set(ThemeApp::items().at(0));
}

// The forms on the real settings screen, sent from the keyboard: the pane the send leads to stays.
class SendFromTheScreen : public CrashreportPictures {
protected:
    void SetUp() override
    {
        // Sends from these screens open further panes and popups, so the FAQ and support chat
        // panes are registered as well, before the base SetUp runs.
        registerFaqPane();
        registerSupportChatPane([] { return PictureSource{}; });
        CrashreportPictures::SetUp();
    }
    // Moves the keyboard focus to id and presses Enter there.
    void enterOn(const QString& id)
    {
        // Qt reports a focus widget only while the application has an active window, so the window
        // is activated and waited for before any focus is asked for.
        view->window()->activateWindow();
        QApplication::setActiveWindow(view->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
        // A control's id is known only once the control has been built and registered, which may
        // be later than the pane change.
        ASSERT_TRUE(waitUntil([&] { return FocusService::isRegistered(id); }));
        FocusService::requestFocus(id);
        ASSERT_TRUE(QApplication::focusWidget());
        // Confirms that the focus landed on the node asked for, since the key below goes to
        // whichever widget holds it.
        ASSERT_EQ(QApplication::focusWidget(), FocusService::node(id)->node.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

TEST_F(SendFromTheScreen, AfterSendTheCrashReportsSuccessPaneStays)
{
    setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
    runQueuedWork();
    // Exactly 40 characters, the shortest text the form accepts.
    crashreport->description().setText(QString(40, QLatin1Char('a')));
    enterOn(QStringLiteral("settings_crashreport_send"));
    ASSERT_TRUE(waitUntil([&] { return pane() == PaneKind::crashreportSendSuccessPopup; }));
    runQueuedWork(); // whatever the send set off has run
    EXPECT_EQ(pane(), PaneKind::crashreportSendSuccessPopup);
    const auto* success = shown<CrashreportSendSuccessPopup>();
    ASSERT_TRUE(success);
    // The focus stays with the page whose pane was replaced, not on the next control in the
    // window's order, which would then show a focus the user never gave it.
    const QWidget* focus = QApplication::focusWidget();
    // The check below dereferences the pointer for its failure text, so it must not be null.
    ASSERT_TRUE(focus);
    EXPECT_TRUE(dynamic_cast<const AdaptiveScreenContainer*>(focus) || success->isAncestorOf(focus)) << typeid(*focus).name();
}

TEST_F(SendFromTheScreen, AfterTheSpeedTestsSendTheResultPaneStays)
{
    setSettingsPane(*panes, SettingsPaneKind::speedtestFeedbackPopup);
    runQueuedWork();
    speedtest->telegramController().setText(QStringLiteral("@me"));
    enterOn(QStringLiteral("settings_speedtest_send"));
    // The first download marks the start of the test run, after which the check popup can be
    // looked up and the download ended by hand.
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    SpeedtestCheckPopup* popup = shown<SpeedtestCheckPopup>();
    ASSERT_TRUE(popup);
    finishDownload(73.9);
    ASSERT_TRUE(waitUntil([&] { return popup->isFinished(); }));
    enterOn(ImagePopup::kMainId);
    // Both conditions are needed: the result pane has to be there and the popup above it has to be
    // closed.
    ASSERT_TRUE(waitUntil([&] { return pane() == SettingsPaneKind::speedtestResultPopup && !router->isPopupOpen(); }));
    runQueuedWork();
    EXPECT_EQ(pane(), SettingsPaneKind::speedtestResultPopup);
    EXPECT_TRUE(shown<SpeedtestResultPopup>());
    // The run is left to end before teardown, so it does not go on while the fixture is being
    // taken apart.
    ASSERT_TRUE(waitUntil([&] { return !speedtest->state().isRunning; }));
}

} // namespace
