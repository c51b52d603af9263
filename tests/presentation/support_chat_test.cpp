// The support chat screen in the settings pane, on the real chat holder and help-desk client
// against the stand-in help desk (REST and live socket on 127.0.0.1): a typed message and the
// operator's answer with its action, leaving by a pane reset, a failed send with Retry and
// Delete, the file-limit popup, the action buttons and bubble taps, the unread badges; and
// pictures of the screen.

#include "each_theme_and_language.h"
#include "fake_launcher.h"
#include "settings_speedtest_test.h"

#include "core/config/theme/theme_app.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/logging/logger.h"
#include "core/utils/platform/open_popup.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/repositories/chat_repository.h"
#include "foundation/crash/crash_reporter.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/chat/chat_source.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/settings/settings_items.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/support_chat/chat_message.h"
#include "presentation/screens/support_chat/support_chat_screen.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/window_holders.h"

#include "screenshot.h"
#include "standin_help_desk.h"
#include "temp_folders.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QLabel>
#include <QTextBrowser>
#include <QtMath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Fixture input in the picture's language.
QString inLook(const char* en, const char* ru)
{
    // Picks by the language current at the call, so a text has to be made after the language is
    // switched. Russian is taken only for "ru"; any other code gives English.
    return QString::fromUtf8(CurrentLanguage::languageCode() == QLatin1String("ru") ? ru : en);
}

// Runs the chat inside the settings window. The parts are joined from the inside out: storage and
// API into the repository, the repository into the chat holder, the holder into the window's
// holders. Tests then act through the widgets, or put a state straight into the holder with
// show().
class SupportChatTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The page factory, the chat holder and the panes are all set before the base SetUp, which
        // runs last.
        page = [] { return new SettingsScreen; };
        // Scrolling and reconnecting are cut to tens of milliseconds, so the tests can wait for
        // them in real time.
        timings().chatFirstScrollSettle = std::chrono::milliseconds(20);
        timings().chatScrollAnimation = std::chrono::milliseconds(20);
        timings().chatReconnect = std::chrono::milliseconds(50);
        addStandinHelpDesk(backend);
        auto deviceInfo = std::make_shared<DeviceInfoStorage>(log.log, prefs);
        // The device id is stored before the repository is made, so the chat finds a known id when
        // it starts.
        runTask(deviceInfo->saveDeviceId(QStringLiteral("dev7_abcdef")));
        auto api = std::make_shared<ChatApi>(log.log, Clock::current(), std::make_shared<HelpDeskClient>(), backend.origin() + "/", QStringLiteral("inbox0"));
        auto logger = std::make_shared<Logger>(log.log, f.program(), Logger::Identity{}, &crash);
        repository = std::make_shared<ChatRepository>(log.log, api, std::make_shared<ChatStorage>(prefs), deviceInfo, logger);
        ChatCubit::Platform platform;
        // The file dialogs are replaced. The picker returns whatever the test has put in `picked`,
        // and nothing until then.
        platform.pickFile = [this](const QStringList&) { return picked; };
        // Records the suggested file name and returns no target, as if the dialog had been
        // cancelled: the tests check that it was asked, not a written file.
        platform.saveTarget = [this](const QString& suggested) -> std::optional<QString> {
            saveAsked << suggested;
            return std::nullopt;
        };
        // Opening an address this way does nothing, so a launch seen by the link test can't have
        // come through here.
        platform.openExternal = [](QUrl) -> QCoro::Task<> { co_return; };
        chat = makeCubit<ChatCubit>(log.log, Clock::current(), chatSourceOf(repository, QUrl(backend.origin())), platform);
        holders.replace<ChatCubit>(chat);
        registerSettingsPanes();
        registerFaqPane();
        // The loader is read when the factory is called, not here. A test can therefore set
        // `pictureLoader` after SetUp, as the screenshot test does, as long as it does so before
        // the chat opens.
        registerSupportChatPane([this] { return PictureSource{pictureLoader, &log.log}; });
        SettingsFixture::SetUp();
    }
    // The order matters. The pane is reset and its queued work run while the holder is still open,
    // then the holder is closed, then the window goes with the base fixture. Only after that are
    // the holder and the repository released and the pane factories, which capture this fixture,
    // cleared.
    void TearDown() override
    {
        resetSettingsPane(*panes);
        runQueuedWork();
        chat->close();
        SettingsFixture::TearDown();
        chat.reset();
        repository.reset();
        SidePaneRegistry::clear();
    }

    // Opens the pane and returns only when the chat is ready for use: the screen is shown, the
    // holder has finished initialising and the cover over the list is hidden. A test that types
    // sooner would race the start. The checks here do not stop the caller, so some tests assert
    // the returned pointer.
    SupportChatScreen* openChat()
    {
        setSettingsPane(*panes, SettingsPaneKind::supportChatScreen);
        SupportChatScreen* screen = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (screen = shown<SupportChatScreen>()) != nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return chat->state().isUserInChat && !chat->state().isInitializing && screen->cover()->isHidden(); }));
        return screen;
    }
    // The container releases a removed pane on the next turn of the main loop, which a test body
    // does not run.
    static void releaseRemovedPanes()
    {
        settle();
    }
    // Types as a user would, key by key, and sends with Return. An ASSERT in here leaves only this
    // helper; the calling test goes on.
    void typeAndSend(SupportChatScreen* screen, const QString& text)
    {
        TextFieldApp* field = screen->inputArea()->field();
        // Key focus needs an active window, so the window is activated before the editor is given
        // focus.
        QApplication::setActiveWindow(view.get());
        field->editor()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasFieldFocus(); }));
        QTest::keyClicks(field->editor(), text);
        EXPECT_TRUE(screen->inputArea()->sendButton()->isVisible());
        QTest::keyClick(field->editor(), Qt::Key_Return);
    }
    static ChatMessageModel message(bool mine, std::optional<QString> text, std::optional<ChatAttachmentModel> attachment = {},
                                    QList<ChatAction> actions = {})
    {
        // The counter is static, so the ids rise through the whole run of the program: the first
        // message of the user gets 1, the next 2. Operator messages keep 0 and don't advance it.
        static quint64 sentInThisRun = 0;
        ChatMessageModel m;
        m.mine = mine;
        m.localId = mine ? ++sentInThisRun : 0; // the user's messages as this run sends them
        // One fixed time for each message, so the pictures don't change from run to run.
        m.time = 1'700'000'000'000;
        m.text = std::move(text);
        m.attachment = std::move(attachment);
        m.actions = std::move(actions);
        return m;
    }
    // Replaces just the message list in a copy of the holder's state and emits it. Nothing is sent
    // to the help desk, so a test can put any conversation on the screen, errors included, and an
    // empty list clears it.
    void show(QList<ChatMessageModel> messages)
    {
        ChatState s = chat->state();
        s.messageList = std::move(messages);
        chat->emit(s);
        runQueuedWork();
    }

    CrashReporter crash; // never started
    std::shared_ptr<NetworkSvgLoader> pictureLoader; // none: attached pictures fail at once
    std::shared_ptr<ChatRepository> repository;
    std::shared_ptr<ChatCubit> chat;
    // Empty means that no file was chosen.
    std::optional<QString> picked;
    // The names suggested to the save dialog, in the order of asking.
    QStringList saveAsked;
    TempFolders temp;
};

