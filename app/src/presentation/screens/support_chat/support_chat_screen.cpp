/*
 * Shows the support chat as a header, a scrolling message list and an input row, all driven by one
 * ChatCubit. State changes reach render(), which updates the message widgets and the cover, while
 * a second listener picks out the changes that need a scroll to the end or the file-limit popup.
 * Scrolling is put off to the event loop so that it measures the list after the new widgets are
 * in. The cover hides the list until the chat is initialised and the first scroll has settled.
 * Leaving is reported to the cubit once, by closing or by destruction.
 */
#include "presentation/screens/support_chat/support_chat_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/app_error.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/settings_panes.h"
#include "presentation/screens/support_chat/chat_message.h"
#include "presentation/window_holders.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The opaque cover over the list while the chat loads.
class ChatCover : public QWidget {
public:
    ChatCover()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new CircularProgressLoader({.size = 48}), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor); }
};

// Takes the QPointer by value and checks it, so a press after the cubit is gone is ignored. The
// task runs detached: neither button waits for it.
void send(QPointer<ChatCubit> cubit, bool isFile)
{
    if (cubit)
        runDetached(cubit->sendMessage(isFile), QStringLiteral("chat_input_area sendMessage"));
}

} // namespace

// The text lives in the cubit's controller, not in this widget, so the field and the send button
// both follow cubit.input(). The suffix builder is what fills send_, which is why showSend checks
// it for null.
ChatInputArea::ChatInputArea(ChatCubit& cubit, QWidget* parent) : QWidget(parent), cubit_(&cubit)
{
    setObjectName(QStringLiteral("chat_input_area"));
    setFixedHeight(88);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(8);
    attach_ = new IconButtonApp({.icon = QStringLiteral("assets/icons/attach_file.svg"), .action = [this] {
                                     // After a press on the button the focus goes back to the
                                     // editor, so typing can continue without a click.
                                     send(cubit_, true);
                                     if (field_)
                                         field_->editor()->setFocus(Qt::OtherFocusReason);
                                 }});
    field_ = new TextFieldApp({.hint = AppLocalizations::of().write_a_message(),
                               .controller = &cubit.input(),
                               .clock = &Clock::current(),
                               .onSubmitted = [this](const QString&) {
                                   send(cubit_, false);
                                   // The field gives its focus up after a submit; the next message is typed here too.
                                   QTimer::singleShot(0, field_, [this] { field_->editor()->setFocus(Qt::OtherFocusReason); });
                               },
                               .inputAction = TextInputAction::send,
                               .suffix = [this] {
                                   send_ = new IconButtonApp({.icon = QStringLiteral("assets/icons/send.svg"), .action = [this] { send(cubit_, false); }});
                                   QSizePolicy keep = send_->sizePolicy();
                                   // The hidden send button keeps its place; otherwise the editor
                                   // would change width whenever the text becomes empty or stops
                                   // being so.
                                   keep.setRetainSizeWhenHidden(true);
                                   send_->setSizePolicy(keep);
                                   return send_;
                               }});
    row->addWidget(attach_, 0, Qt::AlignVCenter);
    row->addWidget(field_, 1, Qt::AlignVCenter);
    const auto showSend = [this] {
        if (send_ && cubit_)
            send_->setVisible(!cubit_->input().text().isEmpty());
    };
    showSend();
    // Covers changes that do not come from typing too, such as the cubit changing the controller's
    // text; the direct call before it sets the state for text that is already there.
    connect(&cubit.input(), &TextEditingController::changed, this, showSend);
    onLanguageChanged(this, [this] { field_->setHint(AppLocalizations::of().write_a_message()); });
}

