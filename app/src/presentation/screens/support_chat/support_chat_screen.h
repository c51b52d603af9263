#pragma once
// The support chat: the settings pane's "Online chat" and the page "/support_chat".
//
// SupportChatScreen: the header (with the close control when onClose is given), the messages of
// ChatCubit 16 apart, and the input area. After its first frame it starts the chat. A cover in
// the primary colour with a spinner hides the list while the chat loads and until the first
// scroll to the end has settled (timings().chatFirstScrollSettle after the jump; the cover always
// goes then). When the number of messages changes, the file-size flag turns on, or loading ends,
// the list scrolls to the end after the next frame: the first time at once, later animated
// (timings().chatScrollAnimation, ease-in-out). The file-size flag is cleared, then
// FileLimitExceededPopup opens.
// Leaving the chat by any road (the close control, the pane replaced, the tab switched, the page
// closed) tells the holder once that the user left (setUserLeaved): the screen does it when it
// goes, so later operator messages count as unread.
//
// ChatInputArea (88 high): the attach button (a picked file is sent, then the field takes the
// focus), the one-line field on the holder's input text (Enter sends and the field keeps the
// focus) and, while the text is not empty, the send button at its end.

#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ChatCubit;
class ChatMessage;
class IconButtonApp;
class LinkService;
class PopupHost;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;
class TextFieldApp;
struct ChatState;

class ChatInputArea : public QWidget {
public:
    explicit ChatInputArea(ChatCubit& cubit, QWidget* parent = nullptr);

    TextFieldApp* field() const { return field_; }
    IconButtonApp* attachButton() const { return attach_; }
    IconButtonApp* sendButton() const { return send_; }

private:
    QPointer<ChatCubit> cubit_;
    TextFieldApp* field_ = nullptr;
    IconButtonApp* attach_ = nullptr;
    IconButtonApp* send_ = nullptr;
};

class SupportChatScreen : public QWidget {
public:
    // popups: where the file-limit popup opens; links (not null): opens the messages' links;
    // pictures: where the messages' attached pictures come from.
    SupportChatScreen(ChatCubit& cubit, std::shared_ptr<PopupHost> popups, std::shared_ptr<LinkService> links, PictureSource pictures,
                      std::function<void()> onClose, QWidget* parent = nullptr);
    ~SupportChatScreen() override;

    QList<ChatMessage*> messages() const { return messages_; }
    QWidget* cover() const { return cover_; }
    QScrollArea* list() const { return scroll_; }
    ChatInputArea* inputArea() const { return input_; }

private:
    void render(const ChatState& state);
    void scheduleScroll();
    void scrollToEnd();
    void leave();

    QPointer<ChatCubit> cubit_;
    std::shared_ptr<PopupHost> popups_;
    std::shared_ptr<LinkService> links_;
    PictureSource pictures_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* cover_ = nullptr;
    ChatInputArea* input_ = nullptr;
    QList<ChatMessage*> messages_;
    QPropertyAnimation* animation_ = nullptr;
    bool firstScroll_ = true;
    bool settling_ = false;
    bool left_ = false;
};

class FileLimitExceededPopup : public QWidget {
public:
    explicit FileLimitExceededPopup(QWidget* parent = nullptr);
};

// The settings pane's chat view and the "/support_chat" page, on the window's chat holder.
void registerSupportChatPane(std::function<PictureSource()> pictures);
QWidget* supportChatPage(PictureSource pictures);
