#pragma once
// The results of a feedback send, shown in the settings side pane or as a dialog.
//
// CrashreportSendSuccessPopup: "Message has been sent" with the close control, the text, and
//   "Follow" (accent, telegram icon, "feedback_send_success_to_telegram"), which opens the
//   support messenger link (TELEGRAM) and then closes as the close control does.
// CrashreportSendErrorPopup: "Sending error!" with the close control, the text, and only with a
//   retry action "Retry" (accent, "feedback_send_error_retry"), which runs it.
// Closing (the close control): a popup opened as a dialog is closed first; then the settings
// pane goes back to its default.

#include <QWidget>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class ButtonMain;
class LinkService;
class IconButtonApp;
class ScreenHeader;

class CrashreportSendSuccessPopup : public QWidget {
public:
    // links: opens the messenger link; must not be null.
    CrashreportSendSuccessPopup(AdaptiveScreenCubit& panes, std::shared_ptr<LinkService> links, QWidget* parent = nullptr);
    ButtonMain* followButton() const { return follow_; }
    IconButtonApp* closeButton() const;

private:
    ButtonMain* follow_;
    ScreenHeader* header_ = nullptr;
};

class CrashreportSendErrorPopup : public QWidget {
public:
    explicit CrashreportSendErrorPopup(AdaptiveScreenCubit& panes, std::function<void()> retry = {}, QWidget* parent = nullptr);
    ButtonMain* retryButton() const { return retry_; }
    IconButtonApp* closeButton() const;

private:
    ButtonMain* retry_ = nullptr;
    ScreenHeader* header_ = nullptr;
};

// Closes a result popup: the dialog holding `target` if it is one, then the settings pane's reset.
void closeFeedbackResult(QWidget* target, AdaptiveScreenCubit& panes);

namespace PaneKind {
inline const QString crashreportSendSuccessPopup = QStringLiteral("CrashreportSendSuccessPopup");
inline const QString crashreportSendErrorPopup = QStringLiteral("CrashreportSendErrorPopup");
} // namespace PaneKind
