#include "data/datasource/remote/file_download.h"

#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/http/http_client.h"


#include <algorithm>
#include <cmath>

namespace download {

std::optional<int> percent(qint64 received, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    return int(std::floor(double(received) / double(total) * 100.0));
}

double speedMbps(qint64 totalBytes, qint64 elapsedMs)
{
    return double(totalBytes) * 8.0 / 1048576.0 / (double(std::max<qint64>(elapsedMs, 1)) / 1000.0);
}

namespace {

Exception noLength() { return Exception(QStringLiteral("Download failed: the server announced no length")); }

// Whether the answer named its length. The reports alone cannot tell: the last report of an
// answer without a length repeats the received count as its total.
bool announcedLength(const HttpResponse& response) { return response.header("content-length").toLongLong() > 0; }

struct UpdateProgress {
    int last = -1;
    bool lengthUnknown = false; // a report without a total was seen
};

QCoro::Task<> runUpdate(std::shared_ptr<HttpClient> client, QUrl url, QString savePath, ProgressStream channel)
{
    try {
        auto progress = std::make_shared<UpdateProgress>();
        // Bounded by the length the server announces (Qt reads no byte past it), which may be
        // kMaxUpdateBytes at most; an answer without a length is ended at its first bytes.
        auto stop = std::make_shared<HttpCancelToken>();
        auto onProgress = [channel, progress, stop](qint64 received, qint64 total) {
            const std::optional<int> p = percent(received, total);
            if (!p) {
                progress->lengthUnknown = true;
                stop->cancel();
            }
            if (!p || progress->lengthUnknown)
                return;
            // 100 is sent once the file has been written, after the transfer.
            const int value = std::min(*p, 99);
            if (value > progress->last) {
                progress->last = value;
                channel->push(value);
            }
        };
        HttpRequest request = HttpRequest::get(url);
        request.maxBodyBytes = kMaxUpdateBytes;
        request.cancelToken = stop;
        std::optional<HttpResponse> response;
        try {
            response = co_await client->download(std::move(request), savePath, onProgress);
        } catch (const HttpError&) {
            if (!progress->lengthUnknown)
                throw;
        }
        if (progress->lengthUnknown || !announcedLength(*response))
            throw noLength();
        channel->push(100);
        channel->close();
    } catch (...) {
        channel->fail(std::current_exception());
    }
}

struct SpeedtestProgress {
    Stopwatch stopwatch;
    qint64 totalBytes = 0;
    qint64 elapsedMs = -1; // set at the first report above 99 %
    int last = -1;
    bool lengthUnknown = false;
};

QCoro::Task<> runSpeedtest(HttpClientFactory clients, QUrl url, QString savePath, SpeedtestStream channel)
{
    try {
        const std::unique_ptr<HttpClient> client = clients();
        auto progress = std::make_shared<SpeedtestProgress>();
        auto cancel = std::make_shared<HttpCancelToken>();
        auto onProgress = [channel, progress, cancel](qint64 received, qint64 total) {
            if (channel->isClosed()) {
                // The reader has stopped: end the transfer (after this report, not inside it).
                QMetaObject::invokeMethod(cancel.get(), [cancel] { cancel->cancel(); }, Qt::QueuedConnection);
                return;
            }
            const std::optional<int> p = percent(received, total);
            if (!p && !progress->lengthUnknown) {
                // An answer without a length is ended at its first bytes, as the update's is.
                progress->lengthUnknown = true;
                QMetaObject::invokeMethod(cancel.get(), [cancel] { cancel->cancel(); }, Qt::QueuedConnection);
            }
            if (!p || progress->lengthUnknown)
                return;
            progress->totalBytes = total;
            if (*p > 99) {
                if (progress->elapsedMs < 0)
                    progress->elapsedMs = progress->stopwatch.elapsedMs();
                return;
            }
            if (*p > progress->last) {
                progress->last = *p;
                channel->push(SpeedtestResult{*p, std::nullopt, std::nullopt});
            }
        };
        progress->stopwatch.start();
        // Bounded by the speed-test client (kMaxSpeedtestBytes).
        HttpRequest request = HttpRequest::get(url);
        request.cancelToken = cancel;
        std::optional<HttpResponse> response;
        try {
            response = co_await client->download(std::move(request), savePath, onProgress);
        } catch (const HttpError&) {
            if (!progress->lengthUnknown)
                throw;
        }
        if (progress->lengthUnknown || progress->totalBytes <= 0 || !announcedLength(*response))
            throw noLength();
        const qint64 elapsed = progress->elapsedMs >= 0 ? progress->elapsedMs : progress->stopwatch.elapsedMs();
        channel->push(SpeedtestResult{100, int(elapsed), speedMbps(progress->totalBytes, elapsed)});
        channel->close();
    } catch (...) {
        channel->fail(std::current_exception());
    }
}

} // namespace

ProgressStream startUpdate(std::shared_ptr<HttpClient> client, QUrl url, QString savePath)
{
    auto channel = std::make_shared<EventChannel<int>>();
    runUpdate(std::move(client), std::move(url), std::move(savePath), channel);
    return channel;
}

SpeedtestStream startSpeedtest(HttpClientFactory clients, QUrl url, QString savePath)
{
    auto channel = std::make_shared<EventChannel<SpeedtestResult>>();
    runSpeedtest(std::move(clients), std::move(url), std::move(savePath), channel);
    return channel;
}

} // namespace download
