/*
 * Builds the widget for one support-chat message from a model that the widget keeps unchanged. The
 * constructor stacks the sender label, the bubble, the action buttons and the failure controls,
 * leaving out what the model does not call for; afterwards language, theme and picture-loading
 * callbacks update what is shown. Presses that concern the chat go to the ChatCubit through a
 * QPointer that is checked first, and pressed links go to the LinkService. MessageText reports its
 * height for a given width, which lets the surrounding layouts fit the bubble to wrapped text.
 */
#include "presentation/screens/support_chat/chat_message.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/text_style_app.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/support_chat/chat_message_format.h"

#include <QHBoxLayout>
#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QtMath>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kOwnIndent = 44;
const QSize kPictureBox(240, 240);

// The bubble: filled for own messages; reports a left-button release inside it.
class Bubble : public QWidget {
public:
    Bubble(bool filled, std::function<void()> onTap) : filled_(filled), onTap_(std::move(onTap)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!filled_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(CurrentTheme::data().focusColor);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt keeps sending the mouse to the widget that was pressed, so a release may lie outside
        // the bubble; that one is not a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    bool filled_;
    std::function<void()> onTap_;
};

// The message's text: selectable, its links pressable, wrapped at word boundaries and inside a
// word wider than the row, so no text makes the bubble wider than its row. As tall as its lines
// at the width it gets; the wheel scrolls the chat, not the text.
class MessageText : public QTextBrowser {
public:
    MessageText()
    {
        setObjectName(QStringLiteral("chat_message_text"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // With this off, QTextBrowser does not navigate to a pressed link itself, which would
        // replace the message; the press is only reported through anchorClicked.
        setOpenLinks(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        setFocusPolicy(Qt::ClickFocus);
        // The bubble's layout already supplies the margins, and a margin here would add to the
        // measured height.
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // New HTML or another font changes the number of lines; the layouts must then ask for the
        // height again. The signal blocker in heightForWidth keeps its own measuring from ending
        // up here.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { updateGeometry(); });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextDocument* doc = document();
        const qreal before = doc->textWidth();
        // Measuring lays the document out at the width asked and then back, which changes nothing:
        // its size signals stay quiet, or each measure would ask the layouts to measure again and
        // the chat would lay itself out without end.
        const QSignalBlocker quiet(doc->documentLayout());
        // A width of zero or less would switch wrapping off or make no sense to the document, so
        // at least 1 is used.
        doc->setTextWidth(std::max(1, width));
        const int height = qCeil(doc->size().height());
        doc->setTextWidth(before);
        return height;
    }
    QSize sizeHint() const override
    {
        // About a paragraph's width; the row gives the bubble its own width anyway.
        const int width = std::min(qCeil(document()->idealWidth()), fontMetrics().averageCharWidth() * 60);
        return {width, heightForWidth(width)};
    }
    // One character by one line: the small minimum replaces the larger one of a scroll area, so a
    // narrow pane can squeeze the text and make it wrap.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth(), fontMetrics().height()}; }

protected:
    // An ignored wheel event travels on to the parent widgets, and so reaches the chat's scroll
    // area.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// The picture icon (following the theme) over the attachment's shortened name.
QWidget* iconAndName(const QString& name)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ImagesSvgApp::pictureIcon(48), 0, Qt::AlignLeft);
    column->addWidget(new TextApp({.text = shownAttachmentName(name), .role = TextNumberStyle::body}));
    // The icon and the label let the mouse through, so a release over them still counts as a tap
    // on the bubble. This runs after both are added, because adding them to the layout is what
    // makes them children of the box.
    for (QWidget* child : box->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

} // namespace

// The message is moved into message_ first, so everything below reads the member and not the
// emptied parameter. The clock is kept by address in the time label's callback and must outlive
// this widget. pictures_ has to be set before attachmentBody() runs, since that hands it to the
// picture widget.
ChatMessage::ChatMessage(ChatCubit& cubit, ChatMessageModel message, std::shared_ptr<LinkService> links, const Clock& clock,
                         std::function<void()> openConfigCheck, PictureSource pictures, QWidget* parent)
    : QWidget(parent), cubit_(&cubit), message_(std::move(message)), pictures_(std::move(pictures))
{
    if (!links)
        throw Exception(QStringLiteral("a chat message needs the link service"));
    const AppLocalizations& t = AppLocalizations::of();
    const bool mine = message_.mine;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!mine) {
        auto* sender = new QHBoxLayout;
        sender->setContentsMargins(12, 0, 0, 0); // level with the bubble's text
        auto* name = new TextApp({.text = t.zanto_bot(), .role = TextNumberStyle::body, .isSecondary = true});
        onLanguageChanged(name, [name] { name->setText(AppLocalizations::of().zanto_bot()); });
        sender->addWidget(name);
        column->addLayout(sender);
    }

    // Capturing this is sound because the bubble becomes a child of this widget and goes with it.
    bubble_ = new Bubble(mine, [this] { tapBubble(); });
    bubble_->setObjectName(QStringLiteral("chat_bubble"));
    bubble_->setCursor(ChatCubit::isLogFile(message_) ? Qt::IBeamCursor : Qt::PointingHandCursor);
    auto* inside = new QVBoxLayout(bubble_);
    inside->setContentsMargins(12, 10, 12, 8);
    inside->setSpacing(6);
    if (message_.attachment)
        inside->addWidget(attachmentBody(), 0, Qt::AlignLeft);
    if (message_.text) {
        text_ = new MessageText;
        // The lambda holds its own shared pointer to the link service, which keeps the service
        // alive as long as the connection exists.
        connect(text_, &QTextBrowser::anchorClicked, this,
                [links](const QUrl& link) { runDetached(links->openLink(link.toString()), QStringLiteral("chat_message openLink")); });
        // The link colour is written into the HTML, so a theme change has to build the HTML again;
        // a new palette alone would leave the links in the old colour. The callback keeps its own
        // copy of the text for that.
        onThemeChanged(text_, [view = text_, text = *message_.text] {
            const TextStyle style = TextStyleApp::getTextStyle(TextNumberStyle::body, {});
            view->document()->setDefaultFont(style.font());
            view->setFont(style.font());
            QPalette palette = view->palette();
            // All three groups are set, or the text could change colour when the window loses
            // focus. The transparent base lets the bubble's fill show behind the text.
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                palette.setColor(group, QPalette::Text, CurrentTheme::data().hintColor);
                palette.setColor(group, QPalette::Base, Qt::transparent);
            }
            view->setPalette(palette);
            view->setHtml(linkedMessageHtml(text, CurrentTheme::data().linkColor));
        });
        inside->addWidget(text_);
    }
    auto* time = new TextApp({.role = TextNumberStyle::subtitle, .alignment = Qt::AlignRight, .isSecondary = true});
    onLanguageChanged(time, [time, at = message_.time, clock = &clock] {
        time->setText(messageTimeLabel(at, clock->nowMs(), CurrentLanguage::languageCode()));
    });
    inside->addWidget(time);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A text-only bubble takes the stretch and fills the row: in a row 400 wide an own message
    // gets 400 - 44 = 356, of which 332 is left for the text after the 12 margins on both sides.
    // With an attachment the bubble has stretch 0 and an empty stretch takes the rest, which
    // pushes it to its side.
    const bool fullWidth = !message_.attachment;
    if (mine) {
        row->addSpacing(kOwnIndent);
        if (!fullWidth)
            row->addStretch(1);
        row->addWidget(bubble_, fullWidth ? 1 : 0);
    } else {
        row->addWidget(bubble_, fullWidth ? 1 : 0);
        if (!fullWidth)
            row->addStretch(1);
    }
    column->addLayout(row);

    if (!message_.actions.isEmpty()) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        for (const ChatAction action : message_.actions) {
            std::function<void()> press;
            // A pointer to the getter, not the string, is kept so that the language callback can
            // fetch the same text again. It stays null for ChatAction::none, whose button has an
            // empty label and no language callback.
            QString (AppLocalizations::*text)() const = nullptr;
            switch (action) {
            case ChatAction::sendLogs:
                text = &AppLocalizations::send_logs;
                // The closure copies the QPointer and does not capture this, so it depends only on
                // the cubit still being there.
                press = [c = cubit_] {
                    if (c)
                        runDetached(c->sendMessage(false, true), QStringLiteral("chat_message sendLogs"));
                };
                break;
            case ChatAction::checkConfig:
                text = &AppLocalizations::config_selection;
                press = [openConfigCheck] {
                    if (openConfigCheck)
                        openConfigCheck();
                };
                break;
            case ChatAction::none:
                press = [] {};
                break;
            }
            auto* button = new ButtonMain({.action = press, .text = text ? (t.*text)() : QString(), .style = ButtonStyleType::outlined, .fullWidth = false,
                                           .horizontalMargin = 16, .verticalMargin = 10, .textRole = TextNumberStyle::buttonS});
            if (text)
                onLanguageChanged(button, [button, text] { button->setText((AppLocalizations::of().*text)()); });
            actions_ << button;
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    }

    if (message_.isError) {
        // Delete and Retry carry the id by value. Their effect on the message list may make the
        // screen drop this widget, and the closures then need nothing from it.
        const quint64 id = message_.localId;
        auto* controls = new QHBoxLayout;
        controls->setSpacing(8);
        controls->addStretch(1);
        auto* failed = new TextApp({.text = t.sending_error(), .role = TextNumberStyle::error});
        controls->addWidget(failed, 0, Qt::AlignVCenter);
        delete_ = new ButtonMain({.action = [c = cubit_, id] { if (c) c->deleteMessage(id); },
                                  .text = t.delete_word(), .style = ButtonStyleType::outlined, .keepCase = true, .fullWidth = false,
                                  .horizontalMargin = 16, .verticalMargin = 8, .textRole = TextNumberStyle::buttonS});
        retry_ = new ButtonMain({.action = [c = cubit_, id] {
                                     if (c)
                                         runDetached(c->resendMessage(id), QStringLiteral("chat_message resendMessage"));
                                 },
                                 .text = t.retry(), .style = ButtonStyleType::accent, .keepCase = true, .fullWidth = false,
                                 .horizontalMargin = 16, .verticalMargin = 8, .textRole = TextNumberStyle::buttonS});
        controls->addWidget(delete_);
        controls->addWidget(retry_);
        // Registered after both buttons are created, since the callback uses delete_ and retry_
        // without a null check.
        onLanguageChanged(this, [this, failed] {
            failed->setText(AppLocalizations::of().sending_error());
            delete_->setText(AppLocalizations::of().delete_word());
            retry_->setText(AppLocalizations::of().retry());
        });
        column->addLayout(controls);
    }
}

// Call this only when the message has an attachment: the optional is dereferenced unchecked.
// picture_ is set only on the path that creates a picture widget, so it stays null for the log
// file and for addresses that are not https.
QWidget* ChatMessage::attachmentBody()
{
    const ChatAttachmentModel& attachment = *message_.attachment;
    const QUrl address(attachment.address, QUrl::StrictMode);
    if (ChatCubit::isLogFile(message_) || address.scheme() != QLatin1String("https"))
        return iconAndName(attachment.name);
    // The icon and name until the picture is there, and for good when it cannot be loaded.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* fallback = iconAndName(attachment.name);
    // The download limit is the same constant the cubit defines for files. The box bounds the
    // picture's size without fixing it, so a smaller picture need not fill 240 by 240.
    auto* picture = new NetworkPictureWidget({.url = address, .maxSize = kPictureBox, .fixedSize = false, .maxBytes = ChatCubit::kMaxFileBytes, .source = pictures_});
    // Taps pass through the picture to the bubble, whose handler saves the file.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->hide();
    picture_ = picture;
    layout->addWidget(fallback);
    layout->addWidget(picture);
    // Exactly one of the two widgets is visible after this runs. The raw pointers hold because
    // both are children of the holder, which is also the connection's context.
    const auto showOutcome = [fallback, picture](bool shown) {
        fallback->setVisible(!shown);
        picture->setVisible(shown);
    };
    connect(picture, &NetworkPictureWidget::finished, holder, showOutcome);
    // A picture loaded before comes from the cache at once, before the connection above.
    if (picture->status() != NetworkPictureWidget::Status::loading)
        showOutcome(picture->status() == NetworkPictureWidget::Status::shown);
    return holder;
}

bool ChatMessage::isBubbleTappable() const
{
    return message_.attachment && !ChatCubit::isLogFile(message_);
}

// The bubble reports each left-button release inside it, so the decision whether a tap means
// anything is made here; text-only messages and log files stop at this test.
void ChatMessage::tapBubble()
{
    if (!isBubbleTappable() || !cubit_)
        return;
    runDetached(cubit_->saveFile(message_), QStringLiteral("chat_message saveFile"));
}
