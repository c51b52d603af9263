// The help-desk chat client against the fake backend: REST under the inbox's contacts path and
// the live socket "//cable" on the same port.

#include "remote_fixture.h"
#include "repository_fixture.h"

#include "core/utils/logging/logger.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/repositories/chat_repository.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/http/http_error.h"
#include "foundation/logging/log_hub.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A body that is not a JSON object gives an empty object, so a wrong body shows up as a failed
// comparison and not as an exception.
QJsonObject jsonOfBody(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// The client's contacts path is "<origin>/" + "/public/...", as the link ends in "/"; Qt's HTTP
// layer sends it with one slash on the request line, as a browser would.
const QString kContacts = QStringLiteral("/public/api/v1/inboxes/inbox0/contacts");

QString contactPath(const QString& contact) { return kContacts + "/" + contact; }
QString chatsPath(const QString& contact) { return contactPath(contact) + "/conversations"; }
QString messagesPath(const QString& contact, const QString& chat) { return chatsPath(contact) + "/" + chat + "/messages"; }

QByteArray contactAnswer(const QString& source, const QString& token)
{
    return QJsonDocument(QJsonObject{{"source_id", source}, {"pubsub_token", token}}).toJson();
}

// Builds a frame as the socket delivers it, with the event and its data nested under "message".
// The default event is the one that reaches the stream; created_at is in seconds.
QByteArray messageFrame(int messageType, const QString& content, const QString& event = "message.created")
{
    const QJsonObject data{{"message_type", messageType}, {"content", content}, {"created_at", 1700000000}};
    return QJsonDocument(QJsonObject{{"identifier", "{}"}, {"message", QJsonObject{{"event", event}, {"data", data}}}})
        .toJson(QJsonDocument::Compact);
}

struct ChatFixture : RepositoryFixture {
    CrashReporter crash; // never started
    ManualClock clock;   // the socket's reconnects wait on it
    std::shared_ptr<ChatStorage> chatStorage = std::make_shared<ChatStorage>(store);
    std::shared_ptr<ChatApi> api;
    std::unique_ptr<ChatRepository> repository;

    void SetUp() override
    {
        // The base goes first, since the api and the repository are built from its logs, backend
        // and folders.
        RepositoryFixture::SetUp();
        // The origin gets a trailing slash here, which is why the api's own paths show "//" after
        // the port.
        api = std::make_shared<ChatApi>(logs.log, clock, std::make_shared<HelpDeskClient>(), backend.origin() + "/", "inbox0");
        repository = makeRepository(program);
    }
    void TearDown() override
    {
        // The repository shares ownership of the api, so both must be let go before the base takes
        // down the backend and logs they use. The reset of the timings undoes the short time-outs
        // some tests set.
        repository.reset();
        api.reset();
        Timings::reset();
        RepositoryFixture::TearDown();
    }

    // Repositories made here share the api and the storage and differ only in the folder their
    // logger writes to, which lets a test give one a folder that cannot be used.
    std::unique_ptr<ChatRepository> makeRepository(const QString& programFolder)
    {
        auto logger = std::make_shared<Logger>(logs.log, programFolder, Logger::Identity{}, &crash);
        return std::make_unique<ChatRepository>(logs.log, api, chatStorage, deviceInfo, logger);
    }

    // The help desk of a fresh installation: contact src-1 (token tok-1), conversation 42.
    void answerFirstUse()
    {
        backend.on("POST", kContacts, FakeAnswer::json(contactAnswer("src-1", "tok-1")));
        backend.on("POST", chatsPath("src-1"), FakeAnswer::json(R"({"id":42,"messages":[{"message_type":1,"content":"hi","created_at":5}]})"));
    }

    // The marker keeps a missing key apart from one stored with an empty text.
    QString stored(const QString& key) { return store->getString(key).value_or("<absent>"); }
};

TEST_F(ChatFixture, FirstUseCreatesOneContactAndOneConversationAndKeepsTheirIds)
{
    runTask(deviceInfo->saveDeviceId("dev7_abcdef"));
    answerFirstUse();

    const auto chat = runTask(repository->loadMessages());

    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->id, "42");
    ASSERT_EQ(chat->messages.size(), 1);
    EXPECT_EQ(chat->messages[0].text, "hi");
    // The help desk's created_at of 5 seconds becomes 5000 milliseconds.
    EXPECT_EQ(chat->messages[0].time, 5000);
    const auto contacts = backend.requestsTo(kContacts);
    ASSERT_EQ(contacts.size(), 1);
    // Only the part of the device id before the underscore is sent: "dev7_abcdef" gives "dev7", as
    // both identifier and name.
    EXPECT_EQ(jsonOfBody(contacts[0].body), QJsonObject({{"identifier", "dev7"}, {"name", "dev7"}}));
    EXPECT_EQ(backend.requestsTo(chatsPath("src-1")).size(), 1);
    EXPECT_EQ(stored(ChatStorage::kContactId), "src-1");
    EXPECT_EQ(stored(ChatStorage::kChatSocketId), "tok-1");
    EXPECT_EQ(stored(ChatStorage::kChatId), "42");
    // Loading the contact must also register its id and token with the log, so that any later line
    // holding them is masked.
    EXPECT_FALSE(logs.log.mask("tok-1 src-1").contains("tok-1"));
    EXPECT_FALSE(logs.log.mask("tok-1 src-1").contains("src-1"));
    // The contact's two debug lines, with both values masked.
    EXPECT_TRUE(logs.contains("chat_repository loadContact contactId - ")) << logs.messages().join('\n').toStdString();
    EXPECT_TRUE(logs.contains("chat_repository loadContact chatSocketId - ")) << logs.messages().join('\n').toStdString();
    // The console output is searched as well as the captured messages, because a value could leak
    // through either one.
    for (const QString& line : logs.messages() + logs.console) {
        EXPECT_FALSE(line.contains("src-1")) << line.toStdString();
        EXPECT_FALSE(line.contains("tok-1")) << line.toStdString();
    }
}

