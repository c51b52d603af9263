#pragma once
// The one log of the process: every entry goes to the console and to an in-memory history of the
// latest entries (1000 by default, the oldest drops first).
//
// Secrets (account id, device id, help-desk token, ...) are registered with addSecret() as soon
// as they are known; every entry is masked before it is kept, printed or handed to a listener,
// and mask() is applied again to anything exported. Format characters in an entry (U+202E and
// the other bidirectional controls, zero-width joiners, ...) are kept and shown as \uXXXX.
//
// Entries may be written from any thread; those from other threads are added on the log's own
// thread (the UI thread), after the ones already queued.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace LogKind {
inline const QString error = QStringLiteral("error");
inline const QString warning = QStringLiteral("warning");
inline const QString info = QStringLiteral("info");
inline const QString debug = QStringLiteral("debug");
inline const QString verbose = QStringLiteral("verbose");
inline const QString blocCreate = QStringLiteral("bloc-create");
inline const QString blocClose = QStringLiteral("bloc-close");
inline const QString httpRequest = QStringLiteral("http-request");
inline const QString httpResponse = QStringLiteral("http-response");
inline const QString httpError = QStringLiteral("http-error");
inline const QString route = QStringLiteral("route");
} // namespace LogKind

struct LogEntry {
    QDateTime time;
    QString kind;
    std::optional<QString> message;
    QString exception;
    QString error;
    QString stack;

    static LogEntry make(QString kind, std::optional<QString> message);
    // The message with its error and stack trace, as the console shows it.
    QString formattedMessage() const;
};

class LogHub : public QObject {
    Q_OBJECT
public:
    struct Settings {
        bool history = true;
        int maxHistory = 1000;
        bool console = true;
    };
    using Formatter = std::function<QString(const LogEntry&)>;
    using Sink = std::function<void(const QString&)>;

    explicit LogHub(Settings settings, QObject* parent = nullptr);
    LogHub() : LogHub(Settings{}) {}

    void debug(const QString& message);
    void info(const QString& message);
    void warning(const QString& message);
    void error(const QString& message, const QString& stack = {});
    void log(LogEntry entry);

    QList<LogEntry> history() const;
    void clearHistory();

    void addSecret(const QString& secret);
    QString mask(QString text) const;

    // Console line format and where console lines go (stdout by default).
    void setFormatter(Formatter formatter);
    void setConsoleSink(Sink sink);

    // The process's log for foundation libraries that log without being handed a log (the
    // preference store); null until start-up sets it to the log that the locator `sl` holds.
    // Application code is handed its log or takes it from `sl`, never from here.
    static LogHub* shared();
    static void setShared(LogHub* log);

Q_SIGNALS:
    void entryAdded(const LogEntry& entry);

private:
    Settings settings_;
    std::deque<LogEntry> history_;
    QList<QString> secrets_;
    Formatter formatter_;
    Sink sink_;
};
