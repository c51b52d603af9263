/*
 * Stores chat identifiers and a message counter, each under its own key of the preference store.
 * The identifier setters await the save, so its failure reaches the caller. The counter's save is
 * handed to finishInBackground instead, and a failure there goes to the log.
 */
#include "data/datasource/local/prefs/chat_storage.h"

QCoro::Task<std::optional<QString>> ChatStorage::getContactId()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kContactId);
}

QCoro::Task<> ChatStorage::saveContactId(QString id)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kContactId, id);
}

QCoro::Task<std::optional<QString>> ChatStorage::getChatId()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kChatId);
}

QCoro::Task<> ChatStorage::saveChatId(QString id)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kChatId, id);
}

QCoro::Task<std::optional<QString>> ChatStorage::getChatSocketId()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kChatSocketId);
}

QCoro::Task<> ChatStorage::saveChatSocketId(QString id)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kChatSocketId, id);
}

QCoro::Task<int> ChatStorage::getOperatorMessagesCount()
{
    auto prefs = co_await preferences();
    // The stored integer is narrowed to int, and an absent one reads as 0.
    co_return int(prefs->getInt(kOperatorMessagesCount).value_or(0));
}

QCoro::Task<> ChatStorage::saveOperatorMessagesCount(int count)
{
    auto prefs = co_await preferences();
    // The caller has waited for the store but does not wait for this save, so completion does not
    // mean the count is on disk.
    finishInBackground(prefs->setInt(kOperatorMessagesCount, count), QStringLiteral("chat_storage saveOperatorMessagesCount"), log_);
}
