/*
 * Builds the two outcomes of a feedback send and the way out they share. Each constructor makes
 * its main button (the error one just when it got a retry), then a header from resultHeader(), and
 * hands both to resultBody(), which wraps them in a CustomPopup. The captions are set through
 * onLanguageChanged callbacks, so an open popup follows a language switch. Both the header's close
 * control and the messenger button end in closeFeedbackResult(), which works in a dialog and in
 * the side pane alike.
 */
#include "presentation/screens/shared/popups/crashreport_result_popups.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/link_service.h"
#include "foundation/core/async.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "foundation/core/app_error.h"

#include <QPointer>

namespace {

// Climbs from the widget itself through its parents until one is named "popup_overlay". A null
// widget skips the loop and counts as not in a dialog.
bool inDialog(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("popup_overlay"))
            return true;
    return false;
}

using Message = QString (AppLocalizations::*)() const;

// The popup is held by a QPointer, so a press after its end passes null on; `panes` is captured as
// a plain pointer and must outlive the header.
ScreenHeader* resultHeader(QWidget* popup, AdaptiveScreenCubit& panes)
{
    return new ScreenHeader({.textRole = TextNumberStyle::h2,
                             .onClose = [popup = QPointer<QWidget>(popup), panes = &panes] { closeFeedbackResult(popup, *panes); }});
}

// The header's title and the text say `title` and `text` in the language shown.
QWidget* resultBody(ScreenHeader* header, Message title, Message text, ButtonMain* button)
{
    auto* shownText = new TextApp(QString(), TextNumberStyle::title);
    // The text starts empty and the header without a title: both get their words here. `title` and
    // `text` are member pointers, not strings, so each call looks them up in the language of that
    // moment.
    onLanguageChanged(shownText, [header, title, shownText, text] {
        header->setTitle((AppLocalizations::of().*title)());
        shownText->setText((AppLocalizations::of().*text)());
    });
    QList<QWidget*> children{header, shownText};
    // A null button, as in the error popup without a retry, must not get into the list of
    // children.
    if (button)
        children << button;
    return new CustomPopup(
        {.children = children, .crossAxisAlignment = CrossAxisAlignment::stretch, .width = CustomPopup::kWideDialogWidth});
}

} // namespace

void closeFeedbackResult(QWidget* target, AdaptiveScreenCubit& panes)
{
    // A result in the side pane has no overlay above it, so there is no popup to close and the
    // pane reset alone takes it away.
    if (inDialog(target))
        closeTopPopup(target);
    panes.resetSettingsWidget();
}

CrashreportSendSuccessPopup::CrashreportSendSuccessPopup(AdaptiveScreenCubit& panes, std::shared_ptr<LinkService> links, QWidget* parent)
    : QWidget(parent)
{
    if (!links)
        throw Exception(QStringLiteral("crashreport_send_success_popup: no link service given"));
    setObjectName(QStringLiteral("crashreport_send_success_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The action keeps its own share of `links`, so the service lives as long as the button's
    // action. Opening the link is detached: the popup closes without waiting for the messenger.
    follow_ = new ButtonMain({.action = [this, panes = &panes, links] {
                                  runDetached(links->openLink(ApiConstant::telegram()),
                                              QStringLiteral("crashreport_send_success_popup openLink"));
                                  closeFeedbackResult(this, *panes);
                              },
                              .text = t.follow(),
                              .leftIcon = QStringLiteral("assets/icons/telegram.svg"),
                              .focusId = QStringLiteral("feedback_send_success_to_telegram")});
    header_ = resultHeader(this, panes);
    onLanguageChanged(follow_, [this] { follow_->setText(AppLocalizations::of().follow()); });
    setPopupBody(this, resultBody(header_, &AppLocalizations::message_has_been_sent, &AppLocalizations::crashreport_sent_text, follow_));
}

IconButtonApp* CrashreportSendSuccessPopup::closeButton() const { return header_->closeButton(); }

CrashreportSendErrorPopup::CrashreportSendErrorPopup(AdaptiveScreenCubit& panes, std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crashreport_send_error_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // With an empty `retry` the member stays null, which resultBody() takes as "no button" and
    // retryButton() hands out as null.
    if (retry) {
        retry_ = new ButtonMain({.action = std::move(retry), .text = t.retry(), .focusId = QStringLiteral("feedback_send_error_retry")});
        onLanguageChanged(retry_, [this] { retry_->setText(AppLocalizations::of().retry()); });
    }
    header_ = resultHeader(this, panes);
    setPopupBody(this, resultBody(header_, &AppLocalizations::sending_error, &AppLocalizations::crashreport_error_text, retry_));
}

IconButtonApp* CrashreportSendErrorPopup::closeButton() const { return header_->closeButton(); }