TEST_F(ChatFixture, AForgottenContactAndConversationAreMadeAgain)
{
    runTask(deviceInfo->saveDeviceId("dev7_abcdef"));
    runTask(chatStorage->saveContactId("old-src"));
    runTask(chatStorage->saveChatId("7"));
    backend.on("GET", contactPath("old-src"), FakeAnswer::json(R"({"error":"gone"})", 404));
    // The old conversation is looked up under src-1, not old-src, because the contact is replaced
    // before the conversation is loaded. Its 404 then leads to a new conversation.
    backend.on("GET", chatsPath("src-1") + "/7", FakeAnswer::json(R"({"error":"gone"})", 404));
    answerFirstUse();

    const auto chat = runTask(repository->loadMessages());

    EXPECT_EQ(chat->id, "42");
    EXPECT_EQ(backend.requestsTo(kContacts).size(), 1);
    EXPECT_EQ(backend.requestsTo(chatsPath("src-1")).size(), 1);
    EXPECT_EQ(stored(ChatStorage::kContactId), "src-1");
    EXPECT_EQ(stored(ChatStorage::kChatId), "42");
}

TEST_F(ChatFixture, AForgottenContactWithoutADeviceIdIsAFailure)
{
    runTask(chatStorage->saveContactId("old-src"));
    backend.on("GET", contactPath("old-src"), FakeAnswer::json(R"({"error":"gone"})", 404));
    // The help desk would accept a new contact, so the missing POST checked below is the
    // repository's own decision and not a lack of an answer.
    answerFirstUse();

    try {
        // With no device id there is nothing to identify a new contact by, so the 404 of the
        // lookup is passed on to the caller.
        runTask(repository->loadContact());
        FAIL() << "no failure";
    } catch (const HttpError& e) {
        ASSERT_TRUE(e.response.has_value());
        EXPECT_EQ(e.response->statusCode, 404);
    }
    EXPECT_TRUE(backend.requestsTo(kContacts).isEmpty());
    // The failure leaves the stored id alone, so a later attempt starts from the same state.
    EXPECT_EQ(stored(ChatStorage::kContactId), "old-src");
}

