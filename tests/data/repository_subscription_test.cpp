/*
 * Checks how SubscriptionRepository fetches and caches the subscription, overrides the server
 * time, recognises a registered user and accepts the terms. A successful fetch stores the record
 * under the current user id, and a cache read looks it up by that id, so the identity must be
 * saved before either. A failed fetch is logged and thrown; the cached copy comes from a separate
 * call.
 */
#include "repository_fixture.h"

#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"

namespace {

// Includes the nested plan and quests, so the tests can see that they survive storage in the
// table. The callback "legend365days" has to come back as the legend type.
const QByteArray kAnswer = R"({"id":3,"status":"active","exp_date":900,"server_time":800,"applied_promocode":true,
  "accepted_tos":true,"plan":{"name":{"en":"Year"},"callback":"legend365days","period":365,"price":50},
  "quests":{"roll_available":true}})";

struct SubscriptionRepositoryTest : RepositoryFixture {
    std::shared_ptr<SubscriptionInfoDatabase> infoDb =
        table<SubscriptionInfoDatabase>(&SubscriptionInfoDatabase::createSubscriptionInfoTable);
    std::shared_ptr<SubscriptionStorage> subscriptionStorage = std::make_shared<SubscriptionStorage>(store);

    std::unique_ptr<SubscriptionRepository> make()
    {
        return std::make_unique<SubscriptionRepository>(logs.log, std::make_shared<SubscriptionApi>(client, dio),
                                                        deviceInfo, infoDb, subscriptionStorage);
    }
};

TEST_F(SubscriptionRepositoryTest, AnswerIsCachedPerUserAndServedWhenTheBackendFails)
{
    runTask(deviceInfo->saveDeviceId("dev"));
    backend.on("GET", "/subscription/dev", FakeAnswer::json(kAnswer));
    const SubscriptionInfoModel fetched = runTask(make()->getSubscriptionInfo());
    EXPECT_EQ(fetched.id, 3);

    // Another run: the backend is down, the cached row of this user id stands in.
    backend.on("GET", "/subscription/dev", FakeAnswer::json(R"({"detail":"down"})", 503));
    // A new repository has nothing in memory from the first fetch, so the values checked below
    // must come from the table.
    auto restarted = make();
    EXPECT_THROW(runTask(restarted->getSubscriptionInfo()), DioErrorModel);
    EXPECT_TRUE(errorLines().last().startsWith("subscription_repository getSubscriptionInfo error: "));
    const auto cached = runTask(restarted->getCachedSubscriptionInfo());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->serverTime, 800);
    EXPECT_TRUE(cached->acceptedTos);
    ASSERT_TRUE(cached->plan);
    EXPECT_EQ(cached->plan->type, PlanCallbackType::legend);
    ASSERT_TRUE(cached->quests);
    EXPECT_TRUE(cached->quests->isRollAvailable);

    // Signed in as someone else: that id has no cached row.
    runTask(deviceInfo->saveAccountId("acc"));
    // A stored account id takes precedence over the device id, so the lookup now uses "acc" and
    // does not fall back to the row of "dev".
    EXPECT_FALSE(runTask(make()->getCachedSubscriptionInfo()));
}

TEST_F(SubscriptionRepositoryTest, ServerTimeOverrideAndRegisteredUser)
{
    auto repository = make();
    // With no override stored the argument comes back unchanged; after 42 is saved it replaces
    // 1000, and saving no value removes the override again.
    EXPECT_EQ(runTask(repository->getServerTime(1000)), 1000);
    runTask(repository->saveTestServerTime(42));
    EXPECT_EQ(runTask(repository->getServerTime(1000)), 42);
    runTask(repository->saveTestServerTime(std::nullopt));
    EXPECT_EQ(runTask(repository->getServerTime(1000)), 1000);

    EXPECT_FALSE(runTask(repository->isRegisterUser()));
    // An empty account id is stored but does not make the user registered; it takes a non-empty
    // one.
    runTask(deviceInfo->saveAccountId(""));
    EXPECT_FALSE(runTask(repository->isRegisterUser()));
    runTask(deviceInfo->saveAccountId("acc"));
    EXPECT_TRUE(runTask(repository->isRegisterUser()));
}

TEST_F(SubscriptionRepositoryTest, TermsAcceptanceWaitsForTheAnswerAndPassesAFailureOn)
{
    runTask(deviceInfo->saveAccountId("acc"));
    backend.on("POST", "/accept-tos/acc", FakeAnswer::json("{}"));
    auto repository = make();
    runTask(repository->acceptTos());
    // Counted without waiting, so the request must already be complete when acceptTos returns.
    EXPECT_EQ(backend.requestsTo("/accept-tos/acc").size(), 1);

    // The body is still valid JSON; the status 500 alone has to turn the call into an error for
    // the caller.
    backend.on("POST", "/accept-tos/acc", FakeAnswer::json("{}", 500));
    EXPECT_THROW(runTask(repository->acceptTos()), AppError);
}

} // namespace
