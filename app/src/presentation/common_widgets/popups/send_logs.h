#pragma once
// "Send logs" of the error popups: sends an error text with the log file through the support
// chat, then replaces the popup with the sent or failed popup.
//
// SupportChatPort is what the popups need of the window's support-chat holder, handed in through
// SendLogsDeps::chat. The file it attaches is the logger's export
// (Logger::getLogFile), whose every line is masked: no tunnel configuration, account or device
// id, token or code leaves in the clear.
//
// SendLogsButton::press(): a press while a send runs does nothing. Otherwise the button shows its
// spinner and the send is awaited; when the popup holding the button has been closed meanwhile,
// nothing more happens. Else the spinner goes, the top popup is closed, and the sent popup opens
// when the chat reports no send error, the failed popup otherwise. Without a support chat the send
// counts as failed (logged).

#include "presentation/common_widgets/buttons/button_main.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class DefaultConfigRestorer;
class LogHub;
class PopupHost;

class SupportChatPort {
public:
    virtual ~SupportChatPort() = default;
    // Appends the text and the log file to the chat and sends both; never throws and completes
    // when sending has ended either way.
    [[nodiscard]] virtual QCoro::Task<> sendErrorWithLogs(QString text) = 0;
    // Whether the last send failed.
    virtual bool isSendError() const = 0;
};

// The result popups (the crash-report feature's sent and failed popups, the latter without a
// retry action); plain stand-ins where none are handed in.
struct SendLogsResultPopups {
    std::function<QWidget*()> sent;
    std::function<QWidget*()> failed;

    static SendLogsResultPopups standIn();
};

// What a "Send logs" button and its popup reach outside themselves. The window's parts are asked
// for when a send or a restore starts; an empty function stands for a part the window lacks.
struct SendLogsDeps {
    SendLogsResultPopups results = SendLogsResultPopups::standIn();
    std::function<std::shared_ptr<SupportChatPort>()> chat;
    // Where the result popup opens.
    std::function<std::shared_ptr<PopupHost>()> popups;
    // The server-error popup's Restore (error_with_logs_popup.h).
    std::function<std::shared_ptr<DefaultConfigRestorer>()> restorer;
    LogHub* log = nullptr; // where the popup's failures are logged; lives for the whole run, may be null
};

class SendLogsButton : public ButtonMain {
public:
    // popup: the popup the button sits in (its "still on screen" check).
    SendLogsButton(QString code, QString focusId, QWidget* popup, SendLogsDeps deps);

    void press();
    bool isSending() const { return isLoading(); }

private:
    [[nodiscard]] QCoro::Task<> send();

    QString code_;
    QPointer<QWidget> popup_;
    SendLogsDeps deps_;
};
