#pragma once
// The texts that leave the machine, built from the shared log:
//   getLogText()      the history, one line per entry, then the tunnel core's xray.log after
//                     a separator line when that file exists (masked; a core log that cannot
//                     be read or is not UTF-8 fails the call);
//   getLogFile()      that text written to app_logs.txt in the program folder's owner-only
//                     folder (privateFolderOf), beside xray.log; a folder that cannot be made
//                     owner-only fails it. The caller deletes the file once it is done with it;
//   getLogMessage(s)  the short user-log message heading feedback reports;
//   sendUserLogs(s)   one error event to the crash-report service with the log attached.

#include "foundation/logging/log_hub.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class CrashReporter;

class Logger {
public:
    // Who the log belongs to; read at the moment a message is built. A missing reader reads "".
    struct Identity {
        using Read = std::function<QCoro::Task<QString>()>;
        Read userId;            // account id, else device id, else ""
        Read telegram;          // stored messenger handle, "" when none
        Read subscriptionEmail; // e-mail of the subscription held in memory, "" when none
        Read storedEmail;       // stored e-mail, "" when none
    };

    Logger(LogHub& log, QString programFolder, Identity identity, CrashReporter* crashReporter);

    LogHub& log() const { return log_; }

    [[nodiscard]] QCoro::Task<QString> getLogText();
    // The written file's path, or nothing after logging the failure.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getLogFile();
    [[nodiscard]] QCoro::Task<QString> getLogMessage(QString str);
    [[nodiscard]] QCoro::Task<> sendUserLogs(QString str);

    // "2026-12-15 07:55:47.123" (+ three digits of microseconds when they are not zero).
    static QString historyTime(const QDateTime& time);
    // "<time> <kind> <message> <stack>"; an entry's exception and error texts follow its message.
    static QString historyLine(const LogEntry& entry);
    // The part of a user id before its first underscore: the public half of a two-part id. An
    // id without one may be the whole account id, the only credential of the API, so only its
    // first kUnsplitIdPrefixLength characters go out.
    static QString userIdPrefix(const QString& userId);
    static constexpr int kUnsplitIdPrefixLength = 8;

    static inline const QString kSeparator = QStringLiteral("\n==========XRAY LOGS==========\n");

private:
    [[nodiscard]] static QCoro::Task<QString> read(const Identity::Read& reader);

    LogHub& log_;
    QString programFolder_;
    Identity identity_;
    CrashReporter* crashReporter_;
};