// The list, the cover and the scroll animation are built before watch() and listen() are
// registered, because their callbacks use them. A null link service is refused here, since each
// ChatMessage would throw on it later.
SupportChatScreen::SupportChatScreen(ChatCubit& cubit, std::shared_ptr<PopupHost> popups, std::shared_ptr<LinkService> links,
                                     PictureSource pictures, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), cubit_(&cubit), popups_(std::move(popups)), links_(std::move(links)), pictures_(std::move(pictures))
{
    if (!links_)
        throw Exception(QStringLiteral("the support chat needs the link service"));
    setObjectName(QStringLiteral("SupportChatScreen"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding); // the whole height of its pane
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    std::function<void()> close;
    // Without onClose the header receives an empty function. With it, leave() runs first, because
    // onClose may replace the pane and destroy this screen.
    if (onClose)
        close = [this, onClose] {
            leave();
            onClose();
        };
    auto* header = new ScreenHeader({.title = AppLocalizations::of().online_chat(), .onClose = close, .closeFocusId = QStringLiteral("support_chat_close")});
    column->addWidget(header);
    onLanguageChanged(header, [header] { header->setTitle(AppLocalizations::of().online_chat()); });

    auto* area = new QWidget;
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus); // no stop of its own
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 12, 0);
    column_->setSpacing(16);
    // This stretch stays the last item of the column. It takes up spare height, so a few messages
    // stand at the top instead of spreading out.
    column_->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
    fadeScrollEdges(scroll_, pageBackground);
    cover_ = new ChatCover;
    stack->addWidget(scroll_, 0, 0);
    // Both widgets share one grid cell, and the later one lies on top, so the cover hides the list
    // without changing its layout.
    stack->addWidget(cover_, 0, 0);
    column->addWidget(area, 1);
    input_ = new ChatInputArea(cubit);
    column->addWidget(input_);

    animation_ = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    // A symmetric curve, slow at both ends. The last point has to be (1, 1), where the easing
    // ends.
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation_->setEasingCurve(easeInOut);
    // A list that grows while the scroll runs (a bar that shows narrows it) still ends at its end.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (animation_->state() == QAbstractAnimation::Running)
            animation_->setEndValue(maximum);
    });
    watch(&cubit, this, [this](const ChatState& s) { render(s); });
    // A last message that fails grows by its Delete and Retry row: the list follows it to its end.
    const auto lastFailed = [](const ChatState& s) { return !s.messageList.isEmpty() && s.messageList.last().isError; };
    // Scrolls when the number of messages changes, when the size error appears, when initialising
    // ends and when the last message turns failed. Each flag is compared with the previous state,
    // so an unrelated change, or a flag that merely stays set, does not pull the user back down.
    listen(&cubit, this,
           [lastFailed](const ChatState& prev, const ChatState& next) {
               return prev.messageList.size() != next.messageList.size() || (!prev.isFileSizeError && next.isFileSizeError) ||
                      (prev.isInitializing && !next.isInitializing) || (!lastFailed(prev) && lastFailed(next));
           },
           [this](const ChatState& next) {
               scheduleScroll();
               if (next.isFileSizeError && cubit_) {
                   // The flag is cleared before the popup opens, so the next oversized file again
                   // makes a change from false to true and is reported. Clearing it is a change
                   // from true to false, which the condition above does not react to.
                   cubit_->setIsFileSizeError(false);
                   runDetached(openPopup(popups_, new FileLimitExceededPopup), QStringLiteral("support_chat_screen openPopup"));
               }
           });
    // Starts the chat from the event loop, after construction is finished. The timer is bound to
    // this screen, so a screen destroyed before then starts nothing.
    QTimer::singleShot(0, this, [this] {
        if (cubit_ && !cubit_->isClosed())
            runDetached(cubit_->startChat(), QStringLiteral("support_chat_screen startChat"));
    });
}

SupportChatScreen::~SupportChatScreen() { leave(); }

// Reached from the close button and again from the destructor; left_ makes the second call do
// nothing. A cubit that is gone or closed is not told.
void SupportChatScreen::leave()
{
    if (left_)
        return;
    left_ = true;
    if (cubit_ && !cubit_->isClosed())
        cubit_->setUserLeaved();
}

