#pragma once
// A small crash-report client speaking the Sentry envelope protocol over HTTPS.
//
//   CrashReporter reporter;                     // disabled: capture() sends nothing
//   reporter.init([](CrashReporterOptions& o) { o.dsn = ...; });
//   reporter.installUncaughtHandlers(&log);     // uncaught failures become error events
//   co_await reporter.capture(event);           // true when the service accepted the event
//
// With options.debug, the client's own diagnostics go to stderr from options.diagnosticLevel up:
// "[crash reporter] <level>: <text>", at debug level one "sending event <id>" per capture and
// then one "event <id> accepted" or (warning) "event <id> not accepted: <reason>".
//
// init() parses the DSN and keeps the options; until it has succeeded, capture() completes with
// false at once. capture() sends one event as an envelope to
// "<scheme>://<host>[:port][/prefix]/api/<project>/envelope/", with its attachments as separate
// envelope items (so a large log never pushes the event past the service's event size limit),
// and completes with whether the service accepted it: an answer of 200..299 within
// timings().crashReportTimeout and of at most kMaxAnswerBytes. Transport failures are returned,
// never thrown: reporting must not take the program down.
//
// installUncaughtHandlers() makes every failure that reaches the uncaught-failure path
// (detached tasks, listeners, slots and event handlers through the engine's hook) one logged
// line and one error event; the program keeps running. Only errors are sent: the client sends
// no sessions, transactions or profiles, whatever the sample rates say.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <functional>
#include <optional>

class HttpClient;
struct HttpClientOptions;
class LogHub;

struct Dsn {
    QString scheme;
    QString publicKey;
    QString host;
    int port = -1;
    QString pathPrefix; // path before the project id, without a trailing slash
    QString projectId;

    // "<scheme>://<key>@<host>[:port][/prefix]/<project>" with scheme http or https; nothing
    // for any other form.
    static std::optional<Dsn> parse(const QString& text);
    QUrl envelopeUrl() const;
};

struct CrashReporterOptions {
    QString dsn;
    bool debug = false;                                  // the client's own diagnostics on stderr
    QString diagnosticLevel = QStringLiteral("warning"); // lowest level of those diagnostics
    bool autoSessionTracking = true;
    double tracesSampleRate = 0.0;
    double profilesSampleRate = 0.0;
    QString release;                                     // "<application>@<version>" when empty
    QString environment = QStringLiteral("production");
};

struct CrashAttachment {
    QString fileName;
    QByteArray data;
    QString contentType = QStringLiteral("text/plain");
};

struct CrashBreadcrumb {
    QDateTime time;
    QString category; // "navigation", ...
    QString message;
    QMap<QString, QString> data;
};

struct CrashEvent {
    QString level = QStringLiteral("error");
    QString exceptionType = QStringLiteral("Exception");
    QString exceptionValue;
    QString stackTrace;
    QMap<QString, QString> tags;
    QList<CrashAttachment> attachments;
};

class CrashReporter : public QObject {
    Q_OBJECT
public:
    explicit CrashReporter(QObject* parent = nullptr);
    ~CrashReporter() override;

    // Applies configure() to default options and parses the DSN. Returns false (and reports
    // nothing afterwards) when the DSN cannot be parsed.
    bool init(const std::function<void(CrashReporterOptions&)>& configure);
    bool isEnabled() const { return dsn_.has_value(); }
    const CrashReporterOptions& options() const { return options_; }
    const std::optional<Dsn>& dsn() const { return dsn_; }

    [[nodiscard]] QCoro::Task<bool> capture(CrashEvent event);

    // Kept (the latest kMaxBreadcrumbs) and sent with every later event.
    void addBreadcrumb(CrashBreadcrumb crumb);
    const std::deque<CrashBreadcrumb>& breadcrumbs() const { return breadcrumbs_; }
    static constexpr int kMaxBreadcrumbs = 100;

    // Routes the uncaught-failure path to `log` (one error line with the stack) and to an error
    // event, and leaves a line on stderr when the process terminates on an exception.
    void installUncaughtHandlers(LogHub* log = nullptr);

    // The service answers an envelope with its event id.
    static constexpr qint64 kMaxAnswerBytes = 8 << 10;
    // The options of the reporter's own HTTP client.
    static HttpClientOptions clientOptions();

    // The envelope of an event as it goes on the wire.
    QByteArray envelope(const CrashEvent& event, const QString& eventId, const QDateTime& sentAt) const;

private:
    // capture() whose result nobody awaits; nothing it does reaches the uncaught path again.
    void sendDetached(CrashEvent event);
    void diagnostic(const QString& level, const QString& text) const;

    HttpClient* client_;
    CrashReporterOptions options_;
    std::optional<Dsn> dsn_;
    std::deque<CrashBreadcrumb> breadcrumbs_;
};
