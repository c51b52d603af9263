/*
 * Shows the outcome of a promo code, good or bad, as an image popup whose title, picture and
 * buttons follow from the mode. The constructor checks its collaborators, ties build() to the
 * language and, for a successful mode, starts a refresh of the subscription and then the servers.
 * Closing and the main button both mark the notification read and pop the navigator first; what
 * happens to the subscription pane afterwards depends on the mode.
 */
#include "presentation/screens/shared/popups/apply_promocode_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/image_popup.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kPaneKind = QStringLiteral("ApplyPromocodePopup");

} // namespace

// The error modes break out of the switch to the shared error picture, which is also what a mode
// not listed here would get.
QString ApplyPromocodePopup::pictureOf(PromocodePopupMode mode)
{
    switch (mode) {
    case PromocodePopupMode::youUsedGiftPromocode: return QStringLiteral("assets/images/svg/promocode_plus_days.svg");
    case PromocodePopupMode::youUsedFriendPromocode:
    case PromocodePopupMode::friendUsedPromocode:
    case PromocodePopupMode::friendSubscribed: return QStringLiteral("assets/images/svg/promocode_plus_14_days.svg");
    case PromocodePopupMode::errorAlreadyAppliedPromo:
    case PromocodePopupMode::errorAlreadyAppliedRef:
    case PromocodePopupMode::errorCommon: break;
    }
    return QStringLiteral("assets/images/svg/error.svg");
}

// No value means no main button: build() then leaves both its action and its text unset. That is
// the case for the gift code and for the error modes.
std::optional<QString> ApplyPromocodePopup::mainButtonText(PromocodePopupMode mode)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (mode) {
    case PromocodePopupMode::youUsedFriendPromocode: return t.subscription();
    case PromocodePopupMode::friendUsedPromocode:
    case PromocodePopupMode::friendSubscribed: return t.continue_caps();
    default: return std::nullopt;
    }
}

PaneDescriptor ApplyPromocodePopup::pane(PromocodePopupMode mode, qint64 days)
{
    return PaneDescriptor{kPaneKind, {{QStringLiteral("mode"), promocodePopupModeName(mode)}, {QStringLiteral("days"), days}}};
}

ApplyPromocodePopup::ApplyPromocodePopup(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("apply_promocode_popup"));
    // These are used later without a null check, so a missing one has to stop construction here.
    // The notification and its holder are optional; markRead() does nothing without them.
    if (!params_.subscription || !params_.servers || !params_.panes || !params_.navigator || !params_.goToSubscription)
        throw Exception(QStringLiteral("apply_promocode_popup: a holder, the navigator or the way to the subscription page is missing"));
    // Needed for the wait in onMainButtonPressed().
    if (!params_.clock)
        throw Exception(QStringLiteral("apply_promocode_popup: no clock"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    onLanguageChanged(this, [this, layout] { build(*layout); });

    // The task does not capture the popup, so it does not depend on the popup staying open. The
    // servers are asked for only after the subscription call has finished, and their holder is
    // checked again because it may be gone by then.
    if (!isErrorMode(params_.mode))
        spawn(
            [subscription = params_.subscription, servers = QPointer<ServerCubit>(params_.servers)]() -> QCoro::Task<> {
                co_await subscription->initializeActualSubscriptionInfo();
                if (servers)
                    co_await servers->getServers();
            },
            QStringLiteral("apply_promocode_popup initializeActualSubscriptionInfo"));
}

void ApplyPromocodePopup::build(QVBoxLayout& layout)
{
    // deleteLater() keeps the old body alive until control is back in the event loop, so it is
    // taken out of the layout and hidden at once; otherwise it could show beside the new one.
    if (body_) {
        layout.removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    const AppLocalizations& t = AppLocalizations::of();
    const QString name = promocodePopupModeName(params_.mode);
    // A notification brings its own text for the current locale; without one the text is looked up
    // by the mode's name. An empty message is passed on as no text at all.
    const QString message =
        params_.notification ? params_.notification->getMessage(t.localeName()) : t.promocode_apply_description(name);
    const std::optional<QString> main = mainButtonText(params_.mode);
    ImagePopup::Params popup{.title = t.promocode_apply_title(name, params_.days),
                             .image = new SvgPictureApp({.asset = pictureOf(params_.mode)}),
                             .text = message.isEmpty() ? std::nullopt : std::optional(message),
                             .onClose = [this] { onClose(); },
                             .html = params_.isHtml};
    if (main) {
        popup.mainAction = [this] { onMainButtonPressed(); };
        popup.mainText = *main;
    }
    body_ = new ImagePopup(std::move(popup));
    layout.addWidget(body_);
    // A child added to a parent that is already visible is not shown at once, which matters when
    // the body is replaced on a language change. On a popup not yet shown, the body appears
    // together with it.
    if (isVisible())
        body_->show();
}

// Sends the request at most once per popup, whichever button is pressed. The flag is set before
// the task starts, so a second press cannot send another, and the id is copied so that the task
// does not need the popup.
void ApplyPromocodePopup::markRead()
{
    if (!params_.notification || !params_.notifications || markedRead_)
        return;
    markedRead_ = true;
    spawn([notifications = params_.notifications, id = params_.notification->id] { return notifications->markNotificationAsRead(id); },
          QStringLiteral("apply_promocode_popup markNotificationAsRead"));
}

void ApplyPromocodePopup::onClose()
{
    markRead();
    // A page or popup over the tabs goes back; in the side pane there is nothing to go back to.
    if (params_.navigator->pop())
        return;
    // In the side pane an error leads back to the promo code screen, while a success resets the
    // pane.
    if (isErrorMode(params_.mode))
        params_.panes->setSubscriptionWidget(PaneDescriptor{PaneKind::promocodeScreen, {}});
    else
        params_.panes->resetSubscriptionWidget();
}

void ApplyPromocodePopup::onMainButtonPressed()
{
    markRead();
    // Unlike in onClose(), the result is ignored: the friend code mode goes on to the subscription
    // page either way, and the other modes are done here.
    params_.navigator->pop();
    if (params_.mode != PromocodePopupMode::youUsedFriendPromocode)
        return;
    // The pop above may lead to the popup's destruction while this task waits, so it carries its
    // own copies and guarded pointers instead of a bare this.
    spawn(
        [self = QPointer<ApplyPromocodePopup>(this), panes = QPointer<AdaptiveScreenCubit>(params_.panes), clock = params_.clock,
         goToSubscription = params_.goToSubscription]() -> QCoro::Task<> {
            co_await goToSubscription(std::nullopt);
            // The delay counts from the moment goToSubscription has finished. The pane is then
            // reset only if both the popup and the pane holder still exist.
            co_await clock->sleep(timings().friendCodePaneReset);
            if (!self || !panes)
                co_return;
            panes->resetSubscriptionWidget();
        },
        QStringLiteral("apply_promocode_popup onMainButtonPressed"));
}
