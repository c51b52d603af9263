// The support-chat holder on a help desk whose sends the test resolves by hand: arrivals and
// second sends during a failing send stay, the file-size cap at its boundary (sparse temp
// files), the unread count, Retry and Delete on their own message, and what saveFile refuses.

#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/chat/chat_source.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// One send waiting for the test's answer.
struct Pending {
    QString what; // "text:<t>", "file:<name>" or "logs"
    std::shared_ptr<EventChannel<bool>> answer = std::make_shared<EventChannel<bool>>();
};

// Stands in for the help desk. Sends stop in wait() until the test answers them, while the other
// calls finish at once, so a test decides what happens during a send.
struct HandChat : ChatSource {
    QList<std::shared_ptr<Pending>> pending;
    std::optional<ChatResponseModel> conversation;
    // Saved counts go to savedSeen and do not change this value, so a test sets what is read and
    // inspects what is written separately.
    int storedSeen = 0;
    bool failLoad = false;
    QList<int> savedSeen;
    BroadcastStream<ChatMessageModel> stream;

    // Queues an entry and suspends until answer() pushes a result. The coroutine holds its own
    // reference to the entry, so clearing the list does not destroy a channel that is still
    // awaited.
    QCoro::Task<bool> wait(QString what)
    {
        auto p = std::make_shared<Pending>();
        p->what = std::move(what);
        pending << p;
        // A channel that ends without a value counts as a failed send.
        co_return (co_await EventChannel<bool>::next(p->answer)).value_or(false);
    }
    QCoro::Task<> loadContact() override { co_return; }
    QCoro::Task<std::optional<ChatResponseModel>> loadMessages() override
    {
        if (failLoad)
            throw Exception(QStringLiteral("help desk down"));
        std::optional<ChatResponseModel> copy = conversation; // co_return of a member would move it
        co_return copy;
    }
    QCoro::Task<> connectSocket() override { co_return; }
    BroadcastStream<ChatMessageModel>& messagesStream() override { return stream; }
    QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> file) override
    {
        // Names the send so tests can tell what was sent: "text:SERVER ERROR" or "file:clip.mp4".
        // A text takes precedence over a file.
        const QString what = text ? "text:" + *text : "file:" + file.value_or(ChatAttachmentModel{}).name;
        // The false answer becomes an exception, which is how the cubit learns that a send failed.
        if (!co_await wait(what))
            throw Exception(QStringLiteral("Unexpected error"));
    }
    QCoro::Task<> sendLogs(std::optional<QString>) override
    {
        if (!co_await wait(QStringLiteral("logs")))
            throw Exception(QStringLiteral("Unexpected error"));
    }
    QCoro::Task<> closeSocket() override { co_return; }
    QCoro::Task<> disposeChat() override { co_return; }
    QCoro::Task<int> getOperatorMessagesCount() override { co_return storedSeen; }
    QCoro::Task<> saveOperatorMessagesCount(int count) override
    {
        savedSeen << count;
        co_return;
    }
    QUrl helpDeskOrigin() const override { return QUrl(QStringLiteral("https://desk.example")); }
};

ChatMessageModel operatorMessage(const QString& text)
{
    ChatMessageModel m;
    m.text = text;
    m.time = 1000;
    return m;
}

// Flattens the list for comparison: the text, or else the attachment's name, with "!" added to a
// failed message, as in "app_logs.txt!".
QStringList texts(const ChatState& state)
{
    QStringList out;
    for (const ChatMessageModel& m : state.messageList)
        out << (m.text ? *m.text : m.attachment ? m.attachment->name : QString()) + (m.isError ? "!" : "");
    return out;
}

struct ChatCubitTest : ::testing::Test {
    LogCapture logs;
    TempFolders temp;
    std::shared_ptr<HandChat> chat = std::make_shared<HandChat>();
    // Empty means the user cancelled the picker.
    std::optional<QString> picked;
    std::optional<QString> saveTo;
    // When set, it replaces saveTo and also sees the name offered to the dialog.
    std::function<std::optional<QString>(const QString&)> saveTarget;
    QList<QUrl> opened;
    ManualClock clock{QDateTime::fromMSecsSinceEpoch(1'700'000'000'000)};
    // Declared last so that it is destroyed first, before the clock, log and chat it was made
    // with.
    std::shared_ptr<ChatCubit> cubit;