TEST_F(ChatFixture, AnAcceptedStatusOtherThan200AndAStalledHelpDeskAreFailures)
{
    runTask(deviceInfo->saveDeviceId("dev7_abcdef"));
    // 201 is a success in HTTP terms, yet only 200 is taken as an answer; the body is the valid
    // one, so the status alone causes the failure.
    backend.on("POST", kContacts, FakeAnswer::json(contactAnswer("src-1", "tok-1"), 201));
    EXPECT_EQ(outcomeOf(repository->loadContact()), "Exception: Unexpected error");

    // The shared limits: a stalled help desk ends chat loading with a time-out.
    timings().httpConnectTimeout = timings().httpSendTimeout = timings().httpReceiveTimeout = std::chrono::milliseconds(100);
    // Replaces the 201 answer from above, so that loading gets past the contact and stalls at the
    // conversation.
    answerFirstUse();
    backend.on("POST", chatsPath("src-1"), FakeAnswer::hanging());
    try {
        runTask(repository->loadMessages());
        FAIL() << "no failure";
    } catch (const HttpError& e) {
        EXPECT_TRUE(e.isTimeout()) << e.text().toStdString();
    }
}

TEST_F(ChatFixture, AMessageWithAFileSendsOnlyTheTextAndAFileAloneGoesAsAFormPart)
{
    answerFirstUse();
    backend.on("POST", messagesPath("src-1", "42"), FakeAnswer::json("{}"));
    // The quotes in the name are there to test the escaping in the form header.
    const QString file = QDir(program).filePath("shot \"1\".png");
    folders.write(file, "PNGDATA");

    // With both a text and a file given, the text wins and the file is not sent.
    runTask(repository->sendMessage(QString("hello"), ChatAttachmentModel{.name = "shot.png", .address = file}));
    runTask(repository->sendMessage(std::nullopt, ChatAttachmentModel{.name = "shot \"1\".png", .address = file}));
    // Neither text nor file: no request is made, so the three calls leave two requests below.
    runTask(repository->sendMessage(std::nullopt, std::nullopt));

    const auto sent = backend.requestsTo(messagesPath("src-1", "42"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(jsonOfBody(sent[0].body), QJsonObject({{"content", "hello"}}));
    EXPECT_TRUE(sent[1].headers.value("content-type").startsWith("multipart/form-data; boundary="));
    // A raw quote would end the filename early, so each one is written as %22.
    EXPECT_TRUE(sent[1].body.contains("Content-Disposition: form-data; name=\"attachments[]\"; filename=\"shot %221%22.png\"\r\n"));
    // The file's bytes follow the blank line after the part's headers, unchanged, and end right
    // before the next boundary.
    EXPECT_TRUE(sent[1].body.contains("\r\n\r\nPNGDATA\r\n--"));

    // A file that cannot be read must reach the caller as a failure.
    EXPECT_NE(outcomeOf(repository->sendMessage(std::nullopt, ChatAttachmentModel{.name = "x", .address = program + "/missing"})), "ok");
}

TEST_F(ChatFixture, SendLogsSendsTheNoteWhateverBecomesOfTheUploadAndSucceedsOnlyWhenBothDo)
{
    // One round of the test: the first fields set up the log folder, the note and the help desk's
    // answers, and the last three say what must have been sent and whether sendLogs succeeds.
    struct Case {
        const char* name;
        bool logFileWritable;
        std::optional<QString> note;
        std::optional<int> fileStatus; // none: the help desk never answers the upload
        int noteStatus;
        bool fileSent;
        bool noteSent;
        bool ok;
    };
    // A blank note counts as no note and does not spoil the success. A refused or stalled upload
    // does not hold back the note, but without a log file neither request is made.
    const std::vector<Case> cases{
        {"file and note", true, QString("Оценка: 3"), 200, 200, true, true, true},
        {"blank note is not sent", true, QString("  \n"), 200, 200, true, false, true},
        {"refused upload", true, QString("note"), 500, 200, true, true, false},
        {"stalled upload", true, QString("note"), std::nullopt, 200, true, true, false},
        {"failed note", true, QString("note"), 200, 500, true, true, false},
        {"no log file", false, QString("note"), 200, 200, false, false, false},
    };
    // Short limits, so that the stalled upload ends in a time-out after about 300 ms.
    timings().httpConnectTimeout = timings().httpSendTimeout = timings().httpReceiveTimeout = std::chrono::milliseconds(300);
    runTask(deviceInfo->saveDeviceId("dev7_abcdef"));
    answerFirstUse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The backend collects requests across rounds, and the counts below are meant for this
        // case alone.
        backend.clearRequests();
        // A program folder that is a file: nothing can be written under it.
        const QString notAFolder = program + "/not-a-folder";
        folders.write(notAFolder, "");
        const QString folder = c.logFileWritable ? program : notAFolder;
        auto repo = makeRepository(folder);
        // While it is uploaded the whole log lies in the owner-only folder, closed to others.
        const QString logFile = QDir(privateFolderOf(folder)).filePath("app_logs.txt");
        QList<int> modesWhileUploaded;
        // Answers both requests on the same path and tells them apart by content type. It holds
        // references to this round's variables, so it is registered anew in each round.
        backend.on("POST", messagesPath("src-1", "42"), [&](const FakeRequest& r) {
            const bool isFile = r.headers.value("content-type").startsWith("multipart/form-data");
            // The modes are read here because the log file exists only while the upload runs;
            // after sendLogs it is gone.
            if (isFile)
                modesWhileUploaded << posixMode(privateFolderOf(folder)) << posixMode(logFile);
            if (isFile && !c.fileStatus)
                return FakeAnswer::hanging();
            return FakeAnswer::json("{}", isFile ? *c.fileStatus : c.noteStatus);
        });

        const QString outcome = outcomeOf(repo->sendLogs(c.note));
        // Holds in every case, including the refused and the stalled upload.
        EXPECT_FALSE(QFile::exists(logFile)) << "the log file outlived its upload";
        // 0700 on the folder and 0600 on the file: only the owner may enter or read. The list also
        // shows that the upload arrived exactly once.
        if (c.fileSent)
            EXPECT_EQ(modesWhileUploaded, (QList<int>{0700, 0600}));

        EXPECT_EQ(outcome == "ok", c.ok) << outcome.toStdString();
        // Both are sent at once, so they may reach the help desk in either order.
        QList<QByteArray> files;
        QList<QJsonObject> notes;
        for (const FakeRequest& r : backend.requestsTo(messagesPath("src-1", "42"))) {
            if (r.headers.value("content-type").startsWith("multipart/form-data"))
                files << r.body;
            else
                notes << jsonOfBody(r.body);
        }
        ASSERT_EQ(files.size(), c.fileSent ? 1 : 0);
        if (c.fileSent)
            EXPECT_TRUE(files[0].contains("filename=\"app_logs.txt\""));
        EXPECT_EQ(notes, c.noteSent ? QList<QJsonObject>{QJsonObject({{"content", *c.note}})} : QList<QJsonObject>{});
    }
}

// The socket: subscribe frame, which frames reach the stream, reconnects.
struct ChatSocketFixture : ChatFixture {
    // What the stream and the uncaught handler have passed on, in order of arrival. Both are
    // filled by callbacks that capture this fixture, so TearDown closes the socket and takes the
    // handler back before the base is torn down.
    QList<ChatMessageModel> delivered;
    QStringList uncaught;
    UncaughtHandler previous;
    int connects = 0;
    BroadcastStream<ChatMessageModel>::Subscription subscription;

    void SetUp() override
    {
        ChatFixture::SetUp();
        previous = setUncaughtHandler([this](std::exception_ptr e, const QString& where) { uncaught << where + ": " + errorText(e); });
        // Counts the connections the backend accepted, so an attempt it refused does not show up
        // here.
        QObject::connect(&backend, &FakeBackend::webSocketConnected, [this] { ++connects; });
        subscription = api->messagesStream().listen([this](const ChatMessageModel& m) { delivered << m; });
    }
    void TearDown() override
    {
        runTask(api->closeSocket());
        setUncaughtHandler(previous);
        ChatFixture::TearDown();
    }
    // The count runs over the whole test, across connections. As each new connection sends one
    // subscribe frame, subscribed(2) means that a second connection has subscribed.
    bool subscribed(int n) { return waitUntil([&] { return backend.webSocketMessages().size() >= n; }); }
};

TEST_F(ChatSocketFixture, TheSocketSubscribesToTheRoomAndDeliversOnlyOtherSendersMessages)
{
    EXPECT_EQ(api->contactsPath(), backend.origin() + "//public/api/v1/inboxes/inbox0/contacts");
    EXPECT_EQ(api->socketUrl(), QUrl("ws://127.0.0.1:" + QString::number(backend.port()) + "//cable"));
    // An https origin gives wss, just as the http origin above gives ws.
    EXPECT_EQ(ChatApi(logs.log, clock, std::make_shared<HelpDeskClient>(), QStringLiteral("https://desk.example/"), QStringLiteral("i")).socketUrl(),
              QUrl("wss://desk.example//cable"));
    // The quotes in the token check that it is escaped when put into the identifier.
    api->connectSocket("tok-\"1\"");
    ASSERT_TRUE(subscribed(1));
    ASSERT_FALSE(backend.requests().isEmpty());
    EXPECT_EQ(backend.requests().last().path, "//cable");
    const QJsonObject frame = QJsonDocument::fromJson(backend.webSocketMessages()[0].toUtf8()).object();
    EXPECT_EQ(frame.keys(), QStringList({"command", "identifier"}));
    EXPECT_EQ(frame.value("command").toString(), "subscribe");
    // The identifier is JSON text inside a JSON string and not a nested object, so its exact
    // characters matter.
    EXPECT_EQ(frame.value("identifier").toString(), R"({"channel":"RoomChannel","pubsub_token":"tok-\"1\""})");

    // Of these eight frames two may be delivered: the third of the four messages with content and
    // the last one. Type 0 is the user's own message, and the frame that is not JSON comes before
    // the last one to show that the socket survives it.
    for (const QByteArray& text : {QByteArray(R"({"type":"welcome"})"), QByteArray(R"({"type":"ping","message":1700000000})"),
                                   QByteArray(R"({"identifier":"{}","type":"confirm_subscription"})"), messageFrame(0, "mine"),
                                   messageFrame(1, "other event", "conversation.updated"), messageFrame(1, "  operator \n\\\n answer  "),
                                   QByteArray("not json"), messageFrame(2, "x __логи and __конфиг and __hello")})
        backend.sendWebSocketText(QString::fromUtf8(text));

    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    // The ends are trimmed and a line holding only a backslash becomes an empty line.
    EXPECT_EQ(delivered[0].text, "operator \n\n answer");
    EXPECT_FALSE(delivered[0].mine);
    EXPECT_EQ(delivered[1].text, "x __логи and __конфиг and __hello");
    // Each word starting with "__" gives one action in order of appearance; an unknown one such as
    // __hello gives none instead of being left out.
    EXPECT_EQ(delivered[1].actions, QList<ChatAction>({ChatAction::sendLogs, ChatAction::checkConfig, ChatAction::none}));
    // Only the frame that is not JSON is reported; the others that were skipped are dropped
    // quietly.
    ASSERT_EQ(uncaught.size(), 1);
    EXPECT_TRUE(uncaught[0].startsWith("chat_api onFrame: ")) << uncaught[0].toStdString();
    EXPECT_TRUE(api->isSocketOpen());
    EXPECT_EQ(backend.openWebSockets(), 1);
    // Lets work still in the queue run, so that a late third delivery would be seen.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(delivered.size(), 2);
}

