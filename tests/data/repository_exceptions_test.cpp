/*
 * Runs ExceptionsRepository against a scripted HTTP backend and a database table of apps, and
 * checks both what callers get back and what is stored afterwards. The fixture supplies client,
 * device info and log, make() builds the repository on them, and runTask drives each asynchronous
 * call to its result. A device id has to be saved before services are added, because it is part of
 * the request path the backend answers on.
 */
#include "repository_fixture.h"

#include "data/repositories/exceptions_repository.h"
#include "windows_app_inspector/windows_app_inspector.h"

namespace {

struct ExceptionsRepositoryTest : RepositoryFixture {
    std::shared_ptr<AppExceptionsDatabase> appsDb =
        table<AppExceptionsDatabase>(&AppExceptionsDatabase::createAppExceptionsTable);

    std::unique_ptr<ExceptionsRepository> make()
    {
        return std::make_unique<ExceptionsRepository>(std::make_shared<AppApi>(client, dio, std::make_shared<DownloadClient>(), httpClientFactory(HttpClientRole::speedtest)), deviceInfo, appsDb,
                                                      logs.log, std::make_shared<WindowsAppInspector>());
    }
};

TEST_F(ExceptionsRepositoryTest, ServicesGetTheBackendsIdsByNameAndZeroWhenMissing)
{
    runTask(deviceInfo->saveDeviceId("dev"));
    // 3000000009 is above 2147483647, so an id squeezed into a signed 32-bit integer on the way
    // would not come back intact.
    backend.on("POST", "/app/routing/services/dev", FakeAnswer::json(R"({"service_ids":{"youtube":7,"netflix":3000000009}})"));
    const QList<ServiceExceptionModel> added = runTask(make()->addServices(
        {ServiceExceptionModel(0, "netflix", {}, std::nullopt), ServiceExceptionModel(0, "unknown", {}, std::nullopt),
         ServiceExceptionModel(0, "youtube", {}, std::nullopt)},
        ExceptionOutboundType::proxy));
    ASSERT_EQ(added.size(), 3);
    // Results keep the order of the request, not of the answer: netflix, unknown, youtube gives
    // 3000000009, 0, 7.
    EXPECT_EQ((QList<qint64>{added[0].id(), added[1].id(), added[2].id()}), (QList<qint64>{3000000009, 0, 7}));
    EXPECT_EQ(added[1].name(), "unknown");
}

TEST_F(ExceptionsRepositoryTest, AppsAreSavedWithTheGivenKindAndInspectorFailuresGiveNothing)
{
    auto repository = make();
    const AppExceptionModel app("Zed", "zed.exe", ExceptionOutboundType::direct, QByteArray("png"));
    // Both models say direct while the call says proxy. The argument has to win, which is why the
    // direct list is empty below.
    runTask(repository->addApps({app, AppExceptionModel("alpha", "alpha.exe", ExceptionOutboundType::direct, "x")},
                                ExceptionOutboundType::proxy));
    const QList<AppExceptionModel> proxy = runTask(repository->getSavedApps(ExceptionOutboundType::proxy));
    ASSERT_EQ(proxy.size(), 2);
    EXPECT_EQ(proxy[0].outbound(), ExceptionOutboundType::proxy);
    EXPECT_TRUE(runTask(repository->getSavedApps(ExceptionOutboundType::direct)).isEmpty());

    // The model still says direct, so the row is found by the kind passed in; 2 saved minus 1
    // leaves 1.
    runTask(repository->deleteApp(app, ExceptionOutboundType::proxy));
    EXPECT_EQ(runTask(repository->getSavedApps(ExceptionOutboundType::proxy)).size(), 1);

    // No native inspector is registered here, so the channel fails.
    EXPECT_TRUE(runTask(repository->getRunningProcesses()).isEmpty());
    EXPECT_TRUE(errorLines().last().startsWith("exceptions_repository getRunningProcesses error: "));
}

} // namespace
