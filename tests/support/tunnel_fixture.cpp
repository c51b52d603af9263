/*
 * Lays out a throwaway program folder and a tool folder for tunnel tests, then reads back what the
 * fake programs in them recorded. Tests talk to the fakes through files alone: scripts and answers
 * are written beside the binaries, and runs come back as one JSON object per line. A separate part
 * walks /proc to find processes a test left behind.
 */
#include "tunnel_fixture.h"

#include "async_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <unistd.h>

namespace {

// A missing file gives an empty list, so "never run" needs no special case. Blank lines, such as
// the one after the last line break, are skipped.
QList<QJsonObject> readJsonLines(const QString& path)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

} // namespace

TunnelFolders::TunnelFolders()
{
    QDir(temp_.root.path()).mkpath(QStringLiteral("tools"));
    toolFolder_ = QDir(temp_.root.path()).filePath(QStringLiteral("tools"));

    // A copy, not a link: the image check compares the running image with <program>/xray.
    QFile::copy(fakeCoreBinary(), corePath());
    QFile(corePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One recording binary stands under five names; answers and records are kept in this same
    // folder.
    for (const char* name : {"netsh", "taskkill", "tasklist", "reg", "schtasks"})
        QFile::link(recordingToolBinary(), QDir(toolFolder_).filePath(QString::fromLatin1(name)));
}

QString TunnelFolders::corePath() const { return programFile(QStringLiteral("xray")); }

void TunnelFolders::setCoreScript(const QByteArray& script) const
{
    writeProgramFile(QStringLiteral("xray.script"), script);
}

void TunnelFolders::touch(const QString& name) const { writeProgramFile(name, {}); }

QList<QJsonObject> TunnelFolders::coreRuns() const
{
    return readJsonLines(programFile(QStringLiteral("xray.runs.jsonl")));
}

QList<QJsonObject> TunnelFolders::commands() const
{
    return readJsonLines(QDir(toolFolder_).filePath(QStringLiteral("commands.jsonl")));
}

// A record with tool "reg" and args "query", "x" becomes "reg query x". Arguments are not quoted,
// so one holding a blank can't be told from two; commands() keeps them apart.
QStringList TunnelFolders::commandLines() const
{
    QStringList out;
    for (const QJsonObject& c : commands()) {
        QStringList words{c.value(QStringLiteral("tool")).toString()};
        for (const auto& a : c.value(QStringLiteral("args")).toArray())
            words << a.toString();
        out << words.join(QLatin1Char(' '));
    }
    return out;
}

// Opening for writing empties each file first, so a new answer replaces the tool's last one.
void TunnelFolders::setToolAnswer(const QString& tool, const QByteArray& out, int exitCode) const
{
    QFile o(QDir(toolFolder_).filePath(tool + QStringLiteral(".out")));
    o.open(QIODevice::WriteOnly);
    o.write(out);
    QFile e(QDir(toolFolder_).filePath(tool + QStringLiteral(".exit")));
    e.open(QIODevice::WriteOnly);
    e.write(QByteArray::number(exitCode));
}

// A missing file and an empty one both read as empty bytes.
QByteArray TunnelFolders::readProgramFile(const QString& name) const
{
    QFile f(programFile(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TunnelFolders::writeProgramFile(const QString& name, const QByteArray& bytes) const
{
    temp_.write(programFile(name), bytes);
}

QString TunnelFolders::fakeCoreBinary() { return QStringLiteral(ZANTO_FAKE_CORE_BINARY); }
QString TunnelFolders::recordingToolBinary() { return QStringLiteral(ZANTO_RECORDING_TOOL_BINARY); }

QList<qint64> childProcesses()
{
    QList<qint64> out;
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the listing and this read; it is then passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...": comm may hold blanks, so read after the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // For "42 (a b) S 7 ..." the fields start at "S", so fields[1] is the parent's pid, "7". A
        // child that has ended but is not reaped still has this entry and counts.
        if (fields.size() < 2 || QString::fromLatin1(fields[1]) != self)
            continue;
        // The web engine keeps its helper processes for the rest of the process once a page has
        // shown: they are no work of a test.
        if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))).fileName() == QLatin1String("QtWebEngineProcess"))
            continue;
        out << pid;
    }
    return out;
}

bool waitForNoChildProcesses(int timeoutMs)
{
    return waitUntil([] { return childProcesses().isEmpty(); }, timeoutMs);
}
