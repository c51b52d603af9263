/*
 * Keeps the support chat's message list, unread count and send errors, and passes messages, files
 * and logs to a ChatSource. Own messages enter the list before they are sent and carry a non-zero
 * localId, by which a later failure, resend or deletion finds them again. Incoming messages arrive
 * through one stream subscription, opened by the first startChat() and cancelled by close() or the
 * destructor. The count of operator messages already seen is saved through the source, so
 * checkUnreadMessages() can work out what is new. File dialogs and link opening come in through
 * Platform.
 */
#include "presentation/bloc/chat/chat_cubit.h"

#include "core/utils/platform/link_service.h"
#include "data/repositories/chat_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/logging/log_hub.h"
#include "presentation/bloc/chat/chat_source.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// Counts the messages that are not the user's own. This total is saved as "seen" when the chat is
// opened and left.
int ChatState::operatorMessagesCount() const
{
    return int(std::count_if(messageList.begin(), messageList.end(), [](const ChatMessageModel& m) { return !m.mine; }));
}

const QStringList& ChatCubit::allowedExtensions()
{
    // Written without dots; the file dialog turns each into a pattern, "jpg" into "*.jpg".
    static const QStringList extensions{"jpg", "jpeg", "png", "webp", "mp4", "mov", "pdf", "txt", "doc", "docx"};
    return extensions;
}

namespace {

// Copies into a temporary file beside the target, which replaces the target only once the copy
// is complete: a failed copy leaves whatever was there.
void copyOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + target + QStringLiteral(": ") + out.errorString());
    while (!in.atEnd()) {
        // Reads at most 65536 bytes at a time, so a large file is never held in memory whole. An
        // empty source skips the loop and still gives an empty target.
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk alone does not prove a failure, so the error state is asked as well.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw Exception(QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
        if (out.write(chunk) != chunk.size())
            throw Exception(QStringLiteral("cannot write ") + target + QStringLiteral(": ") + out.errorString());
    }
    // Only commit() puts the temporary file in the target's place. When an exception leaves the
    // function earlier, QSaveFile discards what was written.
    if (!out.commit())
        throw Exception(QStringLiteral("cannot write ") + target + QStringLiteral(": ") + out.errorString());
}

} // namespace

