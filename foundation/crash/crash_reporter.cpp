#include "foundation/crash/crash_reporter.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <qcoro/qcoronetworkreply.h>

#include <cstdio>

namespace {
const char* const kClientName = "zanto-desktop";

QByteArray jsonLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

CrashReporter* terminateReporter = nullptr;
} // namespace

std::optional<Dsn> Dsn::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    if (url.userName().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int cut = path.lastIndexOf(QLatin1Char('/'));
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
    url.setPort(port);
    url.setPath(pathPrefix + QStringLiteral("/api/") + projectId + QStringLiteral("/envelope/"));
    return url;
}

CrashReporter::CrashReporter(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), network_(network)
{
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        ownsNetwork_ = true;
    }
}

CrashReporter::~CrashReporter()
{
    if (terminateReporter == this)
        terminateReporter = nullptr;
}

bool CrashReporter::init(const std::function<void(CrashReporterOptions&)>& configure)
{
    if (configure)
        configure(options_);
    if (options_.release.isEmpty())
        options_.release = QCoreApplication::applicationName() + QLatin1Char('@') + QCoreApplication::applicationVersion();
    dsn_ = Dsn::parse(options_.dsn);
    return dsn_.has_value();
}

QByteArray CrashReporter::envelope(const CrashEvent& event, const QString& eventId, const QDateTime& sentAt) const
{
    const QString timestamp = sentAt.toUTC().toString(Qt::ISODateWithMs);

    QJsonObject exception{{QStringLiteral("type"), event.exceptionType}, {QStringLiteral("value"), event.exceptionValue}};
    QJsonObject tags;
    for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
        tags.insert(it.key(), it.value());

    QJsonObject payload{
        {QStringLiteral("event_id"), eventId},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), event.level},
        {QStringLiteral("release"), options_.release},
        {QStringLiteral("environment"), options_.environment},
        {QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}}},
        {QStringLiteral("tags"), tags},
    };
    if (!event.stackTrace.isEmpty())
        payload.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("stack_trace"), event.stackTrace}});

    QJsonObject header{{QStringLiteral("event_id"), eventId}, {QStringLiteral("sent_at"), timestamp}};
    if (dsn_)
        header.insert(QStringLiteral("dsn"), options_.dsn);

    const QByteArray body = jsonLine(payload);
    QByteArray out = jsonLine(header) + '\n';
    out += jsonLine({{QStringLiteral("type"), QStringLiteral("event")}, {QStringLiteral("length"), body.size()}}) + '\n';
    out += body + '\n';
    for (const CrashAttachment& a : event.attachments) {
        out += jsonLine({{QStringLiteral("type"), QStringLiteral("attachment")},
                         {QStringLiteral("length"), a.data.size()},
                         {QStringLiteral("filename"), a.fileName},
                         {QStringLiteral("content_type"), a.contentType}}) + '\n';
        out += a.data + '\n';
    }
    return out;
}

QCoro::Task<bool> CrashReporter::capture(CrashEvent event)
{
    if (!dsn_)
        co_return false;
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    QNetworkRequest request(dsn_->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth",
                         QStringLiteral("Sentry sentry_version=7, sentry_key=%1, sentry_client=%2/%3")
                             .arg(dsn_->publicKey, QString::fromLatin1(kClientName), QCoreApplication::applicationVersion())
                             .toUtf8());
    QNetworkReply* reply = network_->post(request, envelope(event, eventId, Clock::current().now()));
    QTimer::singleShot(timings().crashReportTimeout, reply, [reply] { reply->abort(); });
    co_await qCoro(reply).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (!ok && options_.debug)
        std::fprintf(stderr, "crash report not accepted: %s\n", qPrintable(reply->errorString()));
    reply->deleteLater();
    co_return ok;
}

void CrashReporter::installUncaughtHandlers()
{
    setUncaughtHandler([this](std::exception_ptr error, const QString& where) {
        CrashEvent event;
        event.exceptionValue = errorText(error);
        if (!where.isEmpty())
            event.tags.insert(QStringLiteral("where"), where);
        std::fprintf(stderr, "uncaught failure %s: %s\n", qPrintable(where), qPrintable(event.exceptionValue));
        runDetached(capture(std::move(event)));
    });
    terminateReporter = this;
    std::set_terminate([] {
        // Nothing can be sent from here any more; leave a trace on the console and end.
        if (auto e = std::current_exception())
            std::fprintf(stderr, "terminate: %s\n", qPrintable(errorText(e)));
        std::abort();
    });
}
