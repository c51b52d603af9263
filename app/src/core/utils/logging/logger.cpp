#include "core/utils/logging/logger.h"

#include "foundation/core/app_error.h"
#include "foundation/core/owner_only.h"
#include "foundation/crash/crash_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
// What a worker thread found; failures are turned into exceptions back on the UI thread.
struct FileResult {
    bool exists = false;
    QString text;
    QString error;
};

FileResult readUtf8(const QString& path)
{
    FileResult r;
    QFile file(path);
    if (!file.exists())
        return r;
    r.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return r;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    r.text = utf8.decode(bytes);
    if (utf8.hasError())
        r.error = QStringLiteral("%1 is not valid UTF-8").arg(QFileInfo(path).fileName());
    return r;
}

// Into the owner-only folder, so the file and the save's temporary copy are born owner-only.
QString writeUtf8(const QString& path, const QString& text)
{
    QString why;
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath(), &why))
        return why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (!restrictToOwner(path, &why))
        return why;
    return {};
}
} // namespace

Logger::Logger(LogHub& log, QString programFolder, Identity identity, CrashReporter* crashReporter)
    : log_(log), programFolder_(std::move(programFolder)), identity_(std::move(identity)), crashReporter_(crashReporter) {}

QString Logger::historyTime(const QDateTime& time)
{
    // QDateTime carries milliseconds only, so the microsecond digits are always zero and never shown.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString Logger::historyLine(const LogEntry& e)
{
    // An entry that carries its failure apart from its message (the state-holder observer's
    // error entries) keeps it in the line: without it the export would say who failed, not why.
    QString message = e.message.value_or(QString());
    for (const QString* part : {&e.exception, &e.error}) {
        if (part->isEmpty())
            continue;
        if (!message.isEmpty())
            message += QLatin1Char(' ');
        message += *part;
    }
    return historyTime(e.time) + QLatin1Char(' ') + e.kind + QLatin1Char(' ') + message + QLatin1Char(' ') + e.stack;
}

QString Logger::userIdPrefix(const QString& userId)
{
    const int cut = userId.indexOf(QLatin1Char('_'));
    return cut < 0 ? userId.left(kUnsplitIdPrefixLength) : userId.left(cut);
}

QCoro::Task<QString> Logger::getLogText()
{
    QStringList lines;
    for (const LogEntry& e : log_.history())
        lines << historyLine(e);
    QString text = lines.join(QLatin1Char('\n'));

    const QString corePath = QDir(privateFolderOf(programFolder_)).filePath(QStringLiteral("xray.log"));
    const FileResult core = co_await QtConcurrent::run(readUtf8, corePath);
    if (!core.error.isEmpty())
        throw Exception(core.error);
    if (core.exists)
        text += kSeparator + core.text;
    co_return log_.mask(text);
}

QCoro::Task<std::optional<QString>> Logger::getLogFile()
{
    try {
        const QString text = co_await getLogText();
        const QString path = QDir(privateFolderOf(programFolder_)).filePath(QStringLiteral("app_logs.txt"));
        const QString failure = co_await QtConcurrent::run(writeUtf8, path, text);
        if (!failure.isEmpty())
            throw Exception(failure);
        co_return path;
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("logger_service getLogFile error: ") + errorText(e) + QLatin1Char('.'));
        co_return std::nullopt;
    }
}

QCoro::Task<QString> Logger::read(const Identity::Read& reader)
{
    if (!reader)
        co_return QString();
    co_return co_await reader();
}

QCoro::Task<QString> Logger::getLogMessage(QString str)
{
    const QString prefix = userIdPrefix(co_await read(identity_.userId));
    const QString telegram = co_await read(identity_.telegram);
    QString email = co_await read(identity_.subscriptionEmail);
    if (email.isEmpty())
        email = co_await read(identity_.storedEmail);
    co_return str + QStringLiteral("\nUser ID: #") + prefix + QStringLiteral("\ntelegram: #") + telegram +
        QStringLiteral("\nemail: ") + email + QStringLiteral("\nplatform: #windows") + QStringLiteral("\napp version: ") +
        QCoreApplication::applicationVersion();
}

QCoro::Task<> Logger::sendUserLogs(QString str)
{
    const QString prefix = userIdPrefix(co_await read(identity_.userId));
    try {
        // (Each co_await stands alone: g++ 12 mishandles co_await inside braced initialisers.)
        const QString message = co_await getLogMessage(str);
        const QString logText = co_await getLogText();
        CrashEvent event;
        event.exceptionValue = message;
        event.tags.insert(QStringLiteral("mac"), prefix);
        // The whole log goes as an attachment: as the event's stack text it would push the
        // event past the service's size limit and be dropped.
        CrashAttachment attachment;
        attachment.fileName = QStringLiteral("app_logs.txt");
        attachment.data = logText.toUtf8();
        event.attachments.append(attachment);
        bool accepted = false;
        if (crashReporter_)
            accepted = co_await crashReporter_->capture(std::move(event));
        if (!accepted)
            throw Exception(QStringLiteral("the crash-report service did not accept the report"));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("Не удалось отправить логи в глитч ошибка: ") + errorText(e));
    }
}
