// The stand-in backend's speed-test files as the client's download meets them: each address of
// the demo configuration ends in a whole file and a final event with its speed.

#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/file_download.h"

#include "repository_fixture.h"
#include "standin_speedtest.h"

#include <QFileInfo>

namespace {

struct StandinSpeedtestTest : RepositoryFixture {};

TEST_F(StandinSpeedtestTest, BothFilesDownloadWholeWithAFinalSpeed)
{
    addStandinSpeedtestFiles(backend);
    AppApi api(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest));
    // Sizes are binary megabytes: 1 << 20 is 1048576 bytes and 100 << 20 is 104857600. These are
    // the exact file sizes expected on disk.
    for (const auto& [path, bytes] : {std::pair{"/1MB", qint64(1) << 20}, std::pair{"/100MB", qint64(100) << 20}}) {
        SCOPED_TRACE(path);
        const QString file = QDir(folders.program()).filePath(QStringLiteral("speedtest.bin"));
        const SpeedtestStream stream = api.runSpeedtest(backend.origin() + QLatin1String(path), file);
        std::optional<SpeedtestResult> last;
        QString error;
        // The lambda captures nothing: the stream travels as a by-value parameter kept in the
        // coroutine's frame, while the two references point to locals that outlive the task.
        runTask(
            [](SpeedtestStream s, std::optional<SpeedtestResult>& out, QString& failure) -> QCoro::Task<> {
                try {
                    // Each event overwrites the one before, and an empty optional ends the loop,
                    // so the final event is what remains.
                    while (std::optional<SpeedtestResult> v = co_await EventChannel<SpeedtestResult>::next(s))
                        out = v;
                } catch (const std::exception& e) {
                    failure = QString::fromUtf8(e.what());
                }
            }(stream, last, error),
            30000);
        EXPECT_EQ(error, QString());
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->progress, 100);
        EXPECT_TRUE(last->speedMbps.has_value());
        EXPECT_EQ(QFileInfo(file).size(), bytes);
        // Both rounds write to the same path, so the first file is removed and cannot be mistaken
        // for the second.
        QFile::remove(file);
    }
}

} // namespace
