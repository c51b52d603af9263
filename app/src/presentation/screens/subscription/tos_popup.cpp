/*
 * Shows the offer text with its link and carries the acceptance from the button press to the
 * follow-up step. The press starts a coroutine that waits for the backend and then checks, in this
 * order, that the popup still exists, that the acceptance succeeded and that the popup is still
 * shown. The button's loading flag doubles as the guard against a second request while one is
 * running.
 */
#include "presentation/screens/subscription/tos_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/async.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "foundation/core/app_error.h"

TosPopup::TosPopup(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    // Checked up front because the link handler below calls through its copy of this pointer
    // without a test.
    if (!deps_.links)
        throw Exception(QStringLiteral("tos_popup: no link service"));
    setObjectName(QStringLiteral("tos_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // In a span, so the text role's colour reaches the words before the link too (loose text
    // of a document takes the application palette's colour, not the style sheet's). The words
    // end in their own space, so none goes between them and the link.
    const QString html = QStringLiteral("<span>") + t.terms_of_the().toHtmlEscaped() +
                         QStringLiteral("<a href=\"tos\" style=\"text-decoration: underline\">") + t.public_offer_link().toHtmlEscaped() +
                         QStringLiteral("</a></span>");
    // The handler ignores the tapped address: the href "tos" only makes the words a link, and the
    // target comes from ApiConstant. It captures the service and not the popup, so it does not
    // depend on deps_.
    terms_ = new TextApp({.text = html, .role = TextNumberStyle::body, .html = true, .onLinkTap = [links = deps_.links](const QString&) {
                              runDetached(links->openLink(ApiConstant::tos()), QStringLiteral("tos_popup openLink"));
                          }});
    agree_ = new ButtonMain({.action = [this] { onPressedAgree(); }, .text = t.i_agree(), .style = ButtonStyleType::accent,
                             .focusId = QStringLiteral("subscription_tos_agree")});
    setPopupBody(this, new CustomPopup({.children = {terms_, agree_},
                                        .title = t.public_offer(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch,
                                        .closeFocusId = QStringLiteral("subscription_tos_cancel")}));
}

void TosPopup::onPressedAgree()
{
    if (agree_->isLoading())
        return;
    agree_->setLoading(true);
    // The popup can be deleted during the wait, so the subscription pointer and the follow-up are
    // captured on their own, and this is used only after self has been tested.
    spawn(
        [this, self = QPointer<TosPopup>(this), subscription = &deps_.subscription, onAccepted = deps_.onAccepted]() -> QCoro::Task<> {
            const bool accepted = co_await subscription->acceptTos();
            if (!self)
                co_return;
            // Comes before the check of the result, so the button can be pressed again after a
            // failed acceptance.
            agree_->setLoading(false);
            if (!accepted || !isPopupShown(this))
                co_return;
            // Closes before the follow-up runs, since that may open another popup, which would
            // then be the top one. From here on only the captured onAccepted is used, as the popup
            // may be gone.
            closeTopPopup(this);
            if (onAccepted)
                co_await onAccepted();
        },
        QStringLiteral("tos_popup onPressedAgree"));
}
