// The developer's pinned API domain: the offered list, and save/reset ending the process only
// after the value is on disk.

#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "http_mirror_fixture.h"

namespace {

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

TEST_F(TestDomainCubitTest, SaveAndResetEndTheProcessAfterTheWrite)
{
    cubit->init();
    // Saving the domain already in use still pins it.
    runTask(cubit->saveTestDomain());
    EXPECT_EQ(exits, QStringList{"0 " + mirror(3).origin()});

    runTask(cubit->resetTestDomain());
    runTask(cubit->resetTestDomain()); // nothing stored: still ends the process
    EXPECT_EQ(exits, (QStringList{"0 " + mirror(3).origin(), "0 <none>", "0 <none>"}));
}
