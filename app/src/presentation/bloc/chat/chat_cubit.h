#pragma once
// The support chat: the conversation shown by the chat screen, the operator messages not seen
// yet (the unread badge), the input text, and the sends of texts, picked files and the log file.
// The error popups' "Send logs" goes through it too (SupportChatPort).
//
// Every emit is built from the current state: a send finds its message again by its local id,
// so operator messages and other sends that arrived during its wait stay. Retry and Delete act
// on the message they stand under.
//
//   startChat()           in chat, unread 0, loading; subscribes to the live stream once
//                         (an arrival while not in chat counts as unread); loads contact and
//                         conversation, opens the socket, stores the seen operator count; a
//                         failure empties the list and is logged ("chat_cubit _initChatwoot
//                         error "); loading ends in every case
//   checkUnreadMessages() operator messages of the conversation minus the stored seen count;
//                         a failure is logged and changes nothing
//   sendMessage()         the input text trimmed (nothing when empty), a picked file (nothing
//                         when the pick is cancelled; over 10 MiB: isFileSizeError and nothing
//                         sent) or the log file; the input is cleared, the message shown, then
//                         sent; a failure marks it and sets isSendError
//   saveFile()            a received attachment opens only from an https address on the help
//                         desk's host; anything else (another scheme or host, a local or UNC
//                         path) is refused and logged. The user's own attachment (a local
//                         file) is copied to a chosen target, the source's extension added when
//                         the chosen name has none
//   setUserLeaved()       stores the seen count, not in chat, closes the socket (neither
//                         waited for)

#include "foundation/state/cubit.h"
#include "data/models/chat_message_model.h"
#include "foundation/core/broadcast_stream.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ChatSource;
class Clock;
class LinkService;
class LogHub;

struct ChatState {
    QList<ChatMessageModel> messageList;
    int unreadMessagesCount = 0;
    bool isUserInChat = false;
    bool isInitializing = false;
    bool isSendError = false;
    bool isFileSizeError = false;
    static constexpr bool kValueEquality = false;

    int operatorMessagesCount() const;
};

class ChatCubit : public Cubit<ChatState>, public SupportChatPort {
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 10'485'760;
    static const QStringList& allowedExtensions();

    // The platform's dialogs and launcher.
    struct Platform {
        // The path of one picked file with an allowed extension; none when cancelled.
        std::function<std::optional<QString>(const QStringList& extensions)> pickFile;
        // A target path for saving, which the user has confirmed; a bare name typed by the user
        // gets the suggested file name's suffix before that. None when cancelled.
        std::function<std::optional<QString>(const QString& suggestedFileName)> saveTarget;
        // Opens a saved attachment or a link; required.
        std::function<QCoro::Task<>(QUrl)> openExternal;
    };
    // The desktop's dialogs, with links opened through links (not null).
    static Platform desktopPlatform(std::shared_ptr<LinkService> links);

    // clock: the time of the user's own messages.
    ChatCubit(LogHub& log, Clock& clock, std::shared_ptr<ChatSource> chat, Platform platform);
    ~ChatCubit() override;

    TextEditingController& input() { return input_; }

    [[nodiscard]] QCoro::Task<> startChat();
    [[nodiscard]] QCoro::Task<> checkUnreadMessages();
    [[nodiscard]] QCoro::Task<> sendMessage(bool isFile = false, bool isLogFile = false);
    [[nodiscard]] QCoro::Task<> sendErrorWithLogs(QString text) override;
    bool isSendError() const override { return state().isSendError; }
    [[nodiscard]] QCoro::Task<> resendMessage(quint64 localId);
    void deleteMessage(quint64 localId);
    void setIsFileSizeError(bool value);
    [[nodiscard]] QCoro::Task<> saveFile(ChatMessageModel message);
    void setUserLeaved();
    // Ends the stream subscription, disposes of the help-desk client (its live socket closes and
    // is not reopened), then closes the holder. The window releasing its holder runs it
    // (makeCubit); safe to call more than once.
    void close();

    static bool isLogFile(const ChatMessageModel& message);

private:
    ChatMessageModel ownMessage(std::optional<QString> text, std::optional<ChatAttachmentModel> attachment);
    std::optional<ChatAttachmentModel> pickAttachment();
    [[nodiscard]] QCoro::Task<> send(const ChatMessageModel& message);
    void append(QList<ChatMessageModel> messages);
    void mark(const QList<quint64>& ids, bool error);
    void onArrival(const ChatMessageModel& message);

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<ChatSource> chat_;
    Platform platform_;
    TextEditingController input_;
    std::optional<BroadcastStream<ChatMessageModel>::Subscription> subscription_;
    quint64 nextId_ = 1;
};