// Compares the widgets with the new list from the start and rebuilds from the first difference.
// With A, B, C shown and A, B, D arriving, same is 2: C is removed and D added. A change in the
// first message therefore rebuilds the whole list. The cubit is dereferenced for new widgets, so
// it must be alive whenever this is called.
void SupportChatScreen::render(const ChatState& state)
{
    // Messages that stay as they were keep their widgets (and their loaded pictures).
    qsizetype same = 0;
    while (same < messages_.size() && same < state.messageList.size() && messages_[same]->message() == state.messageList[same])
        ++same;
    while (messages_.size() > same) {
        ChatMessage* gone = messages_.takeLast();
        column_->removeWidget(gone);
        // Deletion waits for the event loop, so the widget is hidden now to keep it from being
        // drawn over the new ones.
        gone->hide();
        gone->deleteLater(); // it may be delivering the click that changed the list
    }
    for (qsizetype i = same; i < state.messageList.size(); ++i) {
        auto* message = new ChatMessage(*cubit_, state.messageList[i], links_, Clock::current(),
                                        [] { setSettingsPane(*readHolder<AdaptiveScreenCubit>(), SettingsPaneKind::configCheckPopup); },
                                        pictures_);
        // Inserts before the closing stretch: with three messages the column counts 4 items, and
        // the new one gets index 3.
        column_->insertWidget(column_->count() - 1, message);
        messages_ << message;
    }
    cover_->setVisible(state.isInitializing || firstScroll_);
}

// Waiting for the event loop makes it irrelevant whether render() or the listener hears of a
// change first. Several requests in one turn each run, and the later ones just aim at the same
// end.
void SupportChatScreen::scheduleScroll()
{
    QTimer::singleShot(0, this, [this] { scrollToEnd(); });
}

void SupportChatScreen::scrollToEnd()
{
    // Applies the pending layout changes now, or the heights read below could still belong to the
    // old messages.
    column_->activate();
    // The list at the width it is shown at: its height depends on it once texts wrap.
    QWidget* content = scroll_->widget();
    const int width = scroll_->viewport()->width();
    // Sizes the content before the bar's maximum is read. In a viewport 300 by 500, a list that
    // needs 820 becomes 820 tall and can scroll by 320, while one that needs 200 is given 500 and
    // does not scroll.
    content->resize(width, std::max(scroll_->viewport()->height(), content->heightForWidth(width)));
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The first scroll jumps without animation, as the list is still covered. Calls that arrive
    // during the settling time jump as well, following late growth, but settling_ keeps them from
    // starting a second timer.
    if (firstScroll_) {
        bar->setValue(bar->maximum());
        if (!settling_) {
            settling_ = true;
            Clock::current().after(timings().chatFirstScrollSettle, this, [this] {
                settling_ = false;
                firstScroll_ = false;
                if (cubit_)
                    render(cubit_->state());
            });
        }
        return;
    }
    // A new scroll takes over from a running one at the bar's current position, so the list does
    // not jump back to the old start.
    animation_->stop();
    animation_->setDuration(int(timings().chatScrollAnimation.count()));
    animation_->setStartValue(bar->value());
    animation_->setEndValue(bar->maximum());
    animation_->start();
}

// The screen creates a new one for each reported size error, so its texts are in the language
// current at that moment.
FileLimitExceededPopup::FileLimitExceededPopup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("file_limit_exceeded_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.upload_limit_text(), TextNumberStyle::body),
                                                     new ButtonMain({.action = [this] { closeTopPopup(this); },
                                                                     .text = t.continue_caps(),
                                                                     .style = ButtonStyleType::accent,
                                                                     .focusId = QStringLiteral("file_limit_continue")})},
                                        .title = t.upload_limit(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

// Stores a factory only: the cubits and services are looked up, and pictures() is called, each
// time the pane is built, so none of them is needed at registration. Closing resets the settings
// pane through the holder captured when the pane was made.
void registerSupportChatPane(std::function<PictureSource()> pictures)
{
    SidePaneRegistry::add(SettingsPaneKind::supportChatScreen, [pictures](const PaneDescriptor&) -> QWidget* {
        return new SupportChatScreen(*readHolder<ChatCubit>(), findHolder<PopupHost>(), readHolder<LinkService>(), pictures(),
                                     [panes = readHolder<AdaptiveScreenCubit>()] { resetSettingsPane(*panes); });
    });
}

QWidget* supportChatPage(PictureSource pictures)
{
    // The empty last argument means no close action, so here the cubit learns of the leaving from
    // the screen's destructor.
    return new SupportChatScreen(*readHolder<ChatCubit>(), findHolder<PopupHost>(), readHolder<LinkService>(), std::move(pictures), {});
}
