#pragma once
// The support chat's road to the help desk: the order of the calls, the identities held in
// memory (contact id, conversation id, socket token) and the log hand-over.
//
//   loadContact()    the stored contact (getContact, which recreates a contact the help desk no
//                    longer knows) or a new one made with the short device id; stores its
//                    source_id as contact_id, then its pubsub_token as chat_socket_id
//   loadMessages()   ensures the contact, then the stored conversation (getChat, which
//                    recreates a forgotten one) or a new one; stores its id as chat_id
//   connectSocket()  the stored token (loading the contact when there is none) hands the socket
//                    its start; fails when there is still no token
//   sendMessage()    ensures contact and conversation; a text is sent (a file given with it is
//                    ignored), else a file; neither: nothing
//   sendLogs()       ensures contact and conversation, writes app_logs.txt, and starts both
//                    its upload under that name (the file is deleted once the upload has ended,
//                    sent or failed) and the note, when it is not blank, neither waiting for the
//                    other; completes when both are done and fails when either fails, and fails
//                    without sending anything, not even the note, when the log file cannot be
//                    written
//
// Failures pass on. The contact id and the token are registered with the log as secrets as soon
// as they are known, so no log line shows them.

#include "data/datasource/remote/chat_api.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ChatStorage;
class DeviceInfoStorage;
class LogHub;
class Logger;

class ChatRepository {
public:
    ChatRepository(LogHub& log, std::shared_ptr<ChatApi> api, std::shared_ptr<ChatStorage> storage,
                   std::shared_ptr<DeviceInfoStorage> deviceInfo, std::shared_ptr<Logger> logger);

    [[nodiscard]] QCoro::Task<> loadContact();
    [[nodiscard]] QCoro::Task<std::optional<ChatResponseModel>> loadMessages();
    [[nodiscard]] QCoro::Task<> connectSocket();
    BroadcastStream<ChatMessageModel>& messagesStream() { return api_->messagesStream(); }
    [[nodiscard]] QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> file = std::nullopt);
    [[nodiscard]] QCoro::Task<> sendLogs(std::optional<QString> note = std::nullopt);
    [[nodiscard]] QCoro::Task<> closeSocket();
    [[nodiscard]] QCoro::Task<> disposeChat();
    [[nodiscard]] QCoro::Task<int> getOperatorMessagesCount();
    [[nodiscard]] QCoro::Task<> saveOperatorMessagesCount(int count);

    static inline const QString kLogFileName = QStringLiteral("app_logs.txt");

private:
    [[nodiscard]] QCoro::Task<> ensureConversation();
    void keepSecret(const std::optional<QString>& value);

    LogHub& log_;
    std::shared_ptr<ChatApi> api_;
    std::shared_ptr<ChatStorage> storage_;
    std::shared_ptr<DeviceInfoStorage> deviceInfo_;
    std::shared_ptr<Logger> logger_;
    std::optional<QString> contactId_;
    std::optional<QString> chatId_;
    std::optional<QString> socketToken_;
};
