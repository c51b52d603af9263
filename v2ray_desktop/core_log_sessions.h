#pragma once
// The tunnel core's log xray.log kept in sessions. Before an ordinary connect the file is cut to
// its last two complete sessions (unless core debug logging is on) and a start marker is
// appended; at the next transition to disconnected an end marker is appended and that session's
// text is handed to the upload. A restart keeps the open session, so both cores' output falls
// into it. Neither step ever fails: failures are logged and close the session.
//
// A complete session is the text from a start marker through the end of the next end marker.
// Positions are counted in UTF-16 units of the decoded text.

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class LogHub;

inline const QString kConnectionStartMarker = QStringLiteral("=== CONNECTION START ===");
inline const QString kConnectionEndMarker = QStringLiteral("=== CONNECTION END ===");
inline constexpr qint64 kLogTailBytes = 2'097'152;

// The text between the last end marker and the last start marker before it, trimmed; none when
// there is no such pair.
std::optional<QString> extractLastConnectionLog(const QString& text);
// The last two complete sessions in file order, joined by a blank line; "" when there is none.
QString extractLast3ConnectionSessions(const QString& text);
// The file's last 2 MiB (the whole file when smaller) as lenient UTF-8; "" on any failure.
QString readLogTail(const QString& path);

class CoreLogSessions {
public:
    struct Hooks {
        std::function<QString()> logPath;              // may throw
        std::function<void(const QString&)> sendLogs;  // starts the upload, does not wait
    };
    CoreLogSessions(LogHub& log, Hooks hooks);

    bool isOpen() const { return isOpen_; }
    bool isDebugLogging = false;

    [[nodiscard]] QCoro::Task<> startLoggingSession();
    [[nodiscard]] QCoro::Task<> stopLoggingSession();

private:
    void sendLastConnectionLogs(const QString& path);

    LogHub& log_;
    Hooks hooks_;
    bool isOpen_ = false;
};
