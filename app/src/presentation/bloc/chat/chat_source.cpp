/*
 * Adapts a ChatRepository to the ChatSource interface by handing each help-desk call straight to
 * it, with no state, retry or error handling in between, so a failure in the repository reaches
 * the awaiting caller unchanged. The help-desk origin is the one answer given here, from the value
 * passed at construction.
 */
#include "presentation/bloc/chat/chat_source.h"

#include "data/repositories/chat_repository.h"

namespace {

class RepositorySource : public ChatSource {
public:
    RepositorySource(std::shared_ptr<ChatRepository> repository, QUrl origin)
        : repository_(std::move(repository)), origin_(std::move(origin))
    {
    }

    QCoro::Task<> loadContact() override { co_await repository_->loadContact(); }
    QCoro::Task<std::optional<ChatResponseModel>> loadMessages() override { co_return co_await repository_->loadMessages(); }
    QCoro::Task<> connectSocket() override { co_await repository_->connectSocket(); }
    // Hands on the reference the repository returns; nothing is buffered or filtered on the way.
    BroadcastStream<ChatMessageModel>& messagesStream() override { return repository_->messagesStream(); }
    // Both arguments are taken by value, so the coroutine owns them before moving them on.
    QCoro::Task<> sendMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> file) override
    {
        co_await repository_->sendMessage(std::move(text), std::move(file));
    }
    QCoro::Task<> sendLogs(std::optional<QString> note) override { co_await repository_->sendLogs(std::move(note)); }
    QCoro::Task<> closeSocket() override { co_await repository_->closeSocket(); }
    QCoro::Task<> disposeChat() override { co_await repository_->disposeChat(); }
    QCoro::Task<int> getOperatorMessagesCount() override { co_return co_await repository_->getOperatorMessagesCount(); }
    QCoro::Task<> saveOperatorMessagesCount(int count) override { co_await repository_->saveOperatorMessagesCount(count); }
    QUrl helpDeskOrigin() const override { return origin_; }

private:
    // Shared ownership: the repository lives at least as long as this adapter.
    std::shared_ptr<ChatRepository> repository_;
    QUrl origin_;
};

} // namespace

std::shared_ptr<ChatSource> chatSourceOf(std::shared_ptr<ChatRepository> repository, QUrl helpDeskOrigin)
{
    return std::make_shared<RepositorySource>(std::move(repository), std::move(helpDeskOrigin));
}