TEST_F(SupportChatTest, ATypedMessageGetsTheOperatorsAnswerAndLeavingCountsLaterOnesAsUnread)
{
    SupportChatScreen* screen = openChat();
    EXPECT_TRUE(screen->messages().isEmpty());
    EXPECT_FALSE(screen->inputArea()->sendButton()->isVisible()) << "no send button while the input is empty";

    // The help desk answers this by itself, so the test sends once and then waits for two
    // messages, first its own and then the operator's.
    typeAndSend(screen, QStringLiteral("My connection drops"));
    ASSERT_TRUE(waitUntil([&] { return screen->messages().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return screen->inputArea()->field()->hasFieldFocus(); })) << "the next message is typed in the same field";
    EXPECT_TRUE(chat->input().text().isEmpty());
    EXPECT_FALSE(screen->inputArea()->sendButton()->isVisible());
    EXPECT_TRUE(screen->messages()[0]->message().mine);

    // The stand-in operator answers over the socket, asking for the logs.
    ASSERT_TRUE(waitUntil([&] { return screen->messages().size() == 2; }));
    ChatMessage* answer = screen->messages()[1];
    EXPECT_FALSE(answer->message().mine);
    ASSERT_EQ(answer->actionButtons().size(), 1);
    EXPECT_EQ(answer->actionButtons()[0]->shownText(), QStringLiteral("SEND LOGS"));
    QScrollBar* bar = screen->list()->verticalScrollBar();
    // The scroll is animated, so the bar is watched until it reaches its end instead of being read
    // once.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); })) << "a new message scrolls the list to the end";

    // A tab press resets the panes: the chat goes, and the holder knows the user left.
    panes->resetAllScreensWidgets();
    // The screen pointer and the bubbles taken from it must not be used from here on: the pane
    // that held them is being released.
    releaseRemovedPanes();
    ASSERT_TRUE(waitUntil([&] { return !chat->state().isUserInChat; }));
    EXPECT_EQ(chat->state().unreadMessagesCount, 0);
    // The count is written some time after the user leaves, so it is read again until it matches:
    // one operator message was on screen, so 1 is stored.
    EXPECT_TRUE(waitUntil([&] { return runTask(repository->getOperatorMessagesCount()) == 1; })) << "the seen operator messages are stored";
}

