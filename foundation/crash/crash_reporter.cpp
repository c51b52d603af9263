/*
 * Turns failures into Sentry envelopes and posts them. init() fills the options and parses the
 * DSN; until that succeeds, capture() returns false without sending. After that, capture()
 * combines the event with the stored breadcrumbs, sends the envelope under one time limit and
 * reduces the outcome to true or false. The hook set by installUncaughtHandlers() feeds the same
 * path: it builds an event, logs it and passes it to sendDetached(), which starts capture()
 * without waiting for it.
 */
#include "foundation/crash/crash_reporter.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/stack_trace.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/logging/log_hub.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSysInfo>
#include <QUuid>

#include <cstdio>

namespace {
const char* const kClientName = "zanto-desktop";

// Compact JSON contains no line breaks, which the envelope relies on: each of its headers must
// stay on one line.
QByteArray jsonLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QString isoTime(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// Gives levels an order that can be compared: "warning" is 2 and "error" is 3. An unknown word
// ranks 0 like "debug", so as the threshold it lets every level through.
int levelRank(const QString& level)
{
    static const QStringList order{QStringLiteral("debug"), QStringLiteral("info"), QStringLiteral("warning"),
                                   QStringLiteral("error"), QStringLiteral("fatal")};
    const int i = int(order.indexOf(level));
    return i < 0 ? 0 : i;
}
} // namespace

std::optional<Dsn> Dsn::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    if (url.userName().isEmpty() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    QString path = url.path();
    // Trailing slashes go first, so that the last remaining slash separates prefix and project:
    // "/pre/42/" becomes "/pre" and "42", while "/42" leaves the prefix empty. A path of only
    // slashes ends up empty and is refused below.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int cut = int(path.lastIndexOf(QLatin1Char('/')));
    if (cut < 0)
        return std::nullopt;
    Dsn dsn;
    dsn.scheme = url.scheme();
    dsn.publicKey = url.userName();
    dsn.host = url.host();
    dsn.port = url.port();
    dsn.pathPrefix = path.left(cut);
    dsn.projectId = path.mid(cut + 1);
    if (dsn.projectId.isEmpty())
        return std::nullopt;
    return dsn;
}

QUrl Dsn::envelopeUrl() const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    // A DSN without a port stored -1, which QUrl takes as no port, so the scheme's default
    // applies.
    url.setPort(port);
    // The prefix is either empty or starts with a slash, so the path is absolute in both cases:
    // "/pre" and "42" give "/pre/api/42/envelope/".
    url.setPath(pathPrefix + QStringLiteral("/api/") + projectId + QStringLiteral("/envelope/"));
    return url;
}

CrashReporter::CrashReporter(QObject* parent) : QObject(parent), client_(new HttpClient(clientOptions(), this)) {}

HttpClientOptions CrashReporter::clientOptions()
{
    HttpClientOptions options;
    options.maxBodyBytes = kMaxAnswerBytes; // the whole report has one time limit, set per capture
    return options;
}

CrashReporter::~CrashReporter() = default;

bool CrashReporter::init(const std::function<void(CrashReporterOptions&)>& configure)
{
    if (configure)
        configure(options_);
    // Checked after configure() has run, so a release set by the caller wins over the derived one.
    if (options_.release.isEmpty())
        options_.release = QCoreApplication::applicationName() + QLatin1Char('@') + QCoreApplication::applicationVersion();
    // The result is stored even when parsing fails, so a failed call also disables a reporter that
    // was enabled before.
    dsn_ = Dsn::parse(options_.dsn);
    if (!dsn_)
        diagnostic(QStringLiteral("error"), QStringLiteral("the DSN cannot be read; nothing will be reported"));
    return dsn_.has_value();
}

void CrashReporter::diagnostic(const QString& level, const QString& text) const
{
    if (options_.debug && levelRank(level) >= levelRank(options_.diagnosticLevel))
        std::fprintf(stderr, "[crash reporter] %s: %s\n", qPrintable(level), qPrintable(text));
}

