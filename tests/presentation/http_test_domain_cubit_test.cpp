// The developer's pinned API domain: the offered list, and save/reset ending the process only
// after the value is on disk, with no disconnect and the kill switch left as it is.

#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "foundation/locator/service_locator.h"
#include "presentation/context_menu/exit_routine.h"
#include "http_mirror_fixture.h"

namespace {

// What the program's own exit would undo on the way out: a kill-switch block and a held core.
struct WatchedCleanup : ExitCleanup {
    explicit WatchedCleanup(QStringList& asked) : asked(asked) {}
    bool isTrafficBlocked() const override { return true; }
    QCoro::Task<> liftTrafficBlock() override
    {
        asked << QStringLiteral("lift the kill switch");
        co_return;
    }
    bool holdsCore() const override { return true; }
    QCoro::Task<> stopCore() override
    {
        asked << QStringLiteral("disconnect");
        co_return;
    }
    QStringList& asked;
};

struct TestDomainCubitTest : MirrorFixture {
    QStringList exits; // what was on disk under test_api_domain when the process was ended
    std::shared_ptr<TestDomainCubit> cubit;

    void SetUp() override
    {
        MirrorFixture::SetUp();
        runTask(store->setString(ApiDomainStorage::kLastWorkingDomain, mirror(3).origin()));
        runTask(service->setInitDomain());
        cubit = makeCubit<TestDomainCubit>(capture.log, testDomains, service, [this](int status) {
            const auto onDisk = PreferenceStore::open(store->filePath());
            exits << QStringLiteral("%1 %2").arg(status).arg(onDisk->getString(TestDomainStorage::kKey).value_or("<none>"));
        });
    }
    void TearDown() override
    {
        sl.reset();
        MirrorFixture::TearDown();
    }
};

} // namespace

TEST_F(TestDomainCubitTest, OffersDevelopmentMirrorsAndBlockedWithTheDomainInUseSelected)
{
    cubit->init();
    const QStringList domains = cubit->state().domains;
    ASSERT_EQ(domains.size(), 13);
    EXPECT_EQ(domains.first(), dev.origin());
    EXPECT_EQ(domains.mid(1, 11), ApiDomainService::defaultDomains());
    EXPECT_EQ(domains.last(), "https://blocked.example");
    EXPECT_EQ(cubit->state().currentDomain, mirror(3).origin());

    cubit->selectTestDomain(dev.origin());
    EXPECT_EQ(cubit->state().currentDomain, dev.origin());
    EXPECT_EQ(cubit->state().domains.size(), 13);
    cubit->resetSelectedDomain();
    EXPECT_EQ(cubit->state().currentDomain, mirror(3).origin());
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(TestDomainCubitTest, SaveAndResetEndTheProcessAfterTheWriteAndDisconnectNothing)
{
    // The exit routine that takes the tunnel down and lifts the kill switch stands ready; saving
    // and resetting end the process without it.
    QStringList cleanupAsked;
    QStringList routineExits;
    sl.replace<ExitRoutine>(std::make_shared<ExitRoutine>(
        capture.log, Clock::current(), [&] { return std::make_shared<WatchedCleanup>(cleanupAsked); }, [&](int status) { routineExits << QString::number(status); }));
    cubit->init();
    // Saving the domain already in use still pins it.
    runTask(cubit->saveTestDomain());
    EXPECT_EQ(exits, QStringList{"0 " + mirror(3).origin()});

    runTask(cubit->resetTestDomain());
    runTask(cubit->resetTestDomain()); // nothing stored: still ends the process
    EXPECT_EQ(exits, (QStringList{"0 " + mirror(3).origin(), "0 <none>", "0 <none>"}));
    runQueuedWork();
    EXPECT_FALSE(sl.get<ExitRoutine>()->isStarted());
    EXPECT_TRUE(cleanupAsked.isEmpty()) << cleanupAsked.join(", ").toStdString();
    EXPECT_TRUE(routineExits.isEmpty());
}