// A window releasing its chat holder while the chat is open closes the help desk's live socket
// for good: no reconnect follows, and the client's message stream is closed.
TEST_F(SupportChatTest, ReleasingTheHolderClosesTheLiveSocketWithNoReconnect)
{
    // The connection's context: it ends with this test, while the backend it listens to belongs to
    // the fixture.
    QObject scope;
    int connects = 0;
    QObject::connect(&backend, &FakeBackend::webSocketConnected, &scope, [&] { ++connects; });
    {
        // The locator plays a second window. The end of this block destroys it, and with it the
        // holder it made, which is the release under test. The repository is shared with the
        // fixture and outlives it.
        ServiceLocator window{QStringLiteral("another window")};
        window.registerLazySingleton<ChatCubit>(
            [this] { return makeCubit<ChatCubit>(log.log, Clock::current(), chatSourceOf(repository, QUrl(backend.origin())), ChatCubit::desktopPlatform(holders.get<LinkService>())); });
        // The holder is registered lazily, so this first request makes it; starting the chat then
        // opens the socket.
        runTask(window.get<ChatCubit>()->startChat());
        ASSERT_TRUE(waitUntil([&] { return backend.openWebSockets() == 1; }));
        EXPECT_EQ(connects, 1);
    }
    ASSERT_TRUE(waitUntil([&] { return backend.openWebSockets() == 0; }));
    // With an interval of 50 ms this is 500 ms of timers, time enough for a reconnect that was
    // still scheduled to show up in the counter.
    ASSERT_TRUE(runTimersDueWithin(10 * int(timings().chatReconnect.count()))); // ten reconnect intervals
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(repository->messagesStream().isClosed());
}

TEST_F(SupportChatTest, AFailedSendShowsItsControlsAndRetryAndDeleteActOnIt)
{
    SupportChatScreen* screen = openChat();
    // Refusing starts only after the chat has opened, since opening needs the help desk to answer.
    backend.refuse();
    typeAndSend(screen, QStringLiteral("first"));
    // The controls come with the failure, so the Retry button's presence is the sign that the send
    // has failed on screen too. The list is checked for being non-empty before its first entry is
    // read.
    ASSERT_TRUE(waitUntil([&] { return !screen->messages().isEmpty() && screen->messages()[0]->retryButton(); }));
    EXPECT_TRUE(screen->messages()[0]->message().isError);
    typeAndSend(screen, QStringLiteral("second"));
    ASSERT_TRUE(waitUntil([&] { return screen->messages().size() == 2 && screen->messages()[1]->retryButton(); }));

    // Delete under the first removes the first; Retry under the other sends it once the help
    // desk is back.
    QTest::mouseClick(screen->messages()[0]->deleteButton(), Qt::LeftButton);
    // The list closes up after the removal, so "second" moves from index 1 to 0, and the next
    // lines use index 0.
    ASSERT_TRUE(waitUntil([&] { return screen->messages().size() == 1; }));
    EXPECT_EQ(screen->messages()[0]->message().text, QStringLiteral("second"));
    backend.listen();
    QTest::mouseClick(screen->messages()[0]->retryButton(), Qt::LeftButton);
    // Waits for both sides: the holder must have dropped the message's error and its general send
    // error, and the row must have lost its Retry button. The row follows the state a little
    // later, so the state alone would not be enough.
    ASSERT_TRUE(waitUntil([&] { return !chat->state().messageList.isEmpty() && !chat->state().messageList[0].isError &&
                                       !chat->state().isSendError && !screen->messages().isEmpty() &&
                                       !screen->messages()[0]->retryButton(); }));
    EXPECT_EQ(screen->messages()[0]->message().text, QStringLiteral("second"));
}

