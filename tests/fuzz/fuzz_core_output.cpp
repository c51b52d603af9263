// The tunnel core's output: the input is cut into reads at the sizes its first bytes give, and
// every line handed out is at most the cut length (with its mark), has no line feed and no half
// of a character.
#include "fuzz_support.h"

#include "v2ray_desktop/core_output.h"

int fuzz::testOne(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype readSize = 1 + (data[0] << 8 | data[1]);
    const QByteArray output = fuzz::bytes(data + 2, size - 2);
    CoreOutputLines reader;
    QStringList lines;
    for (qsizetype at = 0; at < output.size(); at += readSize)
        lines += reader.feed(output.mid(at, readSize));
    lines += reader.finish();
    for (const QString& line : lines) {
        fuzz::require(line.size() <= CoreOutputLines::kMaxLineLength + CoreOutputLines::kCutMark.size());
        fuzz::require(!line.contains(QLatin1Char('\n')));
        fuzz::require(QStringView(line).isValidUtf16(), "a cut line ends in a whole character");
        (void)isFatalCoreLine(line);
    }
    return 0;
}
