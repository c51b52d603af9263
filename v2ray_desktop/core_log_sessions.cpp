/*
 * Marks where each connection begins and ends in the core's log file and cuts sessions out between
 * those marks. Starting a session first trims the file to its last two complete sessions, unless
 * debug logging is on, and then appends the start marker. Stopping appends the end marker and
 * passes the masked text of the last session to the sendLogs hook. isOpen_ pairs the two calls, so
 * a repeated start or stop does nothing. The file helpers throw, and the session methods catch and
 * log.
 */
#include "v2ray_desktop/core_log_sessions.h"

#include "foundation/core/app_error.h"
#include "foundation/core/owner_only.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

QString readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The log carries server addresses and the core's view of the tunnel: owner-only, also when an
// earlier version or the core itself created it.
void restrict(const QString& path)
{
    QString why;
    if (!restrictToOwner(path, &why))
        throw Exception(why);
}

// The replacing save writes a temporary copy beside the log: the folder keeps it owner-only.
void restrictFolderOf(const QString& path)
{
    QString why;
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath(), &why))
        throw Exception(why);
}

// Opening creates a missing file, so access is narrowed after the open but before any text is
// written.
void append(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    restrict(path);
    if (file.write(text.toUtf8()) < 0)
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

// The whole file replaced by text. On Windows a core that has just been ended may still hold the
// file, which makes the rename fail; the file is then cut in place.
void replace(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile save(path);
    if (save.open(QIODevice::WriteOnly) && save.write(bytes) == bytes.size() && save.commit()) {
        // The commit puts a new file in the old one's place, so the restriction has to be set
        // again.
        restrict(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    restrict(path);
}

// lastIndexOf that never treats a negative start as "from the end".
qsizetype lastAtOrBefore(const QString& text, const QString& marker, qsizetype from)
{
    if (from < 0)
        return -1;
    return text.lastIndexOf(marker, std::min(from, text.size()));
}

} // namespace

// Searches backwards from the last end marker, so a session still open after it is ignored: for
// start, a, end, start, b the result is "a". Markers with nothing between them give nullopt, but
// blanks alone give an empty string, so callers test for both.
std::optional<QString> extractLastConnectionLog(const QString& text)
{
    const qsizetype end = lastAtOrBefore(text, kConnectionEndMarker, text.size());
    if (end < 0)
        return std::nullopt;
    const qsizetype start = lastAtOrBefore(text, kConnectionStartMarker, end);
    if (start < 0 || start + kConnectionStartMarker.size() >= end)
        return std::nullopt;
    const qsizetype from = start + kConnectionStartMarker.size();
    return text.mid(from, end - from).trimmed();
}

// Collects at most two complete sessions, newest first, and prepends each to keep file order: of
// sessions 1, 2 and 3 it returns 2 and 3 with a blank line between. The session about to start
// becomes the third.
QString extractLast3ConnectionSessions(const QString& text)
{
    QStringList sessions;
    qsizetype position = text.size();
    while (sessions.size() < 2) {
        const qsizetype end = lastAtOrBefore(text, kConnectionEndMarker, position);
        if (end < 0)
            break;
        const qsizetype start = lastAtOrBefore(text, kConnectionStartMarker, end);
        if (start < 0)
            break;
        sessions.prepend(text.mid(start, end + kConnectionEndMarker.size() - start));
        // A session at position 0 makes this -1, which lastAtOrBefore answers with -1, ending the
        // loop.
        position = start - 1;
    }
    return sessions.join(QStringLiteral("\n\n"));
}

// Any failure gives an empty string rather than an exception; callers then fall back to readWhole,
// which reports the error.
QString readLogTail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    if (size > kLogTailBytes && !file.seek(size - kLogTailBytes))
        return {};
    return QString::fromUtf8(file.read(kLogTailBytes));
}

CoreLogSessions::CoreLogSessions(LogHub& log, Hooks hooks) : log_(log), hooks_(std::move(hooks)) {}

QCoro::Task<> CoreLogSessions::startLoggingSession()
{
    if (isOpen_)
        co_return;
    // Set before the file work and taken back on an exception, so a failed start can be tried
    // again. A missing log file is no failure and leaves the session open.
    isOpen_ = true;
    try {
        const QString path = hooks_.logPath();
        if (QFileInfo::exists(path)) {
            restrictFolderOf(path);
            if (!isDebugLogging) {
                QString trimmed = extractLast3ConnectionSessions(readLogTail(path));
                // The tail may hold no complete session when the last one is longer than
                // kLogTailBytes. If the whole file has none either, the log is emptied.
                if (trimmed.isEmpty())
                    trimmed = extractLast3ConnectionSessions(readWhole(path));
                replace(path, trimmed);
            }
            append(path, QStringLiteral("\n") + kConnectionStartMarker + QStringLiteral("\n"));
        }
    } catch (const std::exception& e) {
        isOpen_ = false;
        log_.error(QStringLiteral("v2ray_cubit startLoggingSession ") + errorText(e));
    }
}

QCoro::Task<> CoreLogSessions::stopLoggingSession()
{
    if (!isOpen_)
        co_return;
    // Cleared first, so a stop that fails is not repeated by the next call.
    isOpen_ = false;
    try {
        const QString path = hooks_.logPath();
        if (QFileInfo::exists(path)) {
            // The end marker must be written before the search, which finds a session by its end.
            append(path, kConnectionEndMarker + QStringLiteral("\n"));
            sendLastConnectionLogs(path);
        }
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit stopLoggingSession ") + errorText(e));
    }
}

void CoreLogSessions::sendLastConnectionLogs(const QString& path)
{
    try {
        std::optional<QString> session = extractLastConnectionLog(readLogTail(path));
        // A session longer than the tail has its start marker cut off there, so only the whole
        // file can yield it.
        if (!session || session->isEmpty())
            session = extractLastConnectionLog(readWhole(path));
        if (session && !session->isEmpty() && hooks_.sendLogs)
            hooks_.sendLogs(log_.mask(*session));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit _sendLastConnectionLogs ") + errorText(e));
    }
}
