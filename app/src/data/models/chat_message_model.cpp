/*
 * Turns help-desk JSON into chat messages. A conversation is read message by message in the order
 * received, and each message's content is used twice: cleaned up as the shown text and searched
 * for markers that become actions. A message that throws ends the reading of the whole
 * conversation.
 */
#include "data/models/chat_message_model.h"

#include "data/models/json_reader.h"

#include <QRegularExpression>

#include <algorithm>

ChatAction ChatActions::parse(const QString& text)
{
    // Checked first, so a marker holding both words gives sendLogs.
    if (text.contains(QStringLiteral("лог")))
        return ChatAction::sendLogs;
    if (text.contains(QStringLiteral("конфиг")))
        return ChatAction::checkConfig;
    return ChatAction::none;
}

QString ChatActions::name(ChatAction action)
{
    switch (action) {
    case ChatAction::sendLogs: return QStringLiteral("ChatAction.sendLogs");
    case ChatAction::checkConfig: return QStringLiteral("ChatAction.checkConfig");
    case ChatAction::none: break;
    }
    return QStringLiteral("ChatAction.none");
}

ChatMessageModel ChatMessageModel::fromJson(const QJsonObject& json)
{
    // The lookarounds leave both line breaks in place, so a lone backslash between two lines
    // becomes an empty line.
    static const QRegularExpression loneBackslash(QStringLiteral("(?<=\\n)\\\\(?=\\n)"));
    static const QRegularExpression marker(QStringLiteral("__\\S+"));

    ChatMessageModel m;
    // A missing message_type, or the text "0", does not equal the number 0 and leaves the message
    // as not mine.
    m.mine = json.value(QStringLiteral("message_type")) == QJsonValue(0);
    m.time = json::moment(json::req<qint64>(json, "created_at")) * 1000;
    if (const auto content = json::maybe<QString>(json, "content")) {
        m.text = content->trimmed().remove(loneBackslash);
        // The markers stay in the text. Repeated ones are each added, and unknown ones are added
        // as none.
        for (auto it = marker.globalMatch(*content); it.hasNext();)
            m.actions << ChatActions::parse(it.next().captured());
    }
    if (const auto attachments = json::maybe<QJsonArray>(json, "attachments"); attachments && !attachments->isEmpty()) {
        // Only the first element is looked at; if it is not an object or has no data_url text, the
        // message gets no attachment.
        const QJsonValue url = attachments->first().toObject().value(QStringLiteral("data_url"));
        if (url.isString()) {
            const QString address = url.toString();
            // "a/b.png" gives "b.png"; with neither separator cut is -1 and the whole address is
            // the name.
            const qsizetype cut = std::max(address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')));
            m.attachment = ChatAttachmentModel{.name = address.mid(cut + 1), .address = address};
        }
    }
    return m;
}

ChatMessageModel ChatMessageModel::copyWith(bool error) const
{
    ChatMessageModel copy = *this;
    copy.isError = error;
    return copy;
}

ChatResponseModel ChatResponseModel::fromJson(const QJsonObject& json)
{
    ChatResponseModel r;
    r.id = json::textForm(json.value(QStringLiteral("id")));
    if (const auto messages = json::maybe<QJsonArray>(json, "messages"))
        for (const QJsonValue& v : *messages)
            r.messages << ChatMessageModel::fromJson(json::as<QJsonObject>(v, QStringLiteral("messages[]")));
    return r;
}
