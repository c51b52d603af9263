#pragma once
// The error popups with "Send logs".
//
// ErrorWithLogsPopup: the title with the close icon, the text in the title role, "OK" (accent,
//   "server_error_close", closes the popup) and "Send logs" (color, "server_error_send_logs"),
//   which sends the popup's code (send_logs.h).
// ServerErrorPopup: "Network error" with the close icon, for a failed connection. With the
//   configuration-check test "default": "Select other server", OK and Send logs with the code
//   "SERVER ERROR". With any other test: the longer text, the test's name in the h1 role and a
//   row of two equal buttons, "CLOSE" (transparent, "server_error_close") and "Restore" (color,
//   "server_error_restore_default_config"), which asks the speed-test holder handed in
//   (SendLogsDeps::restorer) to restore the default configuration and then closes the popup.

#include "data/models/config_model.h"
#include "presentation/common_widgets/popups/send_logs.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

// What the server-error popup needs of the speed-test holder.
class DefaultConfigRestorer {
public:
    virtual ~DefaultConfigRestorer() = default;
    [[nodiscard]] virtual QCoro::Task<> restoreDefaultConfig() = 0;
};

class ErrorWithLogsPopup : public QWidget {
public:
    ErrorWithLogsPopup(const QString& title, const QString& text, const QString& code, SendLogsDeps sendLogs, QWidget* parent = nullptr);

    SendLogsButton* sendLogsButton() const { return sendLogs_; }

private:
    SendLogsButton* sendLogs_;
};

class ServerErrorPopup : public QWidget {
public:
    // sendLogs.log also takes a restore without a speed-test holder.
    ServerErrorPopup(const ConfigModel& config, SendLogsDeps sendLogs, QWidget* parent = nullptr);

    // Null in the form with Restore.
    SendLogsButton* sendLogsButton() const { return sendLogs_; }

    static inline const QString kDefaultTest = QStringLiteral("default");
    static inline const QString kCode = QStringLiteral("SERVER ERROR");

private:
    SendLogsButton* sendLogs_ = nullptr;
};
