/*
 * Implements the chat interface without network or storage: each operation finishes at once, and
 * the loads answer with no data or zero. The two send operations write to separate lists, which
 * can be read after driving the code that holds this object.
 */
#pragma once
// The help desk as the support holders see it (ChatSource): every send is recorded and fails
// while `failure` is set.

#include "foundation/core/app_error.h"
#include "presentation/bloc/chat/chat_source.h"

#include <QStringList>

struct RecordingChat : ChatSource {
    QStringList logsNotes;
    QStringList messages;
    std::optional<QString> failure;
    BroadcastStream<ChatMessageModel> stream;

    [[nodiscard]] QCoro::Task<> loadContact() override { co_return; }
    [[nodiscard]] QCoro::Task<std::optional<ChatResponseModel>> loadMessages() override { co_return std::nullopt; }
    [[nodiscard]] QCoro::Task<> connectSocket() override { co_return; }
    BroadcastStream<ChatMessageModel>& messagesStream() override { return stream; }
    [[nodiscard]] QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel>) override
    {
        // Recorded before the failure check, so a refused send still counts as an attempt. A
        // missing text adds an empty entry, which keeps one entry per call.
        messages << text.value_or(QString());
        // The exception stays in the returned task and surfaces where that task is awaited.
        if (failure)
            throw Exception(*failure);
        co_return;
    }
    [[nodiscard]] QCoro::Task<> sendLogs(std::optional<QString> note) override
    {
        logsNotes << note.value_or(QString());
        if (failure)
            throw Exception(*failure);
        co_return;
    }
    [[nodiscard]] QCoro::Task<> closeSocket() override { co_return; }
    [[nodiscard]] QCoro::Task<> disposeChat() override { co_return; }
    [[nodiscard]] QCoro::Task<int> getOperatorMessagesCount() override { co_return 0; }
    [[nodiscard]] QCoro::Task<> saveOperatorMessagesCount(int) override { co_return; }
    QUrl helpDeskOrigin() const override { return QUrl(QStringLiteral("https://desk.example")); }
};
