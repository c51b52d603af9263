/*
 * Leads the user from the unsubscribe button to a cancelled subscription through a chain of
 * dialogs. The button asks for a road and opens the reasons dialog, which has two pages, sends the
 * collected feedback and then opens the confirmation. The confirmation cancels, reloads the
 * subscription and opens the success dialog. The road is a set of callables copied from one dialog
 * to the next; each coroutine also keeps its own copy and, after waiting, checks that its dialog
 * is alive and shown before it opens another.
 */
#include "presentation/screens/subscription/account/unsubscription_popups.h"

#include "core/config/texts/current_language.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/text_input/error_text.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"
#include "presentation/common_widgets/text_input/text_field_app.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const QString kUnsubscriptionTag = QStringLiteral("unsubscription_popups ");

// Gives the road a plain Task<> to wait for; whatever openPopup() yields is dropped.
QCoro::Task<> openDialog(std::shared_ptr<PopupHost> popups, QWidget* popup) { co_await openPopup(std::move(popups), popup); }

// The grade an earlier prompt left behind (five stars would send nothing) is cleared first.
QCoro::Task<> sendThroughRating(std::shared_ptr<RatingCubit> rating, QString text)
{
    // Both parameters are taken by value and live in the coroutine's frame, so the rating holder
    // stays alive until the sending ends, even if the dialog and its road have gone.
    rating->resetState();
    rating->comment().setText(text);
    co_await rating->sendFeedBack();
}

ButtonMain* makeCancelButton(std::function<void()> action, const QString& focusId)
{
    return new ButtonMain({.action = std::move(action), .text = AppLocalizations::of().cancel(), .style = ButtonStyleType::transparent,
                           .focusId = focusId});
}

ButtonMain* makeConfirmButton(std::function<void()> action, const QString& focusId)
{
    return new ButtonMain({.action = std::move(action), .text = AppLocalizations::of().unsubscribe_action(),
                           .style = ButtonStyleType::color, .focusId = focusId});
}

QWidget* buttonRow(ButtonMain* cancel, ButtonMain* confirm)
{
    return new RowApp({.children = {expanded(cancel), expanded(confirm)}, .spacing = 16});
}
} // namespace

// The cases have to keep up with kUnsubscribeReasonCount: a key without a case gives an empty
// string, which would show as a blank row in the dialog and an empty part in the feedback.
QString unsubscribeReasonText(int key, const AppLocalizations& texts)
{
    switch (key) {
    case 0: return texts.unsubscribe_reason_0();
    case 1: return texts.unsubscribe_reason_1();
    case 2: return texts.unsubscribe_reason_2();
    case 3: return texts.unsubscribe_reason_3();
    default: return {};
    }
}

// Joins what the user filled in and leaves out blank parts, so no stray separators appear. The
// handle " @user " with reasons 0 and 2 ticked and no description gives "@user; ", the text of
// reason 0, "; " and the text of reason 2. With nothing filled in the result is empty.
QString unsubscribeFeedbackText(const QString& handle, const std::array<bool, kUnsubscribeReasonCount>& reasons,
                                const QString& description, const AppLocalizations& texts)
{
    QStringList parts;
    if (!handle.trimmed().isEmpty())
        parts << handle.trimmed();
    // Reasons are listed by key, whatever the order in which they were ticked.
    for (int key = 0; key < kUnsubscribeReasonCount; ++key)
        if (reasons[key])
            parts << unsubscribeReasonText(key, texts);
    if (!description.trimmed().isEmpty())
        parts << description.trimmed();
    return parts.join(QStringLiteral("; "));
}

