/*
 * Sends an error text through the support chat and swaps the popup holding the button for one that
 * tells the outcome. A press sets the loading state, which doubles as the guard against a second
 * send, and starts the coroutine detached. Whatever is needed after the wait is either copied
 * beforehand or reached through guarded pointers, because the button and its popup can be gone by
 * then.
 */
#include "presentation/common_widgets/popups/send_logs.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

namespace {
QWidget* resultStandIn(const QString& title)
{
    return new CustomPopup({.children = {}, .title = title, .closeIcon = true});
}
} // namespace

SendLogsResultPopups SendLogsResultPopups::standIn()
{
    // The texts are looked up when a function runs, so a popup gets the language current at that
    // moment.
    return {.sent = [] { return resultStandIn(AppLocalizations::of().message_has_been_sent()); },
            .failed = [] { return resultStandIn(AppLocalizations::of().sending_error()); }};
}

SendLogsButton::SendLogsButton(QString code, QString focusId, QWidget* popup, SendLogsDeps deps)
    : ButtonMain({.action = [this] { press(); },
                  .text = AppLocalizations::of().send_logs(),
                  .style = ButtonStyleType::color,
                  .focusId = std::move(focusId)}),
      code_(std::move(code)), popup_(popup), deps_(std::move(deps))
{
}

void SendLogsButton::press()
{
    if (isSending())
        return;
    // Set before the send starts, since isSending() reads this same flag.
    setLoading(true);
    runDetached(send(), QStringLiteral("send_logs press"));
}

QCoro::Task<> SendLogsButton::send()
{
    QPointer<SendLogsButton> self(this);
    const QPointer<QWidget> popup = popup_;
    const std::shared_ptr<PopupHost> popups = deps_.popups ? deps_.popups() : nullptr;
    // Counts as failed until a chat reports otherwise, which also covers having no chat.
    bool failed = true;
    if (auto chat = deps_.chat ? deps_.chat() : nullptr) {
        co_await chat->sendErrorWithLogs(code_);
        failed = chat->isSendError();
    } else if (LogHub* log = deps_.log) {
        log->error(QStringLiteral("send_logs send error: the window has no support chat"));
    }
    if (!self || !isPopupShown(popup))
        co_return;
    setLoading(false);
    closeTopPopup(popup);
    const SendLogsResultPopups& results = deps_.results;
    QWidget* next = failed ? results.failed() : results.sent();
    runDetached(openPopup(popups, next), QStringLiteral("send_logs openPopup"));
}
