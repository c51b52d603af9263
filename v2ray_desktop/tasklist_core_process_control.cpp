/*
 * Recognises the tunnel core by pid and image name in tasklist's CSV output, and ends it with
 * taskkill. The kill first awaits the same query, which runs tasklist for the one pid and hands
 * its output to tasklistListsProcess; that splits a record with csvFields and compares its first
 * two fields.
 */
#include "core_process_control.h"

#include "foundation/core/app_error.h"

#include <QList>

namespace {

// One CSV record: quoted fields separated by commas, "" inside a field standing for a quote.
QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Must be tested before the closing quote: in "a""b" the first inner quote sees
            // another after it, so one quote is added and i skips the second, giving a"b as the
            // field.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here; an empty line therefore gives one
    // empty field, not an empty list.
    fields << field;
    return fields;
}

class TasklistCoreProcessControl : public CoreProcessControl {
public:
    TasklistCoreProcessControl(const SystemTools& tools, QString imageName) : tools_(tools), imageName_(std::move(imageName)) {}

    QCoro::Task<bool> isTunnelCore(qint64 pid) override
    {
        try {
            const QStringList args{QStringLiteral("/FI"), QStringLiteral("PID eq %1").arg(pid), QStringLiteral("/FO"),
                                   QStringLiteral("CSV"), QStringLiteral("/NH")};
            const ToolResult r = co_await tools_.run(QStringLiteral("tasklist"), args);
            co_return r.exitCode == 0 && tasklistListsProcess(r.standardOutput, pid, imageName_);
        } catch (...) {
            // A tasklist that cannot be run counts as no match, so kill refuses the pid instead of
            // ending an unconfirmed process.
            co_return false;
        }
    }

    QCoro::Task<> kill(qint64 pid) override
    {
        if (!co_await isTunnelCore(pid))
            throw Exception(QStringLiteral("process %1 is not the tunnel core").arg(pid));
        const QStringList args{QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/F")};
        const ToolResult r = co_await tools_.run(QStringLiteral("taskkill"), args);
        if (r.exitCode != 0)
            throw Exception(QStringLiteral("taskkill exit code %1: %2").arg(r.exitCode).arg(QString::fromLocal8Bit(r.standardError).trimmed()));
    }

    void prepareLaunch(QProcess&) override {}

private:
    const SystemTools& tools_;
    QString imageName_;
};

} // namespace

bool tasklistListsProcess(const QByteArray& csv, qint64 pid, const QString& imageName)
{
    const QString wanted = QString::number(pid);
    for (const QString& raw : QString::fromLocal8Bit(csv).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QLatin1Char('"')))
            continue; // "INFO: No tasks are running ..." and blank lines
        const QStringList fields = csvFields(line);
        // The whole pid field is compared: for pid 412, a record starting "xray.exe","4120" does
        // not match. The size check comes first so that a one-field record is not indexed past its
        // end.
        if (fields.size() >= 2 && fields[1] == wanted && fields[0].compare(imageName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<CoreProcessControl> makeTasklistCoreProcessControl(const SystemTools& tools, QString coreImageName)
{
    return std::make_shared<TasklistCoreProcessControl>(tools, std::move(coreImageName));
}
