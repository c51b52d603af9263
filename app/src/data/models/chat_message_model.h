#pragma once
// Messages of the support chat as the help desk sends them.
//
// ChatMessageModel::fromJson reads one help-desk message:
//   mine        message_type is 0 (the user's own message)
//   time        created_at (whole seconds, required) as milliseconds since 1970
//   text        content trimmed, every backslash that stands alone on its line removed; absent
//               without content
//   attachment  the first attachment with a data_url text: its name is the part after the last
//               "/" or "\", its address the data_url
//   actions     every marker "__<word>" of the untrimmed content, in order, parsed by
//               ChatAction::parse
// Texts from the help desk are shown as plain text.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ChatAttachmentModel {
    QString name;
    // A local file path for a file the user sends; the help desk's web address of a received one.
    QString address;

    bool operator==(const ChatAttachmentModel&) const = default;
};

// What an operator's marker asks the client to offer.
enum class ChatAction { sendLogs, checkConfig, none };

namespace ChatActions {
// Contains "лог" -> sendLogs; else contains "конфиг" -> checkConfig; else none (case-sensitive).
ChatAction parse(const QString& text);
// "ChatAction.sendLogs", ...
QString name(ChatAction action);
} // namespace ChatActions

struct ChatMessageModel {
    bool mine = false;
    qint64 time = 0;
    std::optional<QString> text;
    std::optional<ChatAttachmentModel> attachment;
    QList<ChatAction> actions;
    bool isError = false; // set by the chat holder for a message whose sending failed

    // Throws TypeError when created_at is missing or not a whole number, or a member has the
    // wrong type.
    static ChatMessageModel fromJson(const QJsonObject& json);
    ChatMessageModel copyWith(bool error) const;

    bool operator==(const ChatMessageModel&) const = default;
};

// A conversation: its id (the text form of the answer's id, "null" when absent) and its
// messages, oldest first.
struct ChatResponseModel {
    QString id;
    QList<ChatMessageModel> messages;

    static ChatResponseModel fromJson(const QJsonObject& json);
};