void CrashReporter::addBreadcrumb(CrashBreadcrumb crumb)
{
    // A caller may leave the time unset; the crumb then gets the moment it was added, not the
    // moment of a later report.
    if (!crumb.time.isValid())
        crumb.time = Clock::current().now();
    breadcrumbs_.push_back(std::move(crumb));
    // The newest crumb is already in the queue, so the 101st pushes out the oldest.
    while (int(breadcrumbs_.size()) > kMaxBreadcrumbs)
        breadcrumbs_.pop_front();
}

// Builds the header line, the event item and then one item per attachment. It changes nothing in
// the reporter, so the breadcrumbs remain for later events.
QByteArray CrashReporter::envelope(const CrashEvent& event, const QString& eventId, const QDateTime& sentAt) const
{
    const QString timestamp = isoTime(sentAt);

    QJsonObject exception{{QStringLiteral("type"), event.exceptionType}, {QStringLiteral("value"), event.exceptionValue}};
    QJsonObject tags;
    for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
        tags.insert(it.key(), it.value());
    QJsonArray crumbs;
    for (const CrashBreadcrumb& b : breadcrumbs_) {
        QJsonObject data;
        for (auto it = b.data.cbegin(); it != b.data.cend(); ++it)
            data.insert(it.key(), it.value());
        crumbs.append(QJsonObject{{QStringLiteral("timestamp"), isoTime(b.time)},
                                  {QStringLiteral("category"), b.category},
                                  {QStringLiteral("message"), b.message},
                                  {QStringLiteral("data"), data}});
    }

    QJsonObject payload{
        {QStringLiteral("event_id"), eventId},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), event.level},
        {QStringLiteral("release"), options_.release},
        {QStringLiteral("environment"), options_.environment},
        {QStringLiteral("sdk"), QJsonObject{{QStringLiteral("name"), QString::fromLatin1(kClientName)},
                                            {QStringLiteral("version"), QCoreApplication::applicationVersion()}}},
        {QStringLiteral("contexts"), QJsonObject{{QStringLiteral("os"), QJsonObject{{QStringLiteral("name"), QSysInfo::prettyProductName()}}}}},
        {QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}}},
        {QStringLiteral("tags"), tags},
    };
    if (!crumbs.isEmpty())
        payload.insert(QStringLiteral("breadcrumbs"), QJsonObject{{QStringLiteral("values"), crumbs}});
    if (!event.stackTrace.isEmpty())
        payload.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("stack_trace"), event.stackTrace}});

    QJsonObject header{{QStringLiteral("event_id"), eventId}, {QStringLiteral("sent_at"), timestamp}};
    // This method can be called before init() has succeeded; the header then simply has no DSN.
    if (dsn_)
        header.insert(QStringLiteral("dsn"), options_.dsn);

    // Serialized before its item header is written, because that header states the length in bytes
    // of the finished JSON.
    const QByteArray body = jsonLine(payload);
    QByteArray out = jsonLine(header) + '\n';
    out += jsonLine({{QStringLiteral("type"), QStringLiteral("event")}, {QStringLiteral("length"), body.size()}}) + '\n';
    out += body + '\n';
    for (const CrashAttachment& a : event.attachments) {
        out += jsonLine({{QStringLiteral("type"), QStringLiteral("attachment")},
                         {QStringLiteral("length"), a.data.size()},
                         {QStringLiteral("filename"), a.fileName},
                         {QStringLiteral("content_type"), a.contentType}}) + '\n';
        // The length in the item header lets the data contain line breaks of its own. The newline
        // added here is a separator and is not counted: "a\nb" has length 3 and takes 4 bytes.
        out += a.data + '\n';
    }
    return out;
}

