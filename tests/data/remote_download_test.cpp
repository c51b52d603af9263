// The update and speed-test downloads: progress streams written to their files.

#include "remote_fixture.h"

#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/file_download.h"
#include "data/datasource/remote/http/http_clients.h"
#include "temp_folders.h"

#include <QFile>

namespace {

// What a stream delivered: events read before a failure are kept next to its error, so a test can
// look at both.
template <typename T>
struct Drained {
    std::vector<T> events;
    QString error; // empty when the stream ended normally
};

// Reads a stream to its end and turns a thrown error into text, so the tests can compare outcomes
// without handling exceptions.
template <typename T>
Drained<T> drain(std::shared_ptr<EventChannel<T>> stream, int timeoutMs = 10000)
{
    Drained<T> out;
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are kept
    // in the coroutine's frame, whereas captures would vanish with the temporary lambda.
    runTask(
        [](std::shared_ptr<EventChannel<T>> s, Drained<T>& d) -> QCoro::Task<> {
            try {
                // An empty optional marks the end of the stream; a failure arrives as an
                // exception.
                while (std::optional<T> v = co_await EventChannel<T>::next(s))
                    d.events.push_back(*v);
            } catch (const std::exception& e) {
                d.error = errorText(e);
                // An exception without text would look like a normal end, so it gets a
                // placeholder.
                if (d.error.isEmpty())
                    d.error = QStringLiteral("failed");
            }
        }(std::move(stream), out),
        timeoutMs);
    return out;
}

// Returns a marker for a file that cannot be opened, which keeps it distinct from an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Builds a binary answer sent in parts with a pause between them. Callers then set announcedLength
// to lie about the size, or to -1 to announce none.
FakeAnswer streamed(QList<QByteArray> parts, int delayMs)
{
    FakeAnswer a;
    a.contentType = "application/octet-stream";
    a.parts = std::move(parts);
    a.partDelayMs = delayMs;
    return a;
}

// The installer path is made from temp, so temp has to be declared before it.
struct DownloadFixture : RemoteFixture {
    TempFolders temp;
    // Updates are fetched over https only, so they need this TLS server; the speed tests use the
    // plain backend.
    FakeBackend secure{{.tls = FakeTls::trusted}};
    AppApi app{client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)};
    // 10,000 bytes in total, so the parts end at 40, 70 and 100 percent.
    QList<QByteArray> parts{QByteArray(4000, 'a'), QByteArray(3000, 'b'), QByteArray(3000, 'c')};
    QString installer = temp.file(QStringLiteral("zantovpn_update_installer.exe"));
};

} // namespace

