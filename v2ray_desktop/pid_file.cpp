/*
 * Stores one pid as text and reads it back. Both readers go through parsePid(), so text that fails
 * its checks counts as no pid, and removal reads the file again before deleting it.
 */
#include "pid_file.h"

#include "foundation/core/app_error.h"
#include "foundation/core/owner_only.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<qint64> parsePid(const QByteArray& text)
{
    // Ten digits are enough for the largest accepted value, 2147483647, and keep the sum at
    // 9999999999 or less, far inside qint64.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > 0x7fffffff)
        return std::nullopt;
    return value;
}

std::optional<qint64> readPidFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads more than ten bytes so that overlong text is refused by its length instead of being
    // cut down to a valid pid.
    return parsePid(file.read(64));
}

std::optional<PidRecord> readPidRecord(const QString& path)
{
    const std::optional<qint64> pid = readPidFile(path);
    if (!pid)
        return std::nullopt;
    const QDateTime writtenAt = QFileInfo(path).lastModified();
    if (!writtenAt.isValid())
        return std::nullopt;
    return PidRecord{*pid, writtenAt};
}

void writePidFile(const QString& path, qint64 pid)
{
    // The text goes to a temporary file that commit() puts in place, so a failed write leaves the
    // previous pid file as it was.
    QSaveFile file(path);
    // Owner-only from its first byte; restrictToOwner then gives it the platform's owner-only form.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QByteArray::number(pid)) < 0 || !file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QString why;
    if (!restrictToOwner(path, &why))
        throw Exception(why);
}

void removePidFileOf(const QString& path, qint64 pid)
{
    // An empty optional never equals pid, so a missing or unreadable file, or one naming another
    // process, is left alone without an error.
    if (readPidFile(path) == pid && !QFile::remove(path))
        throw Exception(QStringLiteral("%1 could not be deleted").arg(QFileInfo(path).fileName()));
}
