/*
 * Shows the pane for a used-up white-list allowance and keeps its renewal line current.
 * Subscription changes and language switches both lead to render, which replaces the whole
 * ImagePopup instead of editing it. The popup's buttons call back into this widget, which
 * navigates or restores the home pane.
 */
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QVBoxLayout>

// Joins the localised phrase, the reset date and a full stop, with no separator added between
// phrase and date. Without traffic info or a reset date there is no line.
std::optional<QString> whiteListRenewalText(const SubscriptionInfoState& state)
{
    // The ordinary counters' reset date, as the product shows it.
    if (!state.trafficInfo || !state.trafficInfo->resetTime)
        return std::nullopt;
    return AppLocalizations::of().used_all_gb_renewed_on() + *state.trafficInfo->resetTime + QLatin1Char('.');
}

const WhiteListPaneDeps& WhiteListPaneDeps::checked() const
{
    if (!subscription || !panes)
        throw Exception(QStringLiteral("white_list_traffic_limit_reached_popup: a holder is missing"));
    return *this;
}

WhiteListTrafficLimitReachedPopup::WhiteListTrafficLimitReachedPopup(WhiteListPaneDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps))
{
    // Checked before the first use, since watch and render below both need the subscription
    // holder.
    deps_.checked();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    watch(deps_.subscription, this, [this](const SubscriptionInfoState&) { render(); });
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] {
        // The title and the buttons change with the language even when the renewal line stays
        // equal, for example when there is none, so the remembered text is dropped to force a
        // rebuild.
        shownText_.reset();
        render();
    });
    render();
}

void WhiteListTrafficLimitReachedPopup::close()
{
    // With no page to go back to, the pane is showing inside home, and the home pane is reset
    // instead.
    if (deps_.navigator.canPop())
        deps_.navigator.pop();
    else
        deps_.panes->resetHomeWidget();
}

void WhiteListTrafficLimitReachedPopup::render()
{
    const std::optional<QString> text = whiteListRenewalText(deps_.subscription->state());
    // The outer optional tells whether a popup was built, the inner one whether it had a renewal
    // line. That way the first render builds even without a date, while later state changes that
    // leave the line alone keep the existing popup.
    if (shownText_ && *shownText_ == text)
        return;
    shownText_ = text;
    // Deleting the old popup also takes it out of the layout, so the new one does not end up below
    // it.
    delete popup_;
    const AppLocalizations& t = AppLocalizations::of();
    auto* needMore = new TextApp({.text = t.need_more_traffic(), .role = TextNumberStyle::bodyBold, .alignment = Qt::AlignHCenter});
    popup_ = new ImagePopup({.title = t.white_list_limit_title().toUpper(),
                             .image = new GirlWithSphere(new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/error.svg")})),
                             .text = text,
                             .extraContent = {needMore},
                             .onClose = [this] { close(); },
                             .mainAction =
                                 [this] {
                                     runDetached(deps_.navigator.push(RoutePaths::whiteListTraffic),
                                                 QStringLiteral("home push ") + RoutePaths::whiteListTraffic);
                                 },
                             .mainText = t.increase_traffic()});
    layout()->addWidget(popup_);
}
