#pragma once
// The core's pid file: the decimal process id of the last core started, without a line break.
// Its text is trusted only as a strict decimal number (digits only, no sign, no blanks, greater
// than zero and within a process id's range); anything else is no pid.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

std::optional<qint64> parsePid(const QByteArray& text);

// The pid in the file at path, or none when the file is missing, unreadable or not a pid.
std::optional<qint64> readPidFile(const QString& path);

// The pid with the time the file was last written: the process it names started before then.
struct PidRecord {
    qint64 pid = 0;
    QDateTime writtenAt;
};
std::optional<PidRecord> readPidRecord(const QString& path);

// Writes the pid into an owner-only file (as the configuration beside it); throws Exception when
// the file cannot be written or restricted.
void writePidFile(const QString& path, qint64 pid);
// Deletes the file when it still names pid; throws Exception when it cannot be deleted.
void removePidFileOf(const QString& path, qint64 pid);
