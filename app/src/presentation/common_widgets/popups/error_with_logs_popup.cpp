/*
 * Puts together two error dialogs, each a widget whose whole content is a CustomPopup set through
 * setPopupBody. The buttons made here close their popup with closeTopPopup. In the form with
 * Restore, a click spawns a coroutine that awaits the restore and closes the popup afterwards. It
 * holds the popup and the log by QPointer, since either may be gone when it resumes.
 */
#include "presentation/common_widgets/popups/error_with_logs_popup.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Shared by the OK and CLOSE buttons, which never stand in the same popup.
const QString kCloseId = QStringLiteral("server_error_close");
const QString kSendLogsId = QStringLiteral("server_error_send_logs");
const QString kRestoreId = QStringLiteral("server_error_restore_default_config");


// The button ends up inside popup's own widget tree, so the raw pointer in its action does not
// outlive the popup.
ButtonMain* okButton(QWidget* popup)
{
    return new ButtonMain({.action = [popup] { closeTopPopup(popup); }, .text = AppLocalizations::of().ok(), .focusId = kCloseId});
}

// The parameters are taken by value because the coroutine keeps them in its frame while it is
// suspended; references could dangle.
QCoro::Task<> restoreDefaultConfig(std::function<std::shared_ptr<DefaultConfigRestorer>()> restorer, QPointer<LogHub> log)
{
    // An empty function would throw when called, so it is tested first. The shared_ptr lives
    // through the co_await and keeps the holder alive until the restore ends. Without a holder the
    // task just logs and finishes, so the popup closes all the same.
    if (auto speedtest = restorer ? restorer() : nullptr)
        co_await speedtest->restoreDefaultConfig();
    else if (log)
        log->error(QStringLiteral("server_error_popup restoreDefaultConfig error: the window has no speed-test holder"));
}
} // namespace

ErrorWithLogsPopup::ErrorWithLogsPopup(const QString& title, const QString& text, const QString& code, SendLogsDeps sendLogs,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("error_with_logs_popup"));
    sendLogs_ = new SendLogsButton(code, kSendLogsId, this, std::move(sendLogs));
    setPopupBody(this, new CustomPopup({.children = {new TextApp(text, TextNumberStyle::title), okButton(this), sendLogs_},
                                .title = title,
                                .closeIcon = true,
                                .crossAxisAlignment = CrossAxisAlignment::stretch,
                                .width = CustomPopup::kWideDialogWidth}));
}

ServerErrorPopup::ServerErrorPopup(const ConfigModel& config, SendLogsDeps sendLogs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("server_error_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> children;
    // An exact, case-sensitive match: "Default" would get the form with Restore.
    if (config.testName == kDefaultTest) {
        // sendLogs is moved from in this branch only; the other one still reads its restorer and
        // log.
        sendLogs_ = new SendLogsButton(kCode, kSendLogsId, this, std::move(sendLogs));
        children = {new TextApp(t.select_other_server(), TextNumberStyle::title), okButton(this), sendLogs_};
    } else {
        auto* close = new ButtonMain({.action = [this] { closeTopPopup(this); },
                                      .text = t.close_caps(),
                                      .style = ButtonStyleType::transparent,
                                      .focusId = kCloseId});
        // The restorer function is copied and called on the click, so the holder is looked up then
        // and not when the popup is built.
        auto* restore = new ButtonMain({.action =
                                            [popup = QPointer<QWidget>(this), restorer = sendLogs.restorer, log = QPointer<LogHub>(sendLogs.log)] {
                                                // The coroutine reads these captures from the lambda
                                                // object, not from its own frame, so that object has
                                                // to live until the task ends.
                                                spawn([popup, restorer, log]() -> QCoro::Task<> {
                                                    co_await restoreDefaultConfig(restorer, log);
                                                    // The user may have closed the popup during the
                                                    // restore; a pop now would take whichever popup is
                                                    // on top of the host.
                                                    if (isPopupShown(popup))
                                                        closeTopPopup(popup);
                                                }, QStringLiteral("server_error_popup restore"));
                                            },
                                        .text = t.restore(),
                                        .style = ButtonStyleType::color,
                                        .focusId = kRestoreId});
        children = {new TextApp(t.select_other_server_or_reset(), TextNumberStyle::title),
                    new TextApp(config.testName, TextNumberStyle::h1),
                    new RowApp({.children = {expanded(close), expanded(restore)}, .spacing = 16})};
    }
    setPopupBody(this, new CustomPopup({.children = children,
                                .title = t.network_error(),
                                .closeIcon = true,
                                .crossAxisAlignment = CrossAxisAlignment::stretch,
                                .width = CustomPopup::kWideDialogWidth}));
}