// A send that fails as the last of a list longer than its view: the list scrolls on to the row
// of Delete and Retry the failure adds, so both stand whole in view.
TEST_F(SupportChatTest, ALastSendThatFailsScrollsItsControlsIntoView)
{
    SupportChatScreen* screen = openChat();
    QList<ChatMessageModel> earlier;
    // Twelve messages, the even ones from the user and the odd ones from the operator, make the
    // list longer than its view.
    for (int i = 0; i < 12; ++i)
        earlier << message(i % 2 == 0, QStringLiteral("Earlier message number %1 of a long conversation").arg(i));
    ChatMessageModel sent = message(true, QStringLiteral("Is there a server in Japan?"));
    // The message is first shown as sent without trouble, and the list must come to rest at its
    // end. A maximum above 0 proves that there is something to scroll; without it the check below
    // would pass with no scrolling at all.
    show(earlier + QList<ChatMessageModel>{sent});
    QScrollBar* bar = screen->list()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    // The help desk's refusal comes once the list has scrolled to the sent message.
    sent.isError = true;
    // The same message with the same id, now failed: no message is added, only the row of controls
    // makes the list longer. Scrolling only on new messages would leave that row below the edge.
    show(earlier + QList<ChatMessageModel>{sent});
    ASSERT_TRUE(waitUntil([&] { return !screen->messages().isEmpty() && screen->messages().last()->retryButton(); }));
    ChatMessage* failed = screen->messages().last();
    QWidget* viewport = screen->list()->viewport();
    // The button's rectangle is mapped into the viewport and must lie in it whole; a button cut by
    // the edge does not count.
    const auto inView = [&](const QWidget* button) {
        const QRect r(button->mapTo(viewport, QPoint(0, 0)), button->size());
        return viewport->rect().contains(r);
    };
    EXPECT_TRUE(waitUntil([&] { return inView(failed->deleteButton()) && inView(failed->retryButton()); }))
        << "Delete and Retry are whole in the list's view";
    dropFocusNoKeyGave();
    inEachThemeAndLanguage([&](const Look& look) {
        if (look.name() == QLatin1String("dark_en"))
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("support_chat_last_send_failed")).isEmpty());
    }, view.get());
    // The loop above leaves the last look's theme set, so the first theme is put back for the
    // tests that follow.
    CurrentTheme::set(ThemeApp::items().at(0));
}

TEST_F(SupportChatTest, AFileOverTheCapOpensTheLimitPopupOnce)
{
    SupportChatScreen* screen = openChat();
    const QString big = temp.file(QStringLiteral("big.pdf"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the cap is the smallest file that must be refused. Setting the size avoids
    // writing that much content.
    ASSERT_TRUE(file.resize(ChatCubit::kMaxFileBytes + 1));
    file.close();
    picked = big;
    int flagRaised = 0;
    // Counts only the change from false to true. Clearing the flag is not counted, so a second
    // raise would make it 2.
    listen(chat.get(), view.get(), [](const ChatState& prev, const ChatState& next) { return !prev.isFileSizeError && next.isFileSizeError; },
           [&](const ChatState&) { ++flagRaised; });

    QTest::mouseClick(screen->inputArea()->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown<FileLimitExceededPopup>() != nullptr; }));
    EXPECT_EQ(flagRaised, 1);
    EXPECT_FALSE(chat->state().isFileSizeError) << "cleared before the popup opened";
    EXPECT_TRUE(screen->messages().isEmpty());
    // The popup is closed here, before the fixture takes the window down.
    popupHost->pop();
}

