/*
 * Runs the help-desk chat in three steps: a contact, then a chat for that contact, then messages
 * and files in that chat. The contact and chat ids are held in members for this run and in storage
 * for later ones, and the sending methods fetch whichever is missing. The socket depends on a
 * token that loadContact stores. Ids and tokens are registered with the log as secrets before they
 * are used further.
 */
#include "data/repositories/chat_repository.h"

#include "core/utils/logging/logger.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/models/json_reader.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QScopeGuard>

ChatRepository::ChatRepository(LogHub& log, std::shared_ptr<ChatApi> api, std::shared_ptr<ChatStorage> storage,
                               std::shared_ptr<DeviceInfoStorage> deviceInfo, std::shared_ptr<Logger> logger)
    : log_(log),
      api_(std::move(api)),
      storage_(std::move(storage)),
      deviceInfo_(std::move(deviceInfo)),
      logger_(std::move(logger))
{
}

void ChatRepository::keepSecret(const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        log_.addSecret(*value);
}

QCoro::Task<> ChatRepository::loadContact()
{
    contactId_ = co_await storage_->getContactId();
    keepSecret(contactId_);
    const std::optional<QString> identifier = co_await deviceInfo_->getDeviceIdShort();
    QJsonObject answer;
    // A known contact is fetched again, otherwise a new one is created. Both answers are read the
    // same way below and must hold source_id and pubsub_token.
    if (contactId_)
        answer = co_await api_->getContact(*contactId_, identifier);
    else
        answer = co_await api_->createContact(identifier);
    const QString sourceId = json::req<QString>(answer, "source_id");
    const QString token = json::req<QString>(answer, "pubsub_token");
    // Both values must be registered before the debug lines below, which contain them in full.
    keepSecret(sourceId);
    keepSecret(token);
    log_.debug(QStringLiteral("chat_repository loadContact contactId - ") + sourceId);
    log_.debug(QStringLiteral("chat_repository loadContact chatSocketId - ") + token);
    // The answer's id replaces the stored one in the member and in storage, so later calls use
    // what the help desk returned last.
    contactId_ = sourceId;
    co_await storage_->saveContactId(sourceId);
    co_await storage_->saveChatSocketId(token);
}

QCoro::Task<std::optional<ChatResponseModel>> ChatRepository::loadMessages()
{
    // loadContact either sets contactId_ or throws, which makes the dereferences below valid.
    if (!contactId_)
        co_await loadContact();
    chatId_ = co_await storage_->getChatId();
    ChatResponseModel chat;
    if (chatId_)
        chat = co_await api_->getChat(*contactId_, *chatId_);
    else
        chat = co_await api_->createChat(*contactId_);
    // From here a fetched and a newly created chat are treated alike: the id of the answer is kept
    // and stored, so the next call fetches this chat instead of creating another.
    chatId_ = chat.id;
    co_await storage_->saveChatId(chat.id);
    co_return chat;
}

QCoro::Task<> ChatRepository::connectSocket()
{
    socketToken_ = co_await storage_->getChatSocketId();
    // loadContact returns nothing but stores the token, so the token is read from storage a second
    // time after it.
    if (!socketToken_) {
        co_await loadContact();
        socketToken_ = co_await storage_->getChatSocketId();
    }
    // Guards the dereference below when the second read is empty too.
    if (!socketToken_)
        throw Exception(QStringLiteral("the help desk gave no socket token"));
    keepSecret(socketToken_);
    api_->connectSocket(*socketToken_);
}

QCoro::Task<> ChatRepository::ensureConversation()
{
    // The order matters because loadMessages needs the contact. When this returns without
    // throwing, both ids are set and the callers may dereference them. The loaded chat itself is
    // dropped here.
    if (!contactId_)
        co_await loadContact();
    if (!chatId_)
        co_await loadMessages();
}

QCoro::Task<> ChatRepository::sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> file)
{
    co_await ensureConversation();
    // Sends one thing per call: a text wins over a file, and with neither nothing is sent. A
    // present but empty text still counts as a text.
    if (text)
        co_await api_->sendMessage(*contactId_, *chatId_, *text);
    else if (file)
        co_await api_->sendFile(*contactId_, *chatId_, *file);
}

QCoro::Task<> ChatRepository::sendLogs(std::optional<QString> note)
{
    // Comes before the log file is requested, so a failure to get the ids leaves no file behind.
    co_await ensureConversation();
    const std::optional<QString> path = co_await logger_->getLogFile();
    if (!path)
        throw Exception(QStringLiteral("the log file could not be written"));
    // The whole log stays on disk no longer than its upload, whatever the upload's outcome.
    auto upload = [](std::shared_ptr<ChatApi> api, QString contactId, QString chatId, QString file) -> QCoro::Task<> {
        // The guard lives in the coroutine's frame and runs once the upload has returned or
        // thrown. The inputs are parameters, not captures, because a coroutine copies its
        // parameters into the frame, while captures stay in the lambda object.
        const auto removeFile = qScopeGuard([file] { QFile::remove(file); });
        co_await api->sendFile(contactId, chatId, ChatAttachmentModel{.name = kLogFileName, .address = file});
    };
    // The note does not wait for the upload: a refused or stalled upload must not lose it.
    std::vector<QCoro::Task<>> sends;
    // A QCoro task starts running when it is called, so the upload is already under way before the
    // note is looked at.
    sends.push_back(upload(api_, *contactId_, *chatId_, *path));
    // A note of blanks only is skipped; any other is sent untrimmed, so " hi " keeps its blanks.
    if (note && !note->trimmed().isEmpty())
        sends.push_back(api_->sendMessage(*contactId_, *chatId_, *note));
    co_await whenAll(std::move(sends));
}

// The ids and the stored token are kept, so connectSocket can be called again without loading the
// contact.
QCoro::Task<> ChatRepository::closeSocket() { co_await api_->closeSocket(); }

QCoro::Task<> ChatRepository::disposeChat() { co_await api_->dispose(); }

QCoro::Task<int> ChatRepository::getOperatorMessagesCount() { co_return co_await storage_->getOperatorMessagesCount(); }

QCoro::Task<> ChatRepository::saveOperatorMessagesCount(int count) { co_await storage_->saveOperatorMessagesCount(count); }