    void SetUp() override
    {
        // The hooks read the fixture's fields when they are called, so a test can change picked or
        // saveTo after SetUp.
        ChatCubit::Platform platform;
        platform.pickFile = [this](const QStringList&) { return picked; };
        platform.saveTarget = [this](const QString& name) { return saveTarget ? saveTarget(name) : saveTo; };
        platform.openExternal = [this](QUrl url) -> QCoro::Task<> {
            opened << url;
            co_return;
        };
        cubit = makeCubit<ChatCubit>(logs.log, clock, chat, platform);
    }

    // Starts an operation that waits for the hand-resolved sends.
    void start(QCoro::Task<> task) { runDetached(std::move(task)); runQueuedWork(); }
    // The index follows the order in which sends began. Answered entries stay in the list, so a
    // third send is index 2 even when the first two are done. The queued work is run so that the
    // waiting send resumes before the test looks.
    void answer(int index, bool ok)
    {
        chat->pending[index]->answer->push(ok);
        runQueuedWork();
    }
    // resize() sets the length without writing the bytes, which keeps a file at the cap cheap. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString sparseFile(const QString& name, qint64 size)
    {
        const QString path = temp.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
};

TEST_F(ChatCubitTest, AFailingSendKeepsWhatArrivedAndWasSentDuringItsWait)
{
    // Puts the user in the chat, which is why the operator's message below counts as seen.
    runTask(cubit->startChat());
    cubit->input().setText(QStringLiteral("  first  "));
    // Started detached: the send cannot finish until answer() is called further down.
    start(cubit->sendMessage());
    EXPECT_TRUE(cubit->input().text().isEmpty());
    chat->stream.add(operatorMessage(QStringLiteral("operator")));
    runQueuedWork();
    cubit->input().setText(QStringLiteral("second"));
    start(cubit->sendMessage());
    ASSERT_EQ(chat->pending.size(), 2);

    // The failure must mark only its own message. Putting back the list from before the send would
    // lose "operator" and "second", which both came during the wait.
    answer(0, false);
    EXPECT_EQ(texts(cubit->state()), (QStringList{"first!", "operator", "second"}));
    EXPECT_TRUE(cubit->state().isSendError);
    // The second send's success must not clear the first one's mark.
    answer(1, true);
    EXPECT_EQ(texts(cubit->state()), (QStringList{"first!", "operator", "second"}));
    EXPECT_EQ(cubit->state().unreadMessagesCount, 0) << "arrivals while in chat are seen";
}

TEST_F(ChatCubitTest, BlankInputSendsNothingAndKeepsTheText)
{
    cubit->input().setText(QStringLiteral("   "));
    // Can be run to its end because blank input stops before the send that would wait for an
    // answer.
    runTask(cubit->sendMessage());
    EXPECT_TRUE(chat->pending.isEmpty());
    EXPECT_EQ(cubit->input().text(), QStringLiteral("   "));
}

TEST_F(ChatCubitTest, TheFileCapIsTenMebibytesInclusive)
{
    struct Row {
        std::optional<qint64> size; // none: the pick is cancelled
        bool sent;
        bool sizeError;
    };
    // The cap itself passes, one byte more is refused, and a cancelled pick is neither sent nor
    // reported as an error.
    for (const Row& r : {Row{ChatCubit::kMaxFileBytes, true, false}, Row{ChatCubit::kMaxFileBytes + 1, false, true},
                         Row{std::nullopt, false, false}}) {
        SCOPED_TRACE(r.size.value_or(-1));
        // Makes this row's send index 0 again.
        chat->pending.clear();
        // The flag would otherwise carry over from the oversized row into the cancelled one.
        cubit->setIsFileSizeError(false);
        // The sent file stays in the list for later rows, so growth is measured, not the total.
        const int before = int(cubit->state().messageList.size());
        cubit->input().setText(QStringLiteral("typed"));
        picked = r.size ? std::optional<QString>(sparseFile(QStringLiteral("clip.mp4"), *r.size)) : std::nullopt;
        start(cubit->sendMessage(true));
        EXPECT_EQ(chat->pending.size(), r.sent ? 1 : 0);
        EXPECT_EQ(cubit->state().messageList.size(), before + (r.sent ? 1 : 0));
        EXPECT_EQ(cubit->state().isFileSizeError, r.sizeError);
        // The typed text is cleared only when the file really goes out.
        EXPECT_EQ(cubit->input().text(), r.sent ? QString() : QStringLiteral("typed"));
        if (r.sent) {
            EXPECT_EQ(chat->pending[0]->what, QStringLiteral("file:clip.mp4"));
            // Completes the send so that no suspended coroutine is carried into the next row.
            answer(0, true);
        }
    }
}

TEST_F(ChatCubitTest, UnreadCounts)
{
    ChatResponseModel conversation;
    for (int i = 0; i < 5; ++i)
        conversation.messages << operatorMessage(QString::number(i));
    ChatMessageModel own = operatorMessage(QStringLiteral("mine"));
    // The user's own message must not count: six messages are loaded, but only the five from the
    // operator matter.
    own.mine = true;
    conversation.messages << own;
    // Loaded by both checks and again by startChat(), which works because loadMessages() hands out
    // a copy.
    chat->conversation = conversation;
    struct Row {
        int stored;
        int unread;
    };
    // Unread is the operator's messages less the stored count: 5 - 3 = 2 and 5 - 0 = 5.
    for (const Row& r : {Row{3, 2}, Row{0, 5}}) {
        chat->storedSeen = r.stored;
        runTask(cubit->checkUnreadMessages());
        EXPECT_EQ(cubit->state().unreadMessagesCount, r.unread);
    }
    // In chat: the count is 0 and arrivals are seen; after leaving, an arrival counts.
    runTask(cubit->startChat());
    // Entering the chat stores the five loaded operator messages as seen.
    EXPECT_EQ(chat->savedSeen.last(), 5);
    chat->stream.add(operatorMessage(QStringLiteral("live")));
    runQueuedWork();
    EXPECT_EQ(cubit->state().unreadMessagesCount, 0);
    cubit->setUserLeaved();
    // Leaving is a plain call with nothing to await, so the save it triggers needs the queue to
    // run.
    runQueuedWork();
    // The five loaded messages plus "live", which arrived while the chat was open.
    EXPECT_EQ(chat->savedSeen.last(), 6);
    chat->stream.add(operatorMessage(QStringLiteral("late")));
    runQueuedWork();
    EXPECT_EQ(cubit->state().unreadMessagesCount, 1);

    // A failed check is logged and changes nothing.
    chat->failLoad = true;
    runTask(cubit->checkUnreadMessages());
    // Keeps the 1 from "late"; a failed load must not reset it to 0.
    EXPECT_EQ(cubit->state().unreadMessagesCount, 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("chat_cubit checkUnreadMessages error: Exception: help desk down")));
}