TEST_F(ChatSocketFixture, AServerCloseReconnectsAndOurOwnCloseDoesNot)
{
    const qint64 reconnect = timings().chatReconnect.count();
    api->connectSocket("tok-1");
    ASSERT_TRUE(subscribed(1));

    backend.closeWebSockets();
    ASSERT_TRUE(waitUntil([&] { return api->isReconnectWaiting(); }));
    // Stops one millisecond short of the wait, then takes the last step, which pins the delay to
    // exactly chatReconnect.
    clock.advanceMs(reconnect - 1);
    EXPECT_FALSE(api->isSocketOpen()) << "reconnected before the wait was over";
    clock.advanceMs(1);
    EXPECT_FALSE(api->isReconnectWaiting());
    ASSERT_TRUE(subscribed(2)) << "no reconnect after the server closed";
    // The reconnect subscribes again with the same token, without the caller passing it a second
    // time.
    EXPECT_EQ(backend.webSocketMessages()[1], backend.webSocketMessages()[0]);
    EXPECT_EQ(connects, 2);

    runTask(api->closeSocket());
    ASSERT_TRUE(waitUntil([&] { return backend.openWebSockets() == 0; }));
    // Ten times the wait would set off any reconnect still planned; the real timers then get a
    // chance to run before the count is checked.
    clock.advanceMs(10 * reconnect);
    ASSERT_TRUE(runTimersDueWithin(300));
    EXPECT_EQ(connects, 2);
    EXPECT_FALSE(api->isReconnectWaiting());
}