TEST_F(DownloadFixture, UpdateProgressEndsAtHundredWithTheServedFile)
{
    // The pauses spread the transfer out, since Qt limits how often progress is reported and a
    // single burst might yield one event.
    secure.on("GET", "/setup.exe", streamed(parts, 100));
    const auto result = drain(app.downloadUpdate(installer, secure.origin() + "/setup.exe"));
    ASSERT_EQ(result.error, QString());
    ASSERT_FALSE(result.events.empty());
    // Sorted, and without equal neighbours on the next line, together mean strictly rising
    // progress.
    EXPECT_TRUE(std::is_sorted(result.events.begin(), result.events.end()));
    EXPECT_EQ(std::adjacent_find(result.events.begin(), result.events.end()), result.events.end());
    EXPECT_EQ(result.events.back(), 100);
    EXPECT_GE(result.events.size(), 2u);
    EXPECT_EQ(fileBytes(installer), parts.join());
    // The installer's own host was asked, not the API domain.
    EXPECT_EQ(secure.requests().size(), 1);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// Whatever goes wrong, the stream has to end with an error and must not have reported 100, which
// stands for a complete installer.
TEST_F(DownloadFixture, UpdateFailuresEndTheStreamWithAnError)
{
    // Short, so that a transfer that goes quiet fails well before drain's own limit of 10 seconds.
    timings().httpReceiveTimeout = std::chrono::milliseconds(400);
    // Sends 10,000 of the 20,000 announced bytes and then drops the connection, so progress cannot
    // pass 50.
    FakeAnswer dropped = streamed(parts, 20);
    dropped.announcedLength = 20000;
    dropped.dropAfterParts = true;
    // All bytes arrive here, yet the download must fail, because without a length nothing shows
    // that it is complete.
    FakeAnswer noLength = streamed(parts, 20);
    noLength.announcedLength = -1;
    FakeAnswer stalled;
    stalled.contentType = "application/octet-stream";
    stalled.body = QByteArray(100, 'x');
    stalled.chunkedWithoutLength = true;
    secure.on("GET", "/dropped", dropped);
    secure.on("GET", "/no-length", noLength);
    secure.on("GET", "/stalled", stalled);
    secure.on("GET", "/missing", FakeAnswer::json(R"({"detail":"gone"})", 404));

    for (const char* path : {"/dropped", "/no-length", "/stalled", "/missing"}) {
        SCOPED_TRACE(path);
        const auto result = drain(app.downloadUpdate(installer, secure.origin() + path));
        EXPECT_FALSE(result.error.isEmpty());
        for (int p : result.events)
            EXPECT_LT(p, 100);
    }

    // Only https installers are fetched; nothing is requested otherwise.
    backend.on("GET", "/setup.exe", streamed(parts, 0));
    // The plain backend has an http address. It would serve the file, so the empty request list
    // shows that the link was refused beforehand.
    const auto refused = drain(app.downloadUpdate(installer, backend.origin() + "/setup.exe"));
    EXPECT_EQ(refused.error, QStringLiteral("Exception: Update link refused: not an https link"));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(DownloadFixture, ASpeedtestWhoseReaderStopsEndsItsTransfer)
{
    // The server announces far more than it will ever send and streams on for as long as the
    // client listens; no stall timeout ends the transfer meanwhile. (Qt reports progress at most
    // every 100 ms, so one burst of bytes brings no report of its own: the stream goes on.)
    timings().downloadStallTimeout = std::chrono::minutes(10);
    FakeAnswer answer = streamed({QByteArray(1000, 'a')}, 0);
    // Exactly the bound is still accepted; one byte more is refused in the next test.
    answer.announcedLength = kMaxSpeedtestBytes;
    backend.on("GET", "/speedtest.bin", answer);
    // Sends another 100 bytes at each poll, so the client keeps getting data and has occasions to
    // report progress and notice the closed stream.
    const auto streamingUntil = [&](const std::function<bool()>& done) {
        return waitUntil([&] {
            backend.writeToStreams(QByteArray(100, 'b'));
            return done();
        }, 10000);
    };
    const QString file = temp.file(QStringLiteral("speedtest"));
    const SpeedtestStream stream = app.runSpeedtest(backend.origin() + "/speedtest.bin", file);
    // Shared with the detached coroutine, which may still be running when a failed assertion
    // leaves this function.
    auto first = std::make_shared<std::optional<SpeedtestResult>>();
    runDetached([](SpeedtestStream s, std::shared_ptr<std::optional<SpeedtestResult>> out) -> QCoro::Task<> {
        *out = co_await EventChannel<SpeedtestResult>::next(s);
    }(stream, first));
    ASSERT_TRUE(streamingUntil([&] { return first->has_value(); }));
    // Closed only after a first event, so the transfer is known to be under way.
    stream->close();

    // The client hangs up at its next progress report.
    EXPECT_TRUE(streamingUntil([&] { return backend.openStreams() == 0; }));
    EXPECT_FALSE(QFile::exists(file)); // an ended transfer leaves no speed-test file
    // The closed transfer was not started a second time.
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(DownloadFixture, ASpeedtestPastItsBoundOrWithoutALengthEndsAtOnce)
{
    // With a stall limit of 10 minutes, an early end can only come from the length rules.
    timings().downloadStallTimeout = std::chrono::minutes(10);
    FakeAnswer huge = streamed({QByteArray(1000, 'a')}, 0);
    huge.announcedLength = kMaxSpeedtestBytes + 1;
    backend.on("GET", "/huge", huge);
    const QString file = temp.file(QStringLiteral("speedtest"));
    const auto past = drain(app.runSpeedtest(backend.origin() + "/huge", file));
    EXPECT_TRUE(past.error.contains(QStringLiteral("the answer is larger than %1 bytes").arg(kMaxSpeedtestBytes))) << past.error.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // An answer without a length that streams on for far longer than the wait below.
    QList<QByteArray> many;
    // 600 parts at 100 ms each last about a minute, against a wait of 10 seconds, so the transfer
    // cannot pass by simply finishing.
    for (int i = 0; i < 600; ++i)
        many << QByteArray(1000, 'a');
    FakeAnswer endless = streamed(many, 100);
    endless.announcedLength = -1;
    backend.on("GET", "/endless", endless);
    const SpeedtestStream stream = app.runSpeedtest(backend.origin() + "/endless", file);
    // Three states: no value while reading, an empty text after a normal end, and otherwise the
    // error.
    auto outcome = std::make_shared<std::optional<QString>>();
    runDetached([](SpeedtestStream s, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
        try {
            while (co_await EventChannel<SpeedtestResult>::next(s)) {
            }
            *out = QString();
        } catch (const std::exception& e) {
            *out = errorText(e);
        }
    }(stream, outcome));
    // Waits for both the error and the hang-up, because a reported error alone would not show that
    // the connection was released.
    EXPECT_TRUE(waitUntil([&] { return outcome->has_value() && backend.openStreams() == 0; }, 10000));
    // Guards the double dereference below, which needs a value.
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ(**outcome, QStringLiteral("Exception: Download failed: the server announced no length"));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DownloadFixture, SpeedtestFinalEventCarriesTimeAndSpeedOfTheAnnouncedLength)
{
    // The server announces 10,000 bytes and sends more; only the announced length counts.
    FakeAnswer answer = streamed(parts, 150);
    // 10,500 bytes are sent against 10,000 announced. The extra 500 must appear neither in the
    // speed nor in the file.
    answer.parts.append(QByteArray(500, 'z'));
    answer.announcedLength = 10000;
    backend.on("GET", "/speedtest.bin", answer);

    const QString file = temp.file(QStringLiteral("speedtest"));
    const auto result = drain(app.runSpeedtest(backend.origin() + "/speedtest.bin", file));
    ASSERT_EQ(result.error, QString());
    ASSERT_FALSE(result.events.empty());
    const SpeedtestResult last = result.events.back();
    EXPECT_EQ(last.progress, 100);
    // Both values are dereferenced next, so the test must stop here if either is missing.
    ASSERT_TRUE(last.elapsedMs.has_value() && last.speedMbps.has_value());
    EXPECT_DOUBLE_EQ(*last.speedMbps, download::speedMbps(10000, *last.elapsedMs));
    // Written as i + 1 so that it skips the last event without subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < result.events.size(); ++i) {
        // Progress is held at 99 until the final event, the only one to carry time and speed.
        EXPECT_LE(result.events[i].progress, 99);
        EXPECT_FALSE(result.events[i].elapsedMs.has_value());
        if (i > 0) {
            EXPECT_GT(result.events[i].progress, result.events[i - 1].progress);
        }
    }
    EXPECT_EQ(fileBytes(file), parts.join());
}

TEST(DownloadMath, PercentAndSpeed)
{
    EXPECT_EQ(download::percent(0, 100), 0);
    EXPECT_EQ(download::percent(37, 100), 37);
    // Percentages round down: 99.9 gives 99, so 100 is not shown before the last byte.
    EXPECT_EQ(download::percent(999, 1000), 99);
    EXPECT_EQ(download::percent(1, 3), 33);
    // Without a positive total there is no percentage, which is also what an answer with no
    // announced length gives.
    EXPECT_EQ(download::percent(5, 0), std::nullopt);
    EXPECT_EQ(download::percent(5, -1), std::nullopt);
    // A megabit is 2^20 bits here: 1,048,576 bytes are 8 * 2^20 bits, sent in one second.
    EXPECT_DOUBLE_EQ(download::speedMbps(1048576, 1000), 8.0);
    // The result equals that of a 1 ms transfer: 8 megabits in 0.001 s is 8000.
    EXPECT_DOUBLE_EQ(download::speedMbps(1048576, 0), 8000.0); // never a division by zero
}

TEST_F(DownloadFixture, AnUpdateAnnouncedLargerThanTheBoundEndsAtOnce)
{
    FakeAnswer huge = streamed(parts, 20);
    // One byte above the bound, while just 10,000 bytes would be sent: the announced length
    // decides, not the received amount.
    huge.announcedLength = download::kMaxUpdateBytes + 1;
    secure.on("GET", "/huge", huge);
    const auto result = drain(app.downloadUpdate(installer, secure.origin() + "/huge"));
    EXPECT_TRUE(result.error.contains(QStringLiteral("the answer is larger than %1 bytes").arg(download::kMaxUpdateBytes)))
        << result.error.toStdString();
    // No progress was reported, so the refusal comes before the body is counted.
    EXPECT_TRUE(result.events.empty());
}