TEST_F(ChatCubitTest, AFailedErrorWithLogsLeavesTwoFailedMessagesAndRetryAndDeleteActOnTheirOwn)
{
    start(cubit->sendErrorWithLogs(QStringLiteral("SERVER ERROR")));
    answer(0, true);  // the text
    answer(1, false); // the log file
    // The text is marked too, although its own send succeeded: the pair counts as failed when the
    // log file does.
    EXPECT_EQ(texts(cubit->state()), (QStringList{"SERVER ERROR!", "app_logs.txt!"}));
    EXPECT_TRUE(cubit->isSendError());
    EXPECT_TRUE(ChatCubit::isLogFile(cubit->state().messageList[1]));

    // Retry under the first (the text), not the last.
    const quint64 textId = cubit->state().messageList[0].localId;
    const quint64 logsId = cubit->state().messageList[1].localId;
    start(cubit->resendMessage(textId));
    // The retry is a new send, added after the two answered ones.
    ASSERT_EQ(chat->pending.size(), 3);
    EXPECT_EQ(chat->pending[2]->what, QStringLiteral("text:SERVER ERROR"));
    answer(2, true);
    // Only the text's mark is gone; the log file keeps its own.
    EXPECT_EQ(texts(cubit->state()), (QStringList{"SERVER ERROR", "app_logs.txt!"}));
    // Retry on the log file uploads it again.
    start(cubit->resendMessage(logsId));
    EXPECT_EQ(chat->pending[3]->what, QStringLiteral("logs"));
    answer(3, false);
    // Deletes a message that has since been sent and leaves the failed log file in place.
    cubit->deleteMessage(textId);
    EXPECT_EQ(texts(cubit->state()), (QStringList{"app_logs.txt!"}));
}

