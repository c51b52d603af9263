#pragma once
// One message of the support chat.
//
// Own messages stand on the right (44 free on the left) in a bubble filled with the theme's focus
// colour; operator messages on the left, without a fill, under the label "Zanto BOT". A bubble
// with an attachment is as wide as its content, a text-only one takes the row's width. Inside:
// the attachment, the text, the time (right-aligned). Under the bubble: the operator's action
// buttons, then, for a failed message, "Sending error!" with Delete and Retry, which act on this
// message.
//
// Attachment: the log file shows the picture icon over its name; any other attachment shows the
// picture at its address when that is https (fetched size-capped), else, and while it loads or
// when it fails, the icon over the shortened name. A tap on a bubble with an attachment other
// than the log file saves or opens it (ChatCubit::saveFile); other taps do nothing.
// Text: selectable; only the web addresses are links (opened through the LinkService it is handed), the rest is
// plain text, whatever markup it holds. It wraps at word boundaries, and inside a word that is
// wider than the row, so a bubble is never wider than its row.

#include "data/models/chat_message_model.h"

#include "presentation/common_widgets/pictures/network_picture_widget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ButtonMain;
class ChatCubit;
class Clock;
class LinkService;
class QTextBrowser;

class ChatMessage : public QWidget {
public:
    // links (not null): opens the text's links; clock: the time label's present; openConfigCheck:
    // the "check configuration" action's step (may be empty: the action then does nothing);
    // pictures: where an attached picture comes from.
    ChatMessage(ChatCubit& cubit, ChatMessageModel message, std::shared_ptr<LinkService> links, const Clock& clock,
                std::function<void()> openConfigCheck, PictureSource pictures = {}, QWidget* parent = nullptr);

    const ChatMessageModel& message() const { return message_; }
    QWidget* bubble() const { return bubble_; }
    QTextBrowser* textView() const { return text_; }
    QList<ButtonMain*> actionButtons() const { return actions_; }
    ButtonMain* deleteButton() const { return delete_; }
    ButtonMain* retryButton() const { return retry_; }
    // The attachment's picture widget; null when the attachment is not a https picture.
    QWidget* picture() const { return picture_; }

    // Whether a tap on the bubble does anything.
    bool isBubbleTappable() const;
    void tapBubble();

private:
    QWidget* attachmentBody();

    QPointer<ChatCubit> cubit_;
    ChatMessageModel message_;
    PictureSource pictures_;
    QWidget* bubble_ = nullptr;
    QTextBrowser* text_ = nullptr;
    QWidget* picture_ = nullptr;
    QList<ButtonMain*> actions_;
    ButtonMain* delete_ = nullptr;
    ButtonMain* retry_ = nullptr;
};