QCoro::Task<bool> CrashReporter::capture(CrashEvent event)
{
    if (!dsn_)
        co_return false;
    // Id128 gives 32 hex digits without braces or hyphens, the form Sentry uses for event ids. The
    // same id goes into the envelope header, the payload and the diagnostics.
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    // A POST: the client never sends it a second time, so a report that reached the service
    // does not arrive twice.
    HttpRequest request = HttpRequest::post(dsn_->envelopeUrl())
                              .withBody(envelope(event, eventId, Clock::current().now()), QByteArrayLiteral("application/x-sentry-envelope"))
                              .withHeader("X-Sentry-Auth",
                                          QStringLiteral("Sentry sentry_version=7, sentry_key=%1, sentry_client=%2/%3")
                                              .arg(dsn_->publicKey, QString::fromLatin1(kClientName), QCoreApplication::applicationVersion())
                                              .toUtf8());
    request.cancelToken = std::make_shared<HttpCancelToken>();
    diagnostic(QStringLiteral("debug"), QStringLiteral("sending event %1").arg(eventId));
    // Carries the outcome out of the block below, so that the timer's context object is gone
    // before the result is reported.
    QString failure;
    {
        QObject sending; // the time limit's call goes with the send
        // The lambda takes its own shared copy of the token here, before the request is moved into
        // send(); afterwards request.cancelToken can no longer be relied on.
        Clock::current().after(timings().crashReportTimeout, &sending, [token = request.cancelToken] { token->cancel(); });
        try {
            co_await client_->send(std::move(request));
        } catch (const HttpError& e) {
            failure = e.message;
        }
    }
    if (!failure.isEmpty()) {
        diagnostic(QStringLiteral("warning"), QStringLiteral("event %1 not accepted: %2").arg(eventId, failure));
        co_return false;
    }
    diagnostic(QStringLiteral("debug"), QStringLiteral("event %1 accepted").arg(eventId));
    co_return true;
}

void CrashReporter::sendDetached(CrashEvent event)
{
    // The reporter and the event are passed as parameters, not captured: parameters are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, possibly while the send is still waiting.
    [](QPointer<CrashReporter> self, CrashEvent e) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->capture(std::move(e));
        } catch (...) {
            // A report that cannot be sent is dropped; it must not become another report.
        }
    }(this, std::move(event));
}

void CrashReporter::installUncaughtHandlers(LogHub* log)
{
    // The handler can outlive both objects. The guarded pointers become null when their object is
    // destroyed; the line then goes to stderr instead of the log, or the sending is skipped.
    QPointer<LogHub> logGuard(log);
    QPointer<CrashReporter> self(this);
    setUncaughtHandler([self, logGuard](std::exception_ptr error, const QString& where) {
        LogHub* log = logGuard.data();
        CrashEvent event;
        event.exceptionType = exceptionTypeName(error);
        // Masked before it is stored, because both the log line and the event sent use this text.
        event.exceptionValue = log ? log->mask(errorText(error)) : errorText(error);
        // Leaves out the two innermost callers, starting with this handler, so the trace begins
        // nearer to the failure.
        event.stackTrace = currentStackTrace(2);
        if (!where.isEmpty())
            event.tags.insert(QStringLiteral("where"), where);
        const QString line = QStringLiteral("uncaught failure") + (where.isEmpty() ? QString() : QStringLiteral(" in ") + where) +
                             QStringLiteral(": ") + event.exceptionValue;
        if (log)
            log->error(line, event.stackTrace);
        else
            std::fprintf(stderr, "%s\n", qPrintable(line));
        // Has to come last: the event is moved away here, and the log call above still reads its
        // stack trace.
        if (self)
            self->sendDetached(std::move(event));
    });
    // The terminate handler is a plain function pointer, so this lambda can capture neither the
    // log nor the reporter.
    std::set_terminate([] {
        // Nothing can be sent from here any more: leave the reason on the console and end.
        if (auto e = std::current_exception())
            std::fprintf(stderr, "terminate on %s: %s\n%s\n", qPrintable(exceptionTypeName(e)), qPrintable(errorText(e)),
                         qPrintable(currentStackTrace(1)));
        // A terminate handler must not return. Termination without an active exception also
        // arrives here and aborts without printing a line.
        std::abort();
    });
}
