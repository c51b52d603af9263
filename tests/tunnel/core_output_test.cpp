/*
 * Feeds raw bytes to CoreOutputLines in reads of chosen sizes and compares the decoded lines with
 * a fixed list. A reader keeps state from one read to the next, so each input gets its own, and
 * finish() comes after the last feed to hand over a line that had no break. Expected lengths count
 * UTF-16 units, not bytes.
 */
#include "v2ray_desktop/core_output.h"

#include <gtest/gtest.h>

namespace {

// mid() shortens the last piece, so 10 bytes read by 4 arrive as 4, 4 and 2. readSize must be
// above zero or the loop would not advance. An unfinished line stays in the reader for the caller
// to collect.
QStringList feedInReads(CoreOutputLines& reader, const QByteArray& bytes, qsizetype readSize)
{
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += readSize)
        lines += reader.feed(bytes.mid(at, readSize));
    return lines;
}

TEST(CoreOutputTest, ALineWithoutBreakIsCutAndTheLinesAfterItComeWhole)
{
    // 16 MiB without a break, read 4 KiB at a time as the core's pipe delivers it.
    const QByteArray endless(16 * 1024 * 1024, 'x');
    CoreOutputLines reader;
    const QStringList lines = feedInReads(reader, endless + "\r\nnext é line\r\nERROR [x] last\n", 4096);
    const QString cut = QString(CoreOutputLines::kMaxLineLength, QLatin1Char('x')) + CoreOutputLines::kCutMark;
    EXPECT_EQ(lines, (QStringList{cut, QStringLiteral("next é line"), QStringLiteral("ERROR [x] last")}));
    // The last break already closed the third line, so nothing may be left over.
    EXPECT_TRUE(reader.finish().isEmpty());
}

TEST(CoreOutputTest, TheCutStartsJustPastTheLongestWholeLine)
{
    const qsizetype max = CoreOutputLines::kMaxLineLength;
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList expected; // feed, then finish
    };
    const std::vector<Row> rows{
        {"longest whole line", QByteArray(max, 'a') + "\n", {QString(max, QLatin1Char('a'))}},
        {"one more", QByteArray(max + 1, 'a') + "\nb\n",
         {QString(max, QLatin1Char('a')) + CoreOutputLines::kCutMark, QStringLiteral("b")}},
        {"unfinished at the end", QByteArray(max + 1, 'a'), {QString(max, QLatin1Char('a')) + CoreOutputLines::kCutMark}},
        // U+1F600 is two UTF-16 units: the cut keeps both or neither.
        {"a character of two units just fits", QByteArray(max - 2, 'a') + "\xf0\x9f\x98\x80\n",
         {QString(max - 2, QLatin1Char('a')) + QStringLiteral("\U0001F600")}},
        {"a character of two units across the cut", QByteArray(max - 1, 'a') + "\xf0\x9f\x98\x80\n",
         {QString(max - 1, QLatin1Char('a')) + CoreOutputLines::kCutMark}},
        {"a cut line ending in ERROR is not fatal by its mark", QByteArray(max - 5, 'a') + "ERROR[ more\n",
         {QString(max - 5, QLatin1Char('a')) + QStringLiteral("ERROR") + CoreOutputLines::kCutMark}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Pieces of at most 1000 bytes, then one single read: the cut may not depend on where a
        // read ends.
        for (const qsizetype readSize : {qsizetype(1000), row.bytes.size()}) {
            CoreOutputLines reader;
            const QStringList lines = feedInReads(reader, row.bytes, readSize) + reader.finish();
            EXPECT_EQ(lines, row.expected);
        }
    }
    // Relies on the ERROR row staying last in the table; its expected line has the cut mark
    // directly after ERROR.
    EXPECT_FALSE(isFatalCoreLine(rows.back().expected.front()));
}

TEST(CoreOutputTest, LinesAndCharactersSplitBetweenReadsComeWhole)
{
    const QByteArray bytes = "first\r\nz\xc3\xa9ro\n\nbad \xff end\r\nlast \xe2\x80\xa6";
    const QStringList expected{QStringLiteral("first"), QStringLiteral("zéro"), QString(), QStringLiteral("bad \uFFFD end"),
                               QStringLiteral("last …")};
    // Size 1 splits each multi-byte character and both \r\n pairs; the largest size delivers the
    // whole input at once.
    for (qsizetype readSize = 1; readSize <= bytes.size(); ++readSize) {
        SCOPED_TRACE(readSize);
        CoreOutputLines reader;
        EXPECT_EQ(feedInReads(reader, bytes, readSize) + reader.finish(), expected);
    }
}

} // namespace
