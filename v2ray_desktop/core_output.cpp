/*
 * Splits decoded text into lines through one buffer: feed() gives each piece between line breaks
 * to append(), which applies the length limit, and takeLine() empties the buffer and clears the
 * cut flag for the next line.
 */
#include "core_output.h"

#include <QRegularExpression>

#include <utility>

void CoreOutputLines::append(QStringView text)
{
    if (isCut_)
        return;
    const qsizetype room = kMaxLineLength - pending_.size();
    // A line of exactly 65536 units stays whole; with 65530 pending, a piece of 10 adds 6 and sets
    // the flag.
    if (text.size() > room) {
        // Cut at a whole character: not between the two halves of a surrogate pair.
        const bool splitsPair = room > 0 && text[room - 1].isHighSurrogate() && text[room].isLowSurrogate();
        pending_ += text.first(splitsPair ? room - 1 : room);
        isCut_ = true;
    } else {
        pending_ += text;
    }
}

QString CoreOutputLines::takeLine(bool atBreak)
{
    QString line = std::exchange(pending_, QString());
    if (std::exchange(isCut_, false))
        return line + kCutMark;
    // Tested on the joined buffer, so a "\r" that ended the previous chunk is removed too.
    if (atBreak && line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QStringList CoreOutputLines::feed(const QByteArray& chunk)
{
    const QString text = decoder_.decode(chunk);
    const QStringView view(text);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype nl = view.indexOf(QLatin1Char('\n')); nl >= 0; nl = view.indexOf(QLatin1Char('\n'), start)) {
        append(view.sliced(start, nl - start));
        lines << takeLine(true);
        start = nl + 1;
    }
    append(view.sliced(start));
    return lines;
}

QStringList CoreOutputLines::finish()
{
    // Drops half a character left by this stream, so it cannot spill into the next one.
    decoder_.resetState();
    if (pending_.isEmpty() && !isCut_)
        return {};
    return {takeLine(false)};
}

bool isFatalCoreLine(const QString& line)
{
    static const QRegularExpression fatal(QStringLiteral("(FATAL|ERROR)\\s?\\["));
    return fatal.match(line).hasMatch();
}