ChatCubit::Platform ChatCubit::desktopPlatform(std::shared_ptr<LinkService> links)
{
    // Checked here because the link service is used only later, inside the openExternal callback,
    // which shares its ownership.
    if (!links)
        throw Exception(QStringLiteral("the chat holder's platform needs the link service"));
    Platform p;
    p.pickFile = [](const QStringList& extensions) -> std::optional<QString> {
        QStringList patterns;
        for (const QString& e : extensions)
            patterns << QStringLiteral("*.") + e;
        const QString path = QFileDialog::getOpenFileName(nullptr, {}, {}, QStringLiteral("(%1)").arg(patterns.join(' ')));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
    p.saveTarget = [](const QString& suggested) -> std::optional<QString> {
        // The dialog adds the suffix to a bare name before it asks about replacing a file, so
        // the user confirms the name that is written.
        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    p.openExternal = [links = std::move(links)](QUrl url) { return links->openLink(url.toString()); };
    return p;
}

ChatCubit::ChatCubit(LogHub& log, Clock& clock, std::shared_ptr<ChatSource> chat, Platform platform)
    : Cubit(ChatState{}), log_(log), clock_(clock), chat_(std::move(chat)), platform_(std::move(platform))
{
    if (!platform_.openExternal)
        throw Exception(QStringLiteral("the chat holder needs a way to open files and links"));
}

ChatCubit::~ChatCubit()
{
    // Covers a cubit destroyed without close(), which resets the pointer and so leaves nothing to
    // cancel here.
    if (subscription_)
        subscription_->cancel();
}

// The missing address tells the log entry from a picked file that happens to have the same name: a
// picked file carries its path.
bool ChatCubit::isLogFile(const ChatMessageModel& message)
{
    return message.attachment && message.attachment->name == ChatRepository::kLogFileName && message.attachment->address.isEmpty();
}

ChatMessageModel ChatCubit::ownMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> attachment)
{
    ChatMessageModel m;
    m.mine = true;
    m.time = clock_.nowMs();
    m.text = std::move(text);
    m.attachment = std::move(attachment);
    // Unique within this cubit. Messages with localId 0 did not start here, and mark(),
    // resendMessage(), deleteMessage() and saveFile() all treat 0 that way.
    m.localId = nextId_++;
    return m;
}

// A new own message also clears the general send error, in the same update, so listeners see both
// changes together.
void ChatCubit::append(QList<ChatMessageModel> messages)
{
    update([&](auto& s) {
        s.messageList << messages;
        s.isSendError = false;
    });
}

// Sets the error flag on the listed entries and on the chat as a whole. An id whose message was
// deleted meanwhile matches nothing, but isSendError still follows the outcome.
void ChatCubit::mark(const QList<quint64>& ids, bool error)
{
    update([&](auto& s) {
        for (ChatMessageModel& m : s.messageList)
            if (m.localId != 0 && ids.contains(m.localId))
                m = m.copyWith(error);
        s.isSendError = error;
    });
}

void ChatCubit::onArrival(const ChatMessageModel& message)
{
    update([&](auto& s) {
        s.messageList << message;
        // While the user is in the chat a message counts as read on arrival; after setUserLeaved()
        // each one raises the counter.
        if (!s.isUserInChat)
            ++s.unreadMessagesCount;
    });
}

QCoro::Task<> ChatCubit::startChat()
{
    update([&](auto& s) {
        s.isInitializing = true;
        s.unreadMessagesCount = 0;
        s.isUserInChat = true;
    });
    // Later calls keep the first subscription. A second one would add each incoming message twice.
    if (!subscription_) {
        QPointer<ChatCubit> self(this);
        subscription_ = chat_->messagesStream().listen([self](const ChatMessageModel& message) {
            if (self && !self->isClosed())
                self->onArrival(message);
        });
    }
    try {
        co_await chat_->loadContact();
        const std::optional<ChatResponseModel> conversation = co_await chat_->loadMessages();
        update([&](auto& s) { s.messageList = conversation ? conversation->messages : QList<ChatMessageModel>{}; });
        co_await chat_->connectSocket();
        // Saves the loaded operator messages as seen, the baseline for checkUnreadMessages(). An
        // exception in any step above skips this, so unseen messages are not recorded as read.
        co_await chat_->saveOperatorMessagesCount(state().operatorMessagesCount());
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit _initChatwoot error ") + errorText(std::current_exception()));
        // A failed start shows an empty list; the initializing flag is cleared below in both
        // cases.
        update([&](auto& s) { s.messageList.clear(); });
    }
    update([&](auto& s) { s.isInitializing = false; });
}

QCoro::Task<> ChatCubit::checkUnreadMessages()
{
    try {
        const std::optional<ChatResponseModel> conversation = co_await chat_->loadMessages();
        int operatorMessages = 0;
        if (conversation)
            for (const ChatMessageModel& m : conversation->messages)
                operatorMessages += m.mine ? 0 : 1;
        const int seen = co_await chat_->getOperatorMessagesCount();
        // With 7 operator messages in the conversation and 5 saved as seen, 2 are unread. If
        // either request fails, the old count stays.
        update([&](auto& s) { s.unreadMessagesCount = operatorMessages - seen; });
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit checkUnreadMessages error: ") + errorText(std::current_exception()));
    }
}

// Cancelling and failing both return nothing, and sendMessage() then stops before creating a
// message. They differ in the log: debug for a cancelled dialog, error for the rest.
std::optional<ChatAttachmentModel> ChatCubit::pickAttachment()
{
    try {
        const std::optional<QString> path = platform_.pickFile(allowedExtensions());
        if (!path) {
            log_.debug(QStringLiteral("chat_cubit sendMessage Пользователь отменил прикрепление файла"));
            return std::nullopt;
        }
        const QFileInfo file(*path);
        // A file of exactly kMaxFileBytes passes. A larger one raises the state flag and then
        // throws to the handler below, which logs it.
        if (file.size() > kMaxFileBytes) {
            setIsFileSizeError(true);
            throw Exception(QStringLiteral("Слишком большой файл"));
        }
        return ChatAttachmentModel{file.fileName(), *path};
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit _getAttachment ") + errorText(std::current_exception()));
        return std::nullopt;
    }
}

// Takes the message by reference across a wait, so callers must keep it alive in their own frame.
// sendMessage() and resendMessage() pass a local copy, not an entry of the list, which may change
// meanwhile.
QCoro::Task<> ChatCubit::send(const ChatMessageModel& message)
{
    if (isLogFile(message))
        co_await chat_->sendLogs(std::nullopt);
    else
        co_await chat_->sendMessage(message.text, message.attachment);
}

QCoro::Task<> ChatCubit::sendMessage(bool isFile, bool isLogFile)
{
    std::optional<QString> text;
    std::optional<ChatAttachmentModel> attachment;
    // The log request wins over isFile, and a file goes without text. Blank input ends the call
    // before the field is cleared or a message added.
    if (isLogFile) {
        attachment = ChatAttachmentModel{ChatRepository::kLogFileName, QString()};
    } else if (isFile) {
        attachment = pickAttachment();
        if (!attachment)
            co_return;
    } else {
        const QString trimmed = input_.text().trimmed();
        if (trimmed.isEmpty())
            co_return;
        text = trimmed;
    }
    const ChatMessageModel message = ownMessage(text, attachment);
    input_.clear();
    // Added before sending, so the message shows at once; a failure marks this entry by its id
    // instead of removing it.
    append({message});
    try {
        co_await send(message);
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit sendMessage ") + errorText(std::current_exception()));
        mark({message.localId}, true);
    }
}

QCoro::Task<> ChatCubit::sendErrorWithLogs(QString text)
{
    ChatMessageModel note = ownMessage(text, std::nullopt);
    ChatMessageModel logs = ownMessage(std::nullopt, ChatAttachmentModel{ChatRepository::kLogFileName, QString()});
    // Both entries get one time, as the clock may have moved between the two ownMessage() calls.
    logs.time = note.time;
    append({note, logs});
    try {
        co_await chat_->sendMessage(text, std::nullopt);
        co_await chat_->sendLogs(std::nullopt);
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit sendMessage ") + errorText(std::current_exception()));
        // The logs go only after the text succeeded. A failure of either request marks both
        // entries.
        mark({note.localId, logs.localId}, true);
    }
}

QCoro::Task<> ChatCubit::resendMessage(quint64 localId)
{
    const auto& list = state().messageList;
    const auto found = std::find_if(list.begin(), list.end(), [localId](const ChatMessageModel& m) { return m.localId == localId; });
    // Id 0 is refused because messages read back from the help desk may share it, and a search
    // would hit an arbitrary one.
    if (localId == 0 || found == list.end())
        co_return;
    // Copied before mark() changes the list, after which `found` may no longer be valid. The entry
    // keeps its place and is not added again.
    const ChatMessageModel message = found->copyWith(false);
    mark({localId}, false);
    try {
        co_await send(message);
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit resendMessage ") + errorText(std::current_exception()));
        mark({localId}, true);
    }
}

// Removes the entry from the shown list only; the source is not told. The test for 0 keeps one
// call from deleting every message without a local id.
void ChatCubit::deleteMessage(quint64 localId)
{
    update([&](auto& s) {
        s.messageList.removeIf([localId](const ChatMessageModel& m) { return localId != 0 && m.localId == localId; });
    });
}

void ChatCubit::setIsFileSizeError(bool value)
{
    update([&](auto& s) { s.isFileSizeError = value; });
}

QCoro::Task<> ChatCubit::saveFile(ChatMessageModel message)
{
    try {
        if (!message.attachment || isLogFile(message))
            co_return;
        const QString address = message.attachment->address;
        // Only a message sent from this run carries a path of this machine; every other
        // attachment, the user's own ones read back from the help desk included, is an address
        // the help desk gave.
        if (!message.mine || message.localId == 0) {
            const QUrl url(address, QUrl::StrictMode);
            const QUrl origin = chat_->helpDeskOrigin();
            if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
                url.host().compare(origin.host(), Qt::CaseInsensitive) != 0 || url.port(443) != origin.port(443))
                throw Exception(QStringLiteral("refused: not an https address of the help desk: ") + address);
            co_await platform_.openExternal(url);
            co_return;
        }
        // The user's own file, sent from this machine.
        const QFileInfo source(address);
        const std::optional<QString> target = platform_.saveTarget(source.fileName());
        if (!target)
            co_return;
        copyOver(address, *target);
    } catch (...) {
        log_.error(QStringLiteral("chat_cubit saveFile ") + errorText(std::current_exception()));
    }
}

void ChatCubit::setUserLeaved()
{
    // The count is taken now, from the current list, though the saving runs on unawaited. Messages
    // arriving after the flag drops below are counted as unread.
    runDetached(chat_->saveOperatorMessagesCount(state().operatorMessagesCount()), OnFailure::logged(&log_, QStringLiteral("chat_cubit setUserLeaved")));
    update([&](auto& s) { s.isUserInChat = false; });
    runDetached(chat_->closeSocket(), OnFailure::logged(&log_, QStringLiteral("chat_cubit setUserLeaved")));
}

void ChatCubit::close()
{
    // A second call returns here, so the source is disposed of only once.
    if (isClosed())
        return;
    if (subscription_)
        subscription_->cancel();
    subscription_.reset();
    // Runs on without the holder, which may be deleted right after this.
    runDetached([](std::shared_ptr<ChatSource> chat) -> QCoro::Task<> {
        co_await chat->disposeChat();
        co_await chat->closeSocket();
    }(chat_), OnFailure::logged(&log_, QStringLiteral("chat_cubit close")));
    CubitBase::close();
}
