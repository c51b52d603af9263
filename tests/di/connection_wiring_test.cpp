// The locator's table puts the connection holder on the window's own catalogue and subscription
// holders: a connect started from them runs the checks on what they loaded, starts the core, and
// a server outside the plan ends in the catalogue's popup request.

#include "di/locator.h"
#include "di/bloc_providers.h"

#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/platform/app_paths.h"
#include "foundation/core/timings.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "fake_backend.h"
#include "locator_fixture.h"
#include "log_capture.h"
#include "tunnel_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Reports a network whatever the machine has, so the connect checks do not depend on where the
// test runs.
struct Wired : ConnectivityChecker {
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override { co_return QList<ConnectivityResult>{ConnectivityResult::ethernet}; }
};

// The location is the name in lower case, so "Germany" is requested as "germany" in the
// credentials path checked below.
QJsonObject serverJson(const QString& name, const QString& type, qint64 speed)
{
    return {{"name", name}, {"location", name.toLower()}, {"ip", "10.0.0.1"}, {"distance", 1}, {"speed", speed},
            {"server_type", type}, {"icon", ""}, {"is_available", true}};
}

struct ConnectionWiring : LocatorFixture {
    void SetUp() override
    {
        timings().connectCountCheck = std::chrono::milliseconds(60'000);
        timings().restartPause = std::chrono::milliseconds(10);
        // The script is set before anything can start a core. After its log line the core hangs,
        // so it keeps running until it is stopped.
        f.setCoreScript("log core says hi\nhang\n");
        LocatorFixture::SetUp();
        runTask(Locator::init(logs.log, AppPaths(f.program())));
        // Creating the connection holder started the configuration prefetch; it fails on the
        // backend without routes before the test gives it any.
        EXPECT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("server_repository getXraySubscription error")); }));
        // Replaced after Locator::init, so that the table's own entry does not take its place
        // again.
        sl.replace<ConnectivityChecker>(std::make_shared<Wired>());
    }
    void TearDown() override
    {
        // The locator goes first, since its holders may still use the shortened timings and own a
        // running core. After that no child process may be left.
        LocatorFixture::TearDown();
        Timings::reset();
        EXPECT_TRUE(waitForNoChildProcesses()) << "a core outlived its test";
    }
};

TEST_F(ConnectionWiring, ConnectRunsOnTheWindowsHolders)
{
    const QJsonObject plan{{"name", QJsonObject{{"en", "Plan"}}}, {"callback", "simple30days"}, {"period", 30}, {"price", 1}};
    // exp_date lies after server_time, so the plan counts as running. The premium server is the
    // faster one, 9 against 5, but lies outside the simple plan.
    const QJsonObject answer{{"id", 1}, {"status", "active"}, {"exp_date", 2'000'000'000}, {"server_time", 1'900'000'000},
                             {"applied_promocode", false}, {"plan", plan},
                             {"servers", QJsonArray{serverJson("Germany", "simple", 5), serverJson("Premium", "premium", 9)}}};
    backend.on("GET", "/subscription/*", FakeAnswer::json(QJsonDocument(answer).toJson()));
    backend.on("GET", "/used-data/*", FakeAnswer::json(R"({"traffic_limit":0,"used_traffic":0,"data_strategy":"month"})"));
    backend.on("GET", "/credentials/*/*",
               FakeAnswer::text(R"({"log":{},"dns":{"servers":[]},"route":{"rules":[]},"outbounds":[{"type":"direct","tag":"direct"}]})"));

    // Created after the routes are set, so requests made from here on find their answers.
    std::unique_ptr<ServiceLocator> window = BlocProviders::getProviderList({});
    auto servers = window->get<ServerCubit>();
    auto subscription = window->get<SubscriptionInfoCubit>();
    auto vpn = window->get<VpnCubit>();
    // The window and the global locator must hand out the same objects. With a second copy,
    // connect would check a catalogue that the window never loaded.
    EXPECT_EQ(servers, sl.get<ServerCubit>());
    EXPECT_EQ(vpn, sl.get<VpnCubit>());

    // The subscription and the servers are loaded before connect, because its checks run on what
    // these two holders have.
    runTask(subscription->initializeActualSubscriptionInfo());
    runTask(servers->getServers());
    // Germany wins despite its lower speed, because the choice is limited to servers the plan
    // allows.
    ASSERT_EQ(servers->state().selectedServer->name, "Germany"); // the best available one
    runTask(vpn->connect());
    ASSERT_TRUE(waitUntil([&] { return vpn->state().status == VpnStatus::connected; }));
    EXPECT_TRUE(QFile::exists(f.programFile(privateName(QStringLiteral("config.json")))));
    // One request for this server shows that connect asked with the account and location that the
    // window's holders had loaded.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/credentials/") + subscription->state().accountId + "/germany").size(), 1);

    // Index 1 is the premium server, which the popup's name confirms at the end. The tunnel is
    // still up from the first connect, so the refused one has to end in disconnected and not leave
    // the old connection running.
    runTask(servers->selectServer(servers->state().servers.at(1))); // outside the plan
    runTask(vpn->connect());
    ASSERT_TRUE(waitUntil([&] { return vpn->state().status == VpnStatus::disconnected; }));
    // Checked with ASSERT because the next line reads through the optional.
    ASSERT_TRUE(servers->state().unavailableServerForPopup);
    EXPECT_EQ(servers->state().unavailableServerForPopup->name, "Premium");
}

} // namespace