UnsubscribeRoad UnsubscribeRoad::of(std::shared_ptr<RatingCubit> rating, SubscriptionInfoCubit& subscription, PurchaseCubit* purchase,
                                    std::shared_ptr<PopupHost> popups, Clock& clock)
{
    // Checked here, because the callables below use both without a test of their own.
    if (!rating || !popups)
        throw Exception(QStringLiteral("unsubscription_popups: no rating holder or popup host"));
    UnsubscribeRoad road;
    // Each rating callable holds a share of the holder, so it lives as long as any copy of the
    // road. The subscription, the purchase holder and the clock are plain pointers and must
    // outlive every copy.
    road.sendFeedback = [rating](QString text) { return sendThroughRating(rating, std::move(text)); };
    road.resetRating = [rating] { rating->resetState(); };
    road.isAddLogs = [rating] { return rating->state().isAddLogs; };
    road.toggleAddLogs = [rating] { rating->toggleAddLogs(); };
    SubscriptionInfoCubit* holder = &subscription;
    road.cancelSubscription = [holder] { return holder->cancelSubscription(); };
    // No argument is passed, unlike in the logout, where true says that the account has changed:
    // here the account stays the same.
    road.reloadSubscription = [holder] { return holder->initializeActualSubscriptionInfo(); };
    road.openPopup = [popups = std::move(popups)](QWidget* popup) { return openDialog(popups, popup); };
    // The popup is built when this is called, so it comes into being only after a successful
    // cancellation. The stated return type lets the callable hand out a plain QWidget.
    road.successPopup = [holder, purchase]() -> QWidget* {
        return new UnsubscriptionSuccessPopup({.subscription = holder, .purchase = purchase});
    };
    road.clock = &clock;
    return road;
}

// ---- confirmation ---------------------------------------------------------------------------

UnsubscriptionPopup::UnsubscriptionPopup(UnsubscribeRoad road, QWidget* parent) : QWidget(parent), road_(std::move(road))
{
    setObjectName(QStringLiteral("unsubscription_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    cancel_ = makeCancelButton([this] {
        if (!busy_)
            closeTopPopup(this);
    }, QStringLiteral("unsubscription_cancel"));
    confirm_ = makeConfirmButton([this] { confirm(); }, QStringLiteral("unsubscription_confirm"));
    // Made in advance and hidden, so that a failed attempt only has to show it inside the open
    // dialog.
    failure_ = new ErrorText(t.unsubscribe_failed(), true);
    failure_->hide();
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.unsubscribe_confirmation_text(), TextNumberStyle::body), failure_,
                                                     buttonRow(cancel_, confirm_)},
                                        .title = t.unsubscribe_question(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}

// Changes the flag and the spinner together, so that the button never looks ready while presses
// are being dropped.
void UnsubscriptionPopup::setBusy(bool busy)
{
    busy_ = busy;
    confirm_->setLoading(busy);
}

void UnsubscriptionPopup::confirm()
{
    // runCancellation() sets the flag before its first wait, so a quick second press already finds
    // it and no second request goes out.
    if (busy_)
        return;
    runDetached(runCancellation(), kUnsubscriptionTag + QStringLiteral("cancelSubscription"));
}

QCoro::Task<> UnsubscriptionPopup::runCancellation()
{
    // After a wait the dialog may be gone. Until self has been tested, the code uses only locals:
    // the copied road and the result.
    QPointer<UnsubscriptionPopup> self(this);
    const UnsubscribeRoad road = road_;
    setBusy(true);
    // Clears the message of an earlier attempt, since the dialog stays open after a failure and
    // can be confirmed again.
    failure_->hide();
    const bool cancelled = co_await road.cancelSubscription();
    // Reloaded only when something changed, and before the dialog is looked at: the rest of the
    // app gets the new state even if the user has closed the dialog meanwhile.
    if (cancelled)
        co_await road.reloadSubscription();
    if (!self)
        co_return;
    // Done on success and failure alike, so that a failed attempt leaves working buttons behind.
    setBusy(false);
    if (!cancelled) {
        // The holder has logged the failure; the user learns that nothing changed.
        failure_->show();
        co_return;
    }
    // The dialog can still exist after it was dismissed; then no success popup appears out of
    // nowhere.
    if (!isPopupShown(this))
        co_return;
    // Closes this dialog before the next one opens, while it is still the top popup. From here on
    // only the local road is used, as closing may destroy the dialog.
    closeTopPopup(this);
    co_await road.openPopup(road.successPopup());
}

// ---- reasons --------------------------------------------------------------------------------