TEST_F(SupportChatTest, ActionButtonsInOrderAndOnlyAttachmentBubblesSaveOnATap)
{
    SupportChatScreen* screen = openChat();
    // The two attachments differ in kind: the user's own file has a name and a local path, the log
    // file has the reserved name and an empty path.
    const ChatAttachmentModel own{QStringLiteral("screenshot_of_the_error.png"), temp.file(QStringLiteral("screenshot_of_the_error.png"))};
    const ChatAttachmentModel logs{ChatRepository::kLogFileName, QString()};
    show({message(false, QStringLiteral("Please send logs, or try the config check"), {}, {ChatAction::sendLogs, ChatAction::checkConfig}),
          message(true, QStringLiteral("only text")), message(true, {}, logs), message(true, {}, own)});
    ASSERT_EQ(screen->messages().size(), 4);

    const QList<ButtonMain*> buttons = screen->messages()[0]->actionButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->shownText(), QStringLiteral("SEND LOGS"));
    EXPECT_EQ(buttons[1]->shownText(), QStringLiteral("CONFIG SELECTION"));

    // Index 1 is the text-only bubble and index 2 the log file. Both are tapped before the check,
    // and the trace names the index if a tap fails.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        QTest::mouseClick(screen->messages()[i]->bubble(), Qt::LeftButton);
    }
    // Lets a save request that was wrongly queued run, so that the empty list below means
    // something.
    runQueuedWork();
    EXPECT_TRUE(saveAsked.isEmpty()) << "a text-only or log-file bubble does nothing";
    QTest::mouseClick(screen->messages()[3]->bubble(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !saveAsked.isEmpty(); }));
    // The dialog is offered the attachment's name, not its full path.
    EXPECT_EQ(saveAsked, QStringList{QStringLiteral("screenshot_of_the_error.png")});

    // The second action swaps the chat for the config check in the same pane. The user counts as
    // having left only once the removed chat screen is released, hence the call before the last
    // check.
    buttons[1]->click();
    ASSERT_TRUE(waitUntil([&] { return pane() == SettingsPaneKind::configCheckPopup; }));
    releaseRemovedPanes();
    EXPECT_FALSE(chat->state().isUserInChat) << "the chat replaced by another pane is left";
}

// A click on a web address in a message opens it through the window's link service; a click
// on the plain text beside it opens nothing.
TEST_F(SupportChatTest, AClickOnAMessagesLinkOpensItThroughTheLinkService)
{
    SupportChatScreen* screen = openChat();
    const QString text = QStringLiteral("Our guide: https://zanto.example/help and more");
    show({message(false, text)});
    ASSERT_EQ(screen->messages().size(), 1);
    settle();
    QTextBrowser* textView = screen->messages()[0]->textView();
    ASSERT_NE(textView, nullptr);
    // Turns a character's index in the text into a click: a cursor placed there gives its
    // rectangle in the viewport's coordinates, and two pixels to the right lands on the character
    // and not on its left edge. The layout must be settled first, or the rectangle would be stale.
    const auto clickAt = [textView](int index) {
        QTextCursor cursor(textView->document());
        cursor.setPosition(index);
        const QPoint at = textView->cursorRect(cursor).center() + QPoint(2, 0);
        QTest::mouseClick(textView->viewport(), Qt::LeftButton, {}, at);
        runQueuedWork();
    };
    // The plain word goes first, while the list of launches is still empty, so a launch can be put
    // down to the click on the address.
    clickAt(int(text.indexOf(QStringLiteral("guide"))));
    EXPECT_TRUE(launcher->launched.isEmpty());
    clickAt(int(text.indexOf(QStringLiteral("zanto.example"))));
    ASSERT_TRUE(waitUntil([&] { return !launcher->launched.isEmpty(); }));
    // The address ends at the blank: " and more" is not part of it. Exactly one launch is
    // expected.
    EXPECT_EQ(launcher->launched, QList<QUrl>{QUrl(QStringLiteral("https://zanto.example/help"))});
}

TEST_F(SupportChatTest, UnreadCountsShowOnTheSupportTileAndTheSettingsTab)
{
    SupportButton tile(*panes, chat.get());
    // The badge comes as a bare pointer with no parent here, so `keep` takes it over and deletes
    // it at the end.
    UnreadMessagedBadge* tab = chatUnreadBadge(chat.get(), true, true);
    std::unique_ptr<QWidget> keep(tab);
    EXPECT_TRUE(tile.badge()->shownText().isEmpty());
    ChatState s = chat->state();
    // The count is put into the holder directly, without messages. Both badges listen to the same
    // holder, so one emit must change them both, each at its own size: 24 pixels on the tile, 16
    // on the tab.
    s.unreadMessagesCount = 12;
    chat->emit(s);
    runQueuedWork();
    EXPECT_EQ(tile.badge()->shownText(), QStringLiteral("12"));
    EXPECT_EQ(tile.badge()->size(), QSize(24, 24));
    EXPECT_EQ(tab->shownText(), QStringLiteral("12"));
    EXPECT_EQ(tab->size(), QSize(16, 16));

    inEachThemeAndLanguage([&](const Look& look) {
        QWidget frame;
        frame.resize(400, 96);
        frame.setAutoFillBackground(true);
        frame.setPalette(ThemeApp::palette(CurrentTheme::data()));
        auto* column = new QVBoxLayout(&frame);
        // A new tile for each look. No state is emitted after it is made, so it must take the
        // count of 12 from the holder's current state.
        auto* row = new SupportButton(*panes, chat.get());
        column->addWidget(row);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        runQueuedWork();
        EXPECT_EQ(row->badge()->shownText(), QStringLiteral("12"));
        EXPECT_FALSE(saveScreenshot(frame, QStringLiteral("support_tile_unread_%1").arg(look.name())).isEmpty());
    });
}