TEST_F(ChatCubitTest, SaveFileOpensOnlyTheHelpDesksHttpsAndCopiesOwnFiles)
{
    // Leaves localId unset, unlike the message further down that was sent in this run.
    auto received = [](const QString& address, bool mine = false) {
        ChatMessageModel m;
        m.mine = mine; // the user's own message as the help desk sends it back
        m.attachment = ChatAttachmentModel{QStringLiteral("photo.png"), address};
        return m;
    };
    // The mark "mine" must change nothing for a message from the help desk, or an address such as
    // /etc/passwd would be copied from the local disk. The other addresses differ from the help
    // desk in scheme, host or port.
    for (const bool mine : {false, true})
        for (const char* refused : {"http://desk.example/photo.png", "https://evil.example/photo.png", R"(\\host\share\photo.png)",
                                    "/etc/passwd", "file:///C:/Windows/win.ini", "https://desk.example:8443/photo.png"}) {
            SCOPED_TRACE(std::string(refused) + (mine ? " (own, from the help desk)" : ""));
            // A usable target is offered, so a missing file means refusal and not a cancelled
            // dialog.
            saveTo = temp.file(QStringLiteral("never"));
            runTask(cubit->saveFile(received(QString::fromUtf8(refused), mine)));
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(*saveTo) || QFileInfo::exists(*saveTo + ".png"));
        }
    EXPECT_TRUE(logs.contains(QStringLiteral("chat_cubit saveFile Exception: refused")));
    // The host is compared without regard to case: DESK.example matches desk.example.
    runTask(cubit->saveFile(received(QStringLiteral("https://DESK.example/uploads/photo.png"))));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://DESK.example/uploads/photo.png"))});

    // The user's own file: the dialog is offered its whole name, and the copy goes exactly to
    // the name the user confirmed. A file the user did not choose stays, and a copy that fails
    // leaves the chosen target as it was.
    const QString source = temp.file(QStringLiteral("report.pdf"));
    temp.write(source, "pdf bytes");
    ChatMessageModel own;
    own.mine = true;
    own.localId = 7; // sent in this run
    own.attachment = ChatAttachmentModel{QStringLiteral("report.pdf"), source};
    QStringList suggested;
    saveTarget = [&](const QString& name) {
        suggested << name;
        return saveTo;
    };
    // A missing file reads as a marker text, so it cannot be mistaken for an empty one.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    saveTo = temp.file(QStringLiteral("copy"));
    // A neighbour with the source's extension: adding ".pdf" to the confirmed name would overwrite
    // it.
    temp.write(*saveTo + ".pdf", "not chosen");
    runTask(cubit->saveFile(own));
    EXPECT_EQ(suggested, QStringList{QStringLiteral("report.pdf")});
    EXPECT_EQ(read(*saveTo), QByteArray("pdf bytes"));
    EXPECT_EQ(read(*saveTo + ".pdf"), QByteArray("not chosen"));

    // The same neighbour is now the chosen target, so its content has to be replaced.
    saveTo = *saveTo + ".pdf";
    runTask(cubit->saveFile(own));
    EXPECT_EQ(read(*saveTo), QByteArray("pdf bytes"));

    temp.write(*saveTo, "old");
    // With the source gone the copy must fail, and "old" has to survive in the target.
    ASSERT_TRUE(QFile::remove(source));
    runTask(cubit->saveFile(own));
    EXPECT_EQ(read(*saveTo), QByteArray("old"));
    // The two names containing "copy" are the targets "copy" and "copy.pdf"; a leftover named
    // after either would make three.
    EXPECT_EQ(QDir(QFileInfo(*saveTo).absolutePath()).entryList(QDir::Files).filter(QStringLiteral("copy")).size(), 2)
        << "no temporary file is left beside the target";
}

TEST_F(ChatCubitTest, AFailedStartLeavesAnEmptyListAndEndsLoading)
{
    chat->failLoad = true;
    runTask(cubit->startChat());
    EXPECT_TRUE(cubit->state().messageList.isEmpty());
    EXPECT_FALSE(cubit->state().isInitializing);
    // The user remains in the chat even though loading the conversation failed.
    EXPECT_TRUE(cubit->state().isUserInChat);
    EXPECT_TRUE(logs.contains(QStringLiteral("chat_cubit _initChatwoot error Exception: help desk down")));
}

} // namespace
