#include "standin_speedtest.h"

namespace {

// count parts of one shared block: the answer costs the block's memory, not its whole length.
FakeAnswer file(qsizetype partBytes, int count, int partDelayMs)
{
    const QByteArray block(partBytes, '\0');
    FakeAnswer answer;
    answer.contentType = "application/octet-stream";
    for (int i = 0; i < count; ++i)
        answer.parts.append(block);
    answer.partDelayMs = partDelayMs;
    return answer;
}

} // namespace

void addStandinSpeedtestFiles(FakeBackend& backend)
{
    backend.on("GET", "/1MB", file(64 << 10, 16, 5));
    backend.on("GET", "/100MB", file(1 << 20, 100, 10));
}
