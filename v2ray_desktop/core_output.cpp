#include "core_output.h"

#include <QRegularExpression>

QStringList CoreOutputLines::feed(const QByteArray& chunk)
{
    pending_ += decoder_.decode(chunk);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype nl = pending_.indexOf(QLatin1Char('\n')); nl >= 0; nl = pending_.indexOf(QLatin1Char('\n'), start)) {
        qsizetype end = nl;
        if (end > start && pending_.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines << pending_.mid(start, end - start);
        start = nl + 1;
    }
    pending_.remove(0, start);
    return lines;
}

QStringList CoreOutputLines::finish()
{
    pending_ += decoder_.decode(QByteArray()); // flushes an incomplete sequence as U+FFFD
    decoder_.resetState();
    if (pending_.isEmpty())
        return {};
    QStringList rest{pending_};
    pending_.clear();
    return rest;
}

bool isFatalCoreLine(const QString& line)
{
    static const QRegularExpression fatal(QStringLiteral("(FATAL|ERROR)\\s?\\["));
    return fatal.match(line).hasMatch();
}
