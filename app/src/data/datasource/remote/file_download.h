#pragma once
// Downloads into a file with their progress as a stream of events.
//
// Both streams compute the progress from the length the server announces and end once the file
// is complete: an answer without a length (or with a length of 0) ends with an error (the update
// download at its first bytes, the speed test when the transfer ends), and a transfer that
// stalls ends with the client's stall timeout. A partly
// written file is left in place. The last event comes only after the file has been written.
//
//   update download:     integer percentages, never decreasing, each value once; the last is
//                        100, then the stream ends.
//   speed-test download: SpeedtestResult events with percentages up to 99, then one final event
//                        with 100, the elapsed milliseconds and the speed in megabits per second
//                        (announced length x 8 / 1,048,576 / seconds from the request's start to
//                        the last progress report). A reader that closes the stream ends
//                        the transfer at its next progress report.

#include "data/datasource/remote/http/http_clients.h"
#include "data/models/speedtest_result.h"
#include "foundation/core/event_channel.h"

#include <QString>
#include <QUrl>

#include <memory>

using ProgressStream = std::shared_ptr<EventChannel<int>>;
using SpeedtestStream = std::shared_ptr<EventChannel<SpeedtestResult>>;

namespace download {

// floor(received / total x 100), or none when the total is not known (0 or less).
std::optional<int> percent(qint64 received, qint64 total);
// totalBytes x 8 / 1,048,576 / (elapsedMs / 1000); elapsed times below 1 ms count as 1 ms.
double speedMbps(qint64 totalBytes, qint64 elapsedMs);

// At most kMaxUpdateBytes: a larger announced length fails at once, "the answer is larger than
// <N> bytes"; an answer without a length ends at its first bytes with the no-length error.
inline constexpr qint64 kMaxUpdateBytes = qint64(512) << 20;
ProgressStream startUpdate(std::shared_ptr<HttpClient> client, QUrl url, QString savePath);
// The download runs on a fresh client from `clients` (the speed test's: no interceptors, no
// limits but the stall timeout and its size bound), made and dropped with it. An answer without a
// length ends at its first bytes with the no-length error.
SpeedtestStream startSpeedtest(HttpClientFactory clients, QUrl url, QString savePath);

} // namespace download