TEST_F(ChatSocketFixture, AMessageOverTheBoundClosesTheSocketWithAnErrorLineAndItOpensAgain)
{
    api->connectSocket("tok-1");
    ASSERT_TRUE(subscribed(1));

    // One byte over the bound: "x" takes a single byte in UTF-8, so the number of characters is
    // also the size in bytes.
    backend.sendWebSocketText(QString(int(ChatApi::kMaxSocketMessageBytes) + 1, QLatin1Char('x')));
    EXPECT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("chat_api socket error: a message was larger than 1048576 bytes")); }));
    ASSERT_TRUE(waitUntil([&] { return api->isReconnectWaiting(); }));
    clock.advanceMs(timings().chatReconnect.count());
    EXPECT_TRUE(subscribed(2)) << "no reconnect after the close";
    EXPECT_TRUE(delivered.isEmpty());
    // The oversized message is handled as a socket error with its own log line, so nothing may
    // reach the uncaught handler.
    EXPECT_TRUE(uncaught.isEmpty()) << uncaught.join('\n').toStdString();
}

TEST_F(ChatSocketFixture, ClosingOnPurposeCancelsAWaitingReconnect)
{
    api->connectSocket("tok-1");
    ASSERT_TRUE(subscribed(1));
    backend.closeWebSockets();
    ASSERT_TRUE(waitUntil([&] { return api->isReconnectWaiting(); }));

    // The socket is already closed at this point, so what this call has to stop is the waiting
    // reconnect.
    runTask(api->closeSocket());

    EXPECT_FALSE(api->isReconnectWaiting());
    clock.advanceMs(2 * timings().chatReconnect.count());
    ASSERT_TRUE(runTimersDueWithin(600));
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(api->isSocketOpen());
}

