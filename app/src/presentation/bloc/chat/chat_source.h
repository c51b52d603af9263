#pragma once
// What the support-chat holders (the chat, the crash report) need of the help-desk client: the
// ChatRepository operations they call. chatSourceOf() adapts the repository; tests may hand in
// a fake whose sends they resolve by hand.

#include "data/models/chat_message_model.h"
#include "foundation/core/broadcast_stream.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ChatRepository;

class ChatSource {
public:
    virtual ~ChatSource() = default;
    [[nodiscard]] virtual QCoro::Task<> loadContact() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<ChatResponseModel>> loadMessages() = 0;
    [[nodiscard]] virtual QCoro::Task<> connectSocket() = 0;
    virtual BroadcastStream<ChatMessageModel>& messagesStream() = 0;
    // A text, else a file; fails when the help desk refuses it.
    [[nodiscard]] virtual QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> file) = 0;
    // The log file, then the note when it is not blank; fails when either fails.
    [[nodiscard]] virtual QCoro::Task<> sendLogs(std::optional<QString> note) = 0;
    [[nodiscard]] virtual QCoro::Task<> closeSocket() = 0;
    [[nodiscard]] virtual QCoro::Task<> disposeChat() = 0;
    [[nodiscard]] virtual QCoro::Task<int> getOperatorMessagesCount() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveOperatorMessagesCount(int count) = 0;
    // The help desk's origin (scheme and host) that received attachments must come from.
    virtual QUrl helpDeskOrigin() const = 0;
};

std::shared_ptr<ChatSource> chatSourceOf(std::shared_ptr<ChatRepository> repository, QUrl helpDeskOrigin);
