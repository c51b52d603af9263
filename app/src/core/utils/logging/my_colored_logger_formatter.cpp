#include "core/utils/logging/my_colored_logger_formatter.h"

#include "foundation/core/clock.h"

QString MyColoredLoggerFormatter::fmt(const LogEntry& entry, const QDateTime& now)
{
    const QTime t = now.time();
    const QString time = t.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('.') + QString::number(t.msec() / 100);
    // A message of several lines (a request with its body, a stack trace) gets the time stamp on
    // each of its lines, so that every console line can be placed in time.
    QString text;
    for (const QString& line : entry.formattedMessage().split(QLatin1Char('\n')))
        text += time + QStringLiteral("  ") + line + QLatin1Char('\n');
    return text;
}

LogHub::Formatter MyColoredLoggerFormatter::formatter(const Clock& clock)
{
    return [&clock](const LogEntry& entry) { return fmt(entry, clock.now()); };
}