UnSubscriptionReasonsPopup::UnSubscriptionReasonsPopup(UnsubscribeRoad road, QWidget* parent)
    : QWidget(parent), road_(std::move(road)), handle_(std::make_unique<TextEditingController>()),
      description_(std::make_unique<TextEditingController>())
{
    setObjectName(QStringLiteral("unsubscription_reasons_popup"));
    const AppLocalizations& t = AppLocalizations::of();

    // Reads the clock from road_, because the parameter was moved into the member.
    auto* handleField = new TextFieldApp({.label = t.unsubscribe_telegram_label(),
                                          .hint = t.unsubscribe_telegram_hint(),
                                          .controller = handle_.get(),
                                          .clock = road_.clock,
                                          .focusId = QStringLiteral("unsubscribe_telegram_field"),
                                          .maxLength = 64});
    QList<FlexChild> reasonRows = {handleField, new TextApp(t.unsubscribe_reasons_question(), TextNumberStyle::title)};
    for (int key = 0; key < kUnsubscribeReasonCount; ++key) {
        // The key is captured by value, so each row reports its own number and not the loop's last
        // one.
        reasonTiles_[key] = new ListTileCheckbox({.title = unsubscribeReasonText(key, t),
                                                  .onChanged = [this, key](bool value) { setReason(key, value); },
                                                  .round = true,
                                                  .focusId = QStringLiteral("unsubscription_reasons_item_") + QString::number(key)});
        reasonRows << reasonTiles_[key];
    }
    auto* reasonsList = new ColumnApp({.children = reasonRows, .crossAxisAlignment = CrossAxisAlignment::stretch,
                                       .mainAxisSize = MainAxisSize::min, .spacing = 12});
    auto* scroll = new QScrollArea;
    scroll->setWidget(reasonsList);
    // Lets the list take the width of the viewport, so it only ever has to scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop: Tab goes to the reasons inside
    // The viewport and the list paint no background of their own, so the popup's fill shows
    // through and matches the faded edges.
    scroll->viewport()->setAutoFillBackground(false);
    reasonsList->setAutoFillBackground(false);
    reasonsList->setContentsMargins(0, 0, 24, 0); // room for the scroll bar
    fadeScrollEdges(scroll, popupFill);

    // Called once for each page, because a widget can have only one parent. Both confirm buttons
    // are collected so that send() can switch the loading state of the two together.
    const auto buttons = [this] {
        auto* confirm = makeConfirmButton([this] { this->confirm(); }, QStringLiteral("unsubscription_reasons_continue"));
        confirmButtons_ << confirm;
        return buttonRow(makeCancelButton([this] { cancel(); }, QStringLiteral("unsubscription_reasons_cancel")), confirm);
    };
    auto* reasonsPage = new ColumnApp({.children = {expanded(scroll), buttons()}, .crossAxisAlignment = CrossAxisAlignment::stretch,
                                       .spacing = 16});
    auto* descriptionField = new TextFieldApp({.label = t.unsubscribe_description_label(),
                                               .hint = t.unsubscribe_description_hint(),
                                               .controller = description_.get(),
                                               .clock = road_.clock,
                                               .focusId = QStringLiteral("unsubscribe_reason_description_field"),
                                               .keyboardType = TextInputType::multiline,
                                               .maxLength = 1000,
                                               .maxLines = 4});
    // The field keeps its own height; the buttons stay at the bottom, where the reasons page has them.
    auto* descriptionPage = new QWidget;
    auto* descriptionColumn = new QVBoxLayout(descriptionPage);
    descriptionColumn->setContentsMargins(0, 0, 0, 0);
    descriptionColumn->setSpacing(16);
    descriptionColumn->addWidget(descriptionField);
    addLogs_ = new AddLogsToggle({.focusId = QStringLiteral("unsubscribe_add_logs"),
                                  .onToggle = [this] {
                                      // A road may come without the log callables; the switch then
                                      // starts off and ignores presses. A road that has
                                      // toggleAddLogs must have isAddLogs too, as it is called
                                      // next without a test.
                                      if (!road_.toggleAddLogs)
                                          return;
                                      road_.toggleAddLogs();
                                      // The state belongs to the rating holder, so the switch
                                      // shows what the holder says after the change and does not
                                      // flip by itself.
                                      addLogs_->setValue(road_.isAddLogs());
                                  },
                                  .value = road_.isAddLogs && road_.isAddLogs()});
    descriptionColumn->addWidget(addLogs_);
    descriptionColumn->addStretch(1);
    descriptionColumn->addWidget(buttons());
    auto* stack = new QWidget;
    pages_ = new QStackedLayout(stack);
    // The order matters: showPage() picks index 0 for the reasons and 1 for the description.
    pages_->addWidget(reasonsPage);
    pages_->addWidget(descriptionPage);
    // A scroll area asks for little height by itself. The stacked layout takes the largest minimum
    // of its pages, so 360 holds on the description page too and the dialog does not shrink when
    // the page turns.
    reasonsPage->setMinimumHeight(360);

    setPopupBody(this, new CustomPopup({.children = {stack}, .title = t.unsubscribe_question(), .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    setMinimumWidth(420);
    showPage(true);
}

// Defined where TextEditingController is a complete type, which the two unique_ptr members need to
// delete it.
UnSubscriptionReasonsPopup::~UnSubscriptionReasonsPopup() = default;

void UnSubscriptionReasonsPopup::showPage(bool reasons)
{
    reasonsPage_ = reasons;
    pages_->setCurrentIndex(reasons ? 0 : 1);
}

void UnSubscriptionReasonsPopup::setReason(int key, bool ticked)
{
    // Keys outside the range are ignored, because both arrays below are indexed with the key
    // directly.
    if (key < 0 || key >= kUnsubscribeReasonCount)
        return;
    reasons_[key] = ticked;
    // Keeps the row in step with reasons_ when the change comes from code and not from a press on
    // the row.
    reasonTiles_[key]->setChecked(ticked);
}

void UnSubscriptionReasonsPopup::setHandle(const QString& text) { handle_->setText(text); }
void UnSubscriptionReasonsPopup::setDescription(const QString& text) { description_->setText(text); }

QString UnSubscriptionReasonsPopup::feedbackText() const
{
    // Reads the controllers and ticks at the moment of the call, and words the reasons in the
    // language set at that time.
    return unsubscribeFeedbackText(handle_->text(), reasons_, description_->text(), AppLocalizations::of());
}

void UnSubscriptionReasonsPopup::cancel()
{
    // The log switch writes straight to the rating holder, so leaving the dialog resets that
    // holder as well. The callable is optional.
    if (road_.resetRating)
        road_.resetRating();
    closeTopPopup(this);
}

void UnSubscriptionReasonsPopup::confirm()
{
    // Serves the confirm button of both pages: the first press only turns to the description, the
    // next one sends. Nothing leaves the dialog before the second page.
    if (reasonsPage_) {
        showPage(false);
        return;
    }
    if (sending_)
        return;
    runDetached(send(), kUnsubscriptionTag + QStringLiteral("sendFeedBack"));
}

QCoro::Task<> UnSubscriptionReasonsPopup::send()
{
    QPointer<UnSubscriptionReasonsPopup> self(this);
    const UnsubscribeRoad road = road_;
    sending_ = true;
    for (ButtonMain* button : confirmButtons_)
        button->setLoading(true);
    // The text is collected before the first wait, while the dialog certainly exists. An empty
    // text is passed on too, and no result comes back, so the confirmation follows once the
    // sending has ended.
    co_await road.sendFeedback(feedbackText());
    if (!self)
        co_return;
    sending_ = false;
    for (ButtonMain* button : confirmButtons_)
        button->setLoading(false);
    // Dismissing the dialog during the sending stops the chain here: the feedback has gone out,
    // but the user is not asked to confirm a cancellation.
    if (!isPopupShown(this))
        co_return;
    closeTopPopup(this);
    // The confirmation gets the same road, so it works on the same holders and popup host.
    co_await road.openPopup(new UnsubscriptionPopup(road));
}

// ---- card button ----------------------------------------------------------------------------

UnSubscriptionButton::UnSubscriptionButton(std::function<UnsubscribeRoad()> road, QWidget* parent)
    : ButtonMain({.action = [road = std::move(road)] {
                      // The road is fetched at the press and copied into the dialog. The opening
                      // task does not depend on this local: the callable made by of() hands its
                      // own share of the popup host to the task.
                      const UnsubscribeRoad now = road();
                      runDetached(now.openPopup(new UnSubscriptionReasonsPopup(now)), kUnsubscriptionTag + QStringLiteral("open"));
                  },
                  .text = AppLocalizations::of().unsubscribe_action(),
                  .style = ButtonStyleType::outlined,
                  .fullWidth = false,
                  .textRole = TextNumberStyle::h3,
                  .focusId = QStringLiteral("account_unsubscribe")},
                 parent)
{
    setObjectName(QStringLiteral("account_unsubscribe"));
    onLanguageChanged(this, [this] { setText(AppLocalizations::of().unsubscribe_action()); });
}