TEST_F(ChatSocketFixture, AFailedOpenIsTriedAgainAndDisposeEndsTheStream)
{
    backend.refuse();
    api->connectSocket("tok-1");
    ASSERT_TRUE(waitUntil([&] { return api->isReconnectWaiting(); }));
    // The api keeps the address it got in SetUp, so the second attempt succeeds only if the
    // backend is back on the same port.
    backend.listen();
    clock.advanceMs(timings().chatReconnect.count());
    ASSERT_TRUE(subscribed(1)) << "no new attempt after a failed open";

    backend.sendWebSocketText(QString::fromUtf8(messageFrame(1, "first")));
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; }));
    // Sent but not waited for, so dispose() runs while this message may still be on its way; it
    // must not be delivered afterwards.
    backend.sendWebSocketText(QString::fromUtf8(messageFrame(1, "queued")));
    runTask(api->dispose());
    clock.advanceMs(10 * timings().chatReconnect.count());
    ASSERT_TRUE(runTimersDueWithin(200));
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_TRUE(api->messagesStream().isClosed());
    EXPECT_EQ(connects, 1);
}

TEST_F(ChatSocketFixture, TheRepositoryConnectsWithTheStoredTokenOrLoadsTheContactFirst)
{
    answerFirstUse();
    // No token is stored yet, so the contact is created first and its tok-1 goes into the
    // subscribe frame.
    runTask(repository->connectSocket());
    ASSERT_TRUE(subscribed(1));
    EXPECT_EQ(backend.requestsTo(kContacts).size(), 1);
    EXPECT_TRUE(backend.webSocketMessages()[0].contains(R"(\"pubsub_token\":\"tok-1\")"));

    runTask(repository->closeSocket());
    runTask(chatStorage->saveChatSocketId("tok-2"));
    runTask(repository->connectSocket());
    ASSERT_TRUE(subscribed(2));
    EXPECT_TRUE(backend.webSocketMessages()[1].contains(R"(\"pubsub_token\":\"tok-2\")"));
    // Still the one request from the first connect: a stored token is used as it is, without
    // asking for the contact.
    EXPECT_EQ(backend.requestsTo(kContacts).size(), 1);
}