// One message of 10,000 characters without a blank wraps inside its bubble: the message list
// stays as wide as its pane, and every bubble, the operator's answer after it too, ends inside it.
TEST_F(SupportChatTest, AVeryLongWordWrapsInsideItsBubbleAndLeavesTheOtherBubblesWhole)
{
    // With no blank to break at, wrapping by words alone would make the bubble, and the list with
    // it, as wide as the whole text.
    const QString longWord(10'000, QLatin1Char('x'));
    inEachThemeAndLanguage([&](const Look& look) {
        // The chat is closed, released and opened again, so that each look measures a screen built
        // in its own theme and language.
        resetSettingsPane(*panes);
        releaseRemovedPanes();
        SupportChatScreen* screen = openChat();
        ASSERT_TRUE(screen);
        show({});
        show({message(true, inLook("Hello!", "Здравствуйте!")), message(true, longWord),
              message(false, inLook("Hello! How can we help?", "Здравствуйте! Чем можем помочь?"))});
        settle();
        // Rewrapping changes a bubble's height, which asks the layouts above it to run again. The
        // waiting requests are delivered to every widget at once, and the second settle lets what
        // follows from them finish before anything is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        settle();
        QScrollArea* list = screen->list();
        const int paneWidth = list->viewport()->width();
        // The list's content must be no wider than the visible part, or the messages could be
        // scrolled sideways.
        EXPECT_LE(list->widget()->width(), paneWidth);
        ASSERT_EQ(screen->messages().size(), 3);
        for (ChatMessage* m : screen->messages()) {
            const QRect bubble(m->bubble()->mapTo(list->viewport(), QPoint(0, 0)), m->bubble()->size());
            EXPECT_LE(bubble.right(), paneWidth) << m->message().text->left(20).toStdString();
        }
        QTextBrowser* wrapped = screen->messages()[1]->textView();
        ASSERT_NE(wrapped, nullptr);
        // More than ten line heights proves real wrapping. The next check rounds the document's
        // height up, since it is a fraction while the widget's is whole, and a widget one pixel
        // short would cut the last line.
        EXPECT_GT(wrapped->height(), 10 * wrapped->fontMetrics().height()) << "the word runs over many lines";
        EXPECT_GE(wrapped->height(), qCeil(wrapped->document()->size().height())) << "no line is cut off";
        // Wrapping must be done by the layout alone: a break or blank put into the text itself
        // would be copied along with it.
        EXPECT_EQ(wrapped->toPlainText(), longWord) << "a copy gives the word as sent";
        wrapped->setProperty(kLayoutCheckAllowed, "broken: a word wider than the row wraps inside it");
        // The list scrolls itself to its end: the operator's answer shows whole there.
        ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum(); }));
        settle();
        const QWidget* answer = screen->messages()[2]->bubble();
        EXPECT_TRUE(list->viewport()->rect().contains(QRect(answer->mapTo(list->viewport(), QPoint(0, 0)), answer->size())));
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("support_chat_long_word_%1").arg(look.name())).isEmpty());
    }, view.get());
    CurrentTheme::set(ThemeApp::items().at(0));
}

