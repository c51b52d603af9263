#pragma once
// The help-desk identities of this installation, kept across runs.
//   contact_id               text: the help desk's contact (its source_id); no value when absent
//   chat_id                  text: the conversation id; no value when absent
//   chat_socket_id           text: the contact's pubsub token for the live socket; no value when
//                            absent
//   operator_messages_count  integer: operator messages the user has seen; 0 when absent
//
// The contact id and the token give read access to the conversation: the repository registers
// them with the log as secrets, and the preference file is readable by its owner only.
// The text writers wait for the save; saveOperatorMessagesCount completes without waiting.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class ChatStorage : public BaseStorage {
public:
    // log: where a failed save of saveOperatorMessagesCount is logged (may be null).
    explicit ChatStorage(std::shared_ptr<PreferenceStore> store = nullptr, LogHub* log = nullptr)
        : BaseStorage(std::move(store)), log_(log) {}

    static inline const QString kContactId = QStringLiteral("contact_id");
    static inline const QString kChatId = QStringLiteral("chat_id");
    static inline const QString kChatSocketId = QStringLiteral("chat_socket_id");
    static inline const QString kOperatorMessagesCount = QStringLiteral("operator_messages_count");

    [[nodiscard]] QCoro::Task<std::optional<QString>> getContactId();
    [[nodiscard]] QCoro::Task<> saveContactId(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getChatId();
    [[nodiscard]] QCoro::Task<> saveChatId(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getChatSocketId();
    [[nodiscard]] QCoro::Task<> saveChatSocketId(QString id);
    [[nodiscard]] QCoro::Task<int> getOperatorMessagesCount();
    [[nodiscard]] QCoro::Task<> saveOperatorMessagesCount(int count);

private:
    LogHub* log_;
};
