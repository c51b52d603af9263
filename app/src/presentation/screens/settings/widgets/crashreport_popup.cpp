/*
 * Provides the settings item that opens the crash-report form, and the form itself. The text and
 * the log switch live in the cubit, while the widgets only mirror it, so build() can recreate them
 * in another language without losing input. Holder changes drive the error line and the switch;
 * send() runs a detached coroutine that may outlive the form and therefore reaches it only through
 * guarded pointers. The outcome is shown by putting another pane kind into the settings pane.
 */
#include "presentation/screens/settings/widgets/crashreport_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/async.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/common_widgets/tiles/add_logs_toggle.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/button_redirect.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/screens/shared/settings_panes.h"

#include <QTimer>
#include <QVBoxLayout>

// The returned button has no parent yet, so the caller has to place it in a layout or give it one.
// The pane holder is captured as a plain pointer and must outlive the button, while the
// crash-report holder may go earlier.
QWidget* makeCrashreportButton(AdaptiveScreenCubit& panes, CrashreportCubit* crashreport)
{
    const AppLocalizations& t = AppLocalizations::of();
    return new ButtonRedirect({.title = t.crashreport_item(),
                               .subtitle = t.crashreport_subtitle(),
                               .action =
                                   [panes = &panes, crashreport = QPointer<CrashreportCubit>(crashreport)] {
                                       // Cleared before the pane changes, so the form is opened
                                       // over a holder that is already emptied.
                                       if (crashreport)
                                           crashreport->clear();
                                       setSettingsPane(*panes, SettingsPaneKind::crashreportPopup);
                                   },
                               .focusId = QStringLiteral("settings_crashreport")});
}

CrashreportPopup::CrashreportPopup(CrashreportCubit& crashreport, AdaptiveScreenCubit& panes, Clock& clock, QWidget* parent)
    : QWidget(parent), crashreport_(&crashreport), panes_(panes), clock_(clock)
{
    setObjectName(QStringLiteral("crashreport_popup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds the widgets when the language differs from the one they were built in, then copies
    // the error mark and the log switch into them. The build comes first, because field_ and
    // addLogs_ are null before the first one and point to fresh widgets after a rebuild.
    renderOnChanges(this, [this] {
        if (builtLanguage_ != CurrentLanguage::languageCode())
            build();
        if (!crashreport_)
            return;
        field_->setError(crashreport_->state().isMessageError ? AppLocalizations::of().message_too_short() : QString());
        addLogs_->setValue(crashreport_->state().isAddLogs);
    }, &crashreport);
    // The timer has this popup as its context, so the call is dropped if the popup is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        if (crashreport_)
            runDetached(crashreport_->init(), QStringLiteral("crashreport_popup init"));
    });
}

void CrashreportPopup::build()
{
    builtLanguage_ = CurrentLanguage::languageCode();
    // The old widgets live on until the event loop deletes them, but field_, addLogs_ and send_
    // are pointed at the new ones below, so nothing here touches the old set again.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    const AppLocalizations& t = AppLocalizations::of();
    QPointer<CrashreportCubit> crashreport = crashreport_;
    // The field edits the cubit's own text object, which is why the typed message survives a
    // rebuild.
    field_ = new TextFieldApp({.label = t.message(),
                               .hint = t.message_hint(),
                               .controller = &crashreport_->description(),
                               .clock = &clock_,
                               .onSubmitted = [this](const QString&) { send(); },
                               .focusId = QStringLiteral("settings_crashreport_message_field"),
                               .keyboardType = TextInputType::multiline,
                               .maxLines = 4});
    addLogs_ = new AddLogsToggle({.focusId = QStringLiteral("settings_crashreport_logs_toggle"),
                                  .onToggle = [crashreport] {
                                      if (crashreport)
                                          crashreport->toggleAddLogs();
                                  },
                                  .value = crashreport_->state().isAddLogs});
    // Taking the loading state from sending_ keeps the spinner on if the language changes while a
    // report is under way.
    send_ = new ButtonMain({.action = [this] { send(); }, .text = t.send(), .focusId = QStringLiteral("settings_crashreport_send"), .loading = sending_});
    content_ = new CustomPopup({.children = {field_, addLogs_, send_},
                                .title = t.export_logs(),
                                .closeIcon = true,
                                .crossAxisAlignment = CrossAxisAlignment::stretch,
                                .closeFocusId = QStringLiteral("settings_crashreport_close"),
                                .onClose = [panes = &panes_] { resetSettingsPane(*panes); }});
    layout()->addWidget(content_);
}

void CrashreportPopup::send()
{
    // The button and the field's submit both arrive here, so the guard has to sit in this method
    // and not only in the button.
    if (!crashreport_ || sending_)
        return;
    sending_ = true;
    send_->setLoading(true);
    // The coroutine may resume after the popup is gone, so it works with this guarded pointer and
    // never with this.
    QPointer<CrashreportPopup> self(this);
    QPointer<CrashreportCubit> crashreport = crashreport_;
    spawn([self, crashreport]() -> QCoro::Task<> {
        crashreport->clearError();
        co_await crashreport->sendCrashReport();
        // If the user has left the form while the report was sent, the result must not replace the
        // pane they are looking at now.
        if (!self || !isPopupShown(self) || !crashreport)
            co_return;
        // Reset before the switch, since the initial status leaves this form on screen and the
        // user must be able to send again.
        self->sending_ = false;
        self->send_->setLoading(false);
        switch (crashreport->state().status) {
        case CrashreportStatus::feedbackSent:
            setSettingsPane(self->panes_, PaneKind::crashreportSendSuccessPopup);
            break;
        case CrashreportStatus::error:
            setSettingsPane(self->panes_, PaneKind::crashreportSendErrorPopup);
            break;
        // No pane change: the form stays, and the message error, if marked, is shown by the render
        // callback in the constructor.
        case CrashreportStatus::initial:
            break;
        }
    }, QStringLiteral("crashreport_popup sendCrashReport"));
}
