#pragma once
// A small crash-report client speaking the Sentry envelope protocol over HTTPS.
//
// init() parses the DSN and keeps the options; capture() sends one event, with optional
// attachments as separate envelope items (so a large log never pushes the event over the
// service's size limit), and completes with whether the service accepted it. Failures of the
// transport are returned, never thrown: reporting must not take the program down.
//
// installUncaughtHandlers() makes every failure that reaches the uncaught-failure path
// (detached tasks, slots, the event loop) an error event; the program keeps running.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QNetworkAccessManager;

struct Dsn {
    QString scheme;
    QString publicKey;
    QString host;
    int port = -1;
    QString pathPrefix; // path before the project id, without a trailing slash
    QString projectId;

    // "<scheme>://<key>@<host>[:port][/prefix]/<project>"; nothing for any other form.
    static std::optional<Dsn> parse(const QString& text);
    QUrl envelopeUrl() const;
};

struct CrashReporterOptions {
    QString dsn;
    bool debug = false;
    QString diagnosticLevel = QStringLiteral("warning");
    bool autoSessionTracking = true;
    double tracesSampleRate = 0.0;
    double profilesSampleRate = 0.0;
    QString release;
    QString environment = QStringLiteral("production");
};

struct CrashAttachment {
    QString fileName;
    QByteArray data;
    QString contentType = QStringLiteral("text/plain");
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
    explicit CrashReporter(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~CrashReporter() override;

    // Applies configure() to default options and parses the DSN. Returns false (and reports
    // nothing afterwards) when the DSN cannot be parsed.
    bool init(const std::function<void(CrashReporterOptions&)>& configure);
    bool isEnabled() const { return dsn_.has_value(); }
    const CrashReporterOptions& options() const { return options_; }

    QCoro::Task<bool> capture(CrashEvent event);

    // Routes the uncaught-failure path and std::terminate to error events.
    void installUncaughtHandlers();

    // The envelope of an event as it goes on the wire (exposed for tests and diagnostics).
    QByteArray envelope(const CrashEvent& event, const QString& eventId, const QDateTime& sentAt) const;

private:
    QNetworkAccessManager* network_;
    bool ownsNetwork_ = false;
    CrashReporterOptions options_;
    std::optional<Dsn> dsn_;
};
