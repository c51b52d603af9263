/*
 * Assembles one log text from the log hub's history and the xray.log file in the program folder,
 * then writes it to app_logs.txt or attaches it to a crash event. getLogText gathers and masks the
 * text for both getLogFile and sendUserLogs. It throws when the core log exists but cannot be read
 * or decoded; those two catch the exception and log it. The identity callbacks are optional, and a
 * missing one reads as empty text.
 */
#include "core/utils/services/logger_service.h"

#include "foundation/core/app_error.h"
#include "foundation/crash/crash_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

Logger::Logger(LogHub& log, QString programFolder, Identity identity, CrashReporter* crashReporter)
    : log_(log), programFolder_(std::move(programFolder)), identity_(std::move(identity)), crashReporter_(crashReporter) {}

QString Logger::historyTime(const QDateTime& time)
{
    // QDateTime carries milliseconds only, so the microsecond digits are always zero and never shown.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString Logger::historyLine(const LogEntry& e)
{
    // An absent message becomes empty text, and the spaces around it stay.
    return historyTime(e.time) + QLatin1Char(' ') + e.kind + QLatin1Char(' ') + e.message.value_or(QString()) +
           QLatin1Char(' ') + e.stack;
}

QString Logger::userIdPrefix(const QString& userId)
{
    // An id of abc_123 gives abc, one without an underscore comes back whole, and one that starts
    // with an underscore gives empty text.
    const int cut = userId.indexOf(QLatin1Char('_'));
    return cut < 0 ? userId : userId.left(cut);
}

QCoro::Task<QString> Logger::getLogText()
{
    QStringList lines;
    for (const LogEntry& e : log_.history())
        lines << historyLine(e);
    QString text = lines.join(QLatin1Char('\n'));

    QFile core(QDir(programFolder_).filePath(QStringLiteral("xray.log")));
    // A missing core log is no error: the text is then the history alone.
    if (core.exists()) {
        if (!core.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read ") + core.fileName() + QStringLiteral(": ") + core.errorString());
        const QByteArray bytes = core.readAll();
        // Stateless makes the decoder report a sequence cut off at the end as an error instead of
        // holding it back for a next chunk.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode is lazy and does its work when the result becomes a QString, so hasError can be
        // asked only after this line.
        QString decoded = utf8.decode(bytes);
        if (utf8.hasError())
            throw Exception(QStringLiteral("xray.log is not valid UTF-8"));
        text += kSeparator + decoded;
    }
    // Masking comes last, over the joined text, so that it covers the core log as well as the
    // history.
    co_return log_.mask(text);
}

QCoro::Task<std::optional<QString>> Logger::getLogFile()
{
    try {
        const QString text = co_await getLogText();
        // QSaveFile writes to a temporary file and replaces app_logs.txt only in commit, so a
        // failed write leaves the former file as it was.
        QSaveFile file(QDir(programFolder_).filePath(QStringLiteral("app_logs.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            throw Exception(QStringLiteral("cannot write ") + file.fileName() + QStringLiteral(": ") + file.errorString());
        co_return file.fileName();
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("logger_service getLogFile error: ") + errorText(e) + QLatin1Char('.'));
        co_return std::nullopt;
    }
}

QCoro::Task<QString> Logger::getLogMessage(QString str)
{
    // Each callback is tested before the call because calling an empty std::function throws.
    const QString prefix = userIdPrefix(identity_.userId ? identity_.userId() : QString());
    const QString telegram = identity_.telegram ? identity_.telegram() : QString();
    QString email = identity_.subscriptionEmail ? identity_.subscriptionEmail() : QString();
    // The stored email is asked for only when the subscription gives none.
    if (email.isEmpty())
        email = identity_.storedEmail ? identity_.storedEmail() : QString();
    co_return str + QStringLiteral("\nUser ID: #") + prefix + QStringLiteral("\ntelegram: #") + telegram +
        QStringLiteral("\nemail: ") + email + QStringLiteral("\nplatform: #windows") + QStringLiteral("\napp version: ") +
        QCoreApplication::applicationVersion();
}

QCoro::Task<> Logger::sendUserLogs(QString str)
{
    const QString prefix = userIdPrefix(identity_.userId ? identity_.userId() : QString());
    try {
        CrashEvent event;
        event.exceptionValue = co_await getLogMessage(str);
        event.tags.insert(QStringLiteral("mac"), prefix);
        // The whole log goes as an attachment: as the event's stack text it would push the
        // event past the service's size limit and be dropped.
        event.attachments.append({QStringLiteral("app_logs.txt"), (co_await getLogText()).toUtf8()});
        // A missing reporter and a refused event take the same path: both throw here and end as a
        // logged error, so the caller is not told.
        if (!crashReporter_ || !co_await crashReporter_->capture(std::move(event)))
            throw Exception(QStringLiteral("the crash-report service did not accept the report"));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("Не удалось отправить логи в глитч ошибка: ") + errorText(e));
    }
}
