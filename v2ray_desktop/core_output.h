#pragma once
// Reading the tunnel core's output: bytes arrive in arbitrary chunks, so a character or a line
// can be split between two reads. CoreOutputLines decodes UTF-8 with state kept across chunks
// (malformed bytes become U+FFFD) and hands out whole lines; the rest waits for the next chunk or
// for finish().

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class CoreOutputLines {
public:
    // The complete lines that this chunk finishes, without their line breaks ("\n" or "\r\n").
    QStringList feed(const QByteArray& chunk);
    // Whatever is left once the stream has ended (an unfinished last line), as one line.
    QStringList finish();

private:
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
};

// A line of standard error that means the core has failed: "FATAL" or "ERROR", at most one
// white-space character, then "[" (case-sensitive, anywhere in the line).
bool isFatalCoreLine(const QString& line);
