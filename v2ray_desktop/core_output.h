#pragma once
// Reading the tunnel core's output: bytes arrive in arbitrary chunks, so a character or a line
// can be split between two reads. CoreOutputLines decodes UTF-8 with state kept across chunks
// (malformed bytes become U+FFFD; a sequence still incomplete when the stream ends is dropped) and
// hands out whole lines; the rest waits for the next chunk or for finish(). Only the new text of
// a chunk is searched for line breaks, and a line longer than kMaxLineLength keeps its first
// kMaxLineLength UTF-16 units (one fewer where the cut would part a surrogate pair, so the cut
// falls between whole characters) followed by kCutMark, the rest of it dropped as it arrives, so a
// core that writes without line breaks costs bounded memory.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class CoreOutputLines {
public:
    static constexpr qsizetype kMaxLineLength = 64 * 1024;
    // No "[" in it: a cut line that ends in "ERROR" is not made fatal by its mark.
    static inline const QString kCutMark = QStringLiteral(" …(line cut)");

    // The complete lines that this chunk finishes, without their line breaks ("\n" or "\r\n").
    QStringList feed(const QByteArray& chunk);
    // Whatever is left once the stream has ended (an unfinished last line), as one line.
    QStringList finish();

private:
    void append(QStringView text);
    QString takeLine(bool atBreak);

    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
    bool isCut_ = false;
};

// A line of standard error that means the core has failed: "FATAL" or "ERROR", at most one
// white-space character, then "[" (case-sensitive, anywhere in the line).
bool isFatalCoreLine(const QString& line);