TEST_F(SupportChatTest, ScreenshotsOfTheChat)
{
    // The operator's picture comes from an https address (the test certificate is trusted); the
    // user's own photo is a local path, which shows the picture icon and its name.
    FakeBackend pictures({.tls = FakeTls::trusted});
    // The picture is drawn in memory and served by a local backend, so the test needs no image
    // file.
    QByteArray png;
    {
        QImage diagram(320, 180, QImage::Format_RGB32);
        diagram.fill(QColor(0x01, 0x33, 0x69));
        QPainter p(&diagram);
        p.setPen(QPen(QColor(0xFF, 0x06, 0x33), 8));
        p.drawLine(40, 140, 160, 40);
        p.drawLine(160, 40, 280, 140);
        // The painter has to be finished before the image is saved.
        p.end();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        diagram.save(&buffer, "PNG");
    }
    pictures.on("GET", "/network_diagram_of_the_office.png", FakeAnswer{200, "image/png", png});
    // Set before any chat is opened, because the pane's factory reads this field when it builds
    // the screen.
    pictureLoader = std::make_shared<NetworkSvgLoader>();
    const QString remotePicture = pictures.origin() + QStringLiteral("/network_diagram_of_the_office.png");
    // One picture: its name goes into the file's name and its messages are the whole conversation
    // shown.
    struct Shot {
        const char* name;
        QList<ChatMessageModel> messages;
    };
    // In the picture's language, as its user writes and its operator answers.
    const auto makeShots = [&] {
        ChatMessageModel failed = message(true, inLook("Is there a server in Japan?", "Есть ли сервер в Японии?"));
        failed.isError = true;
        // A fixed id in place of the counter's, so the failed message is the same for each look.
        failed.localId = 99;
        return QList<Shot>{
            {"empty", {}},
            {"conversation",
             {message(true, inLook("Hello! The VPN disconnects every few minutes.", "Здравствуйте! VPN отключается каждые несколько минут.")),
              message(false,
                      inLook("Hello! Please send us your logs, or try the configuration check: see https://zanto.example/help now",
                             "Здравствуйте! Пришлите, пожалуйста, логи или запустите проверку конфигурации: подробнее на https://zanto.example/help"),
                      {}, {ChatAction::sendLogs, ChatAction::checkConfig}),
              message(true, {}, ChatAttachmentModel{ChatRepository::kLogFileName, QString()})}},
            {"attachment_and_failed",
             {message(false, {}, ChatAttachmentModel{QStringLiteral("network_diagram_of_the_office.png"), remotePicture}),
              message(true, {}, ChatAttachmentModel{QStringLiteral("photo.jpg"), temp.file(QStringLiteral("photo.jpg"))}), failed}},
        };
    };
    inEachThemeAndLanguage([&](const Look& look) {
        // The chat is built in the language it opens in (the language pane replaces it).
        resetSettingsPane(*panes);
        // The old chat has to be really gone before the next is opened; otherwise the wait in
        // openChat could find the old screen.
        releaseRemovedPanes();
        SupportChatScreen* screen = openChat();
        ASSERT_TRUE(screen);
        dropFocusNoKeyGave();
        const QList<Shot> shots = makeShots();
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // The list is emptied between shots, so each conversation is built anew and keeps no
            // rows of the one before.
            show({});
            show(shot.messages);
            runQueuedWork();
            // Only attached pictures that are loaded matter here: the cast gives null for the
            // other rows, which are passed over. Each must have arrived before the picture is
            // taken, or it would show a half-loaded bubble.
            for (ChatMessage* m : screen->messages())
                if (auto* picture = qobject_cast<NetworkPictureWidget*>(m->picture()))
                {
                    ASSERT_TRUE(waitUntil([&] { return picture->status() == NetworkPictureWidget::Status::shown; }));
                    EXPECT_TRUE(picture->isVisibleTo(m)) << "also when it comes from the cache";
                }
            EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("support_chat_%1_%2").arg(shot.name, look.name())).isEmpty());
        }
        show({});
        // The popup is opened without waiting for its task, so the picture can be taken while it
        // stands; the pop below then closes it.
        runDetached(openPopup(popupHost, new FileLimitExceededPopup));
        runQueuedWork();
        EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("support_chat_file_limit_popup_%1").arg(look.name())).isEmpty());
        popupHost->pop();
        runQueuedWork();
    }, view.get());
    // The conversation as the window opens it, scrolled to its end.
    EXPECT_EQ(view->size(), QSize(800, 652)) << "the window's size";
    // Index 1 is the "conversation" shot. It is made again here, in the language that is current
    // after the loop.
    show(makeShots()[1].messages);
    runQueuedWork();
    EXPECT_FALSE(saveScreenshot(*view, QStringLiteral("support_chat_conversation_window_size")).isEmpty());
    CurrentTheme::set(ThemeApp::items().at(0));
}

} // namespace