TEST(ChatMessageModel, ReadsTheHelpDeskMessage)
{
    // In the raw string the JSON escapes stay as written, so the text holds a line with only a
    // backslash, which is removed, and "b\c", whose backslash is kept.
    const auto m = ChatMessageModel::fromJson(QJsonDocument::fromJson(R"({
        "message_type": 0, "created_at": 12, "content": " a\n\\\nb\\c __лог ",
        "attachments": [{"data_url": "https://desk.example/files/x\\report.txt"}]})").object());
    EXPECT_TRUE(m.mine);
    EXPECT_EQ(m.time, 12000);
    EXPECT_EQ(m.text, "a\n\nb\\c __лог");
    EXPECT_EQ(m.actions, QList<ChatAction>({ChatAction::sendLogs}));
    ASSERT_TRUE(m.attachment.has_value());
    // The name is what follows the last slash or backslash, while the address keeps the whole
    // link.
    EXPECT_EQ(m.attachment->name, "report.txt");
    EXPECT_EQ(m.attachment->address, "https://desk.example/files/x\\report.txt");

    // An attachment without a data_url is treated as no attachment, and a missing content as no
    // text.
    const auto bare = ChatMessageModel::fromJson(QJsonObject{{"message_type", 1}, {"created_at", 1}, {"attachments", QJsonArray{QJsonObject{}}}});
    EXPECT_FALSE(bare.text.has_value());
    EXPECT_FALSE(bare.attachment.has_value());
    EXPECT_TRUE(bare.actions.isEmpty());
    // An object with no message_type and a fractional created_at is refused with TypeError instead
    // of being filled with defaults.
    EXPECT_THROW(ChatMessageModel::fromJson(QJsonObject{{"created_at", 1.5}}), TypeError);
    // A missing id does not throw; it becomes the text "null".
    EXPECT_EQ(ChatResponseModel::fromJson(QJsonObject{}).id, "null");
    EXPECT_EQ(ChatActions::name(ChatAction::checkConfig), "ChatAction.checkConfig");
}

} // namespace
