#include "core/utils/logging/my_colored_logger_formatter.h"

#include "foundation/core/clock.h"

QString MyColoredLoggerFormatter::fmt(const LogEntry& entry, const QDateTime& now)
{
    const QTime t = now.time();
    const QString time = t.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('.') + QString::number(t.msec() / 100);
    return time + QStringLiteral("  ") + entry.formattedMessage() + QLatin1Char('\n');
}

LogHub::Formatter MyColoredLoggerFormatter::formatter()
{
    return [](const LogEntry& entry) { return fmt(entry, Clock::current().now()); };
}
