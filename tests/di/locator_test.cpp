// The locator's table: what exists after the registrations, which holders are shared, and that
// the connection holder works on the very holders the locator hands out.

#include "di/locator.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/remote/http/http_clients.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "v2ray_desktop/job_object_manager_service.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/logging/logger.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/platform/app_paths.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "fake_backend.h"
#include "locator_fixture.h"
#include "log_capture.h"
#include "tunnel_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reports that there is no connection at all, whatever the machine running the test has.
struct Offline : ConnectivityChecker {
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override { co_return QList<ConnectivityResult>{ConnectivityResult::none}; }
};

using LocatorTable = LocatorFixture;

// Checks the state between the two start-up steps: the registrations first, then the domain step.
// Asking whether a holder is created does not create it, so the checks leave the table as they
// found it.
TEST_F(LocatorTable, AfterTheRegistrationsOnlyTheEagerEntriesAndWhatTheyNeedExist)
{
    Locator::_di(logs.log, AppPaths(f.program()));
    EXPECT_TRUE(sl.isCreated<ApiDomainService>());
    EXPECT_TRUE(sl.isCreated<JobObjectManagerService>());
    EXPECT_TRUE(sl.isCreated<DioService>());
    EXPECT_TRUE(sl.isCreated<LanguageRepository>());
    EXPECT_TRUE(sl.isCreated<LanguageStorage>());

    EXPECT_FALSE(sl.isRegistered<HttpClient>()); // registered by the domain step
    // The states are read while the array is built, before any expectation runs. The name beside
    // each one tells which holder was made too early.
    const std::pair<const char*, bool> untouched[] = {
        {"VpnCubit", sl.isCreated<VpnCubit>()},
        {"ServerCubit", sl.isCreated<ServerCubit>()},
        {"SubscriptionInfoCubit", sl.isCreated<SubscriptionInfoCubit>()},
        {"NetworkErrorCubit", sl.isCreated<NetworkErrorCubit>()},
        {"AdaptiveScreenCubit", sl.isCreated<AdaptiveScreenCubit>()},
        {"ServerRepository", sl.isCreated<ServerRepository>()},
        {"SubscriptionRepository", sl.isCreated<SubscriptionRepository>()},
        {"AppApi", sl.isCreated<AppApi>()},
        {"Logger", sl.isCreated<Logger>()},
        {"DeviceInfoStorage", sl.isCreated<DeviceInfoStorage>()},
        {"AppExceptionsDatabase", sl.isCreated<AppExceptionsDatabase>()},
        {"SubscriptionServersDatabase", sl.isCreated<SubscriptionServersDatabase>()},
    };
    for (const auto& [name, created] : untouched)
        EXPECT_FALSE(created) << name;
    // No table was built, so none started creating the database.
    EXPECT_FALSE(QFile::exists(f.programFile(QStringLiteral("app_database.db"))));

    // The domain step talks to the fake backend and registers the HTTP client, which is why the
    // client was missing above. It must do so without bringing the connection holder to life.
    runTask(Locator::_initDomain(logs.log));
    EXPECT_TRUE(sl.isRegistered<HttpClient>());
    EXPECT_FALSE(sl.isCreated<VpnCubit>());
}

// Asks the table twice for each holder and compares the two pointers with what its row expects. A
// holder that turns from shared to made anew, or the other way round, fails under its own name.
TEST_F(LocatorTable, SharedHoldersAreOneInstanceAndFactoriesMakeANewOneEachTime)
{
    Locator::_di(logs.log, AppPaths(f.program()));
    // The rows below ask for the HTTP client, which is not registered until this step has run.
    runTask(Locator::_initDomain(logs.log));
    struct Row {
        const char* name;
        std::function<bool()> same; // two requests give one instance
        bool shared;
    };
    // Wraps a getter in a function that calls it twice and compares the results. Both pointers are
    // alive during the comparison, so a factory's second object cannot land on the address of the
    // first and look like the same one.
    auto twice = [](auto get) { return [get] { return get() == get(); }; };
    // Building the rows creates no holder, since each row keeps a function to call later. For a
    // shared holder the comparison gives true; for a factory such as ThemeCubit it gives false,
    // which is what its row expects.
    const Row rows[] = {
        {"VpnCubit", twice([] { return sl.get<VpnCubit>(); }), true},
        {"AdaptiveScreenCubit", twice([] { return sl.get<AdaptiveScreenCubit>(); }), true},
        {"NetworkErrorCubit", twice([] { return sl.get<NetworkErrorCubit>(); }), true},
        {"PromocodeCubit", twice([] { return sl.get<PromocodeCubit>(); }), true},
        {"ServerCubit", twice([] { return sl.get<ServerCubit>(); }), true},
        {"SubscriptionInfoCubit", twice([] { return sl.get<SubscriptionInfoCubit>(); }), true},
        {"UpdateAppCubit", twice([] { return sl.get<UpdateAppCubit>(); }), true},
        {"ThemeCubit", twice([] { return sl.get<ThemeCubit>(); }), false},
        {"KillSwitchCubit", twice([] { return sl.get<KillSwitchCubit>(); }), false},
        {"DnsCubit", twice([] { return sl.get<DnsCubit>(); }), false},
        {"ServerRepository", twice([] { return sl.get<ServerRepository>(); }), true},
        {"TestDomainStorage", twice([] { return sl.get<TestDomainStorage>(); }), true},
        {"HttpClient", twice([] { return sl.get<HttpClient>(); }), true},
        {"HelpDeskClient", twice([] { return sl.get<HelpDeskClient>(); }), true},
        {"RelayClient", twice([] { return sl.get<RelayClient>(); }), true},
        {"DownloadClient", twice([] { return sl.get<DownloadClient>(); }), true},
    };
    // The requests happen here, one row at a time. One of them creates the connection holder, so
    // the fixture's TearDown then waits for its configuration prefetch to end.
    for (const Row& row : rows)
        EXPECT_EQ(row.same(), row.shared) << row.name;
}

// The device starts with an old account stored. After the code is rejected the account id must be
// gone, and the subscription must be asked for under the device id instead.
TEST_F(LocatorTable, ARejectedCodeReloadsTheSubscriptionOfTheDeviceLeftWithoutAnAccount)
{
    // No pause, so the test does not sit through the one meant for a user.
    timings().signInCodePause = std::chrono::milliseconds(0);
    Locator::_di(logs.log, AppPaths(f.program()));
    runTask(Locator::_initDomain(logs.log));
    auto storage = sl.get<DeviceInfoStorage>();
    runTask(storage->saveDeviceId(QStringLiteral("dev-1")));
    runTask(storage->saveAccountId(QStringLiteral("acc-old")));
    // The server answers normally but with an empty account id, and that is what counts as a
    // rejected code here.
    backend.on("POST", "/auth/verify", FakeAnswer::json(R"({"account_id":""})"));
    auto auth = sl.get<AuthCubit>();
    // Types the digits one by one as the code fields would: index 0 gets "1", index 1 gets "2",
    // and so on up to the code's length.
    for (int i = 0; i < AuthCubit::kCodeLength; ++i)
        auth->updateCodeDigit(QString::number(i + 1), i);
    // Forgets what the set-up sent, so the request checks below see just what comes from here on.
    backend.clearRequests();

    runTask(auth->submitVerification());
    // The stored id is removed altogether, not replaced by the empty one from the answer.
    EXPECT_EQ(runTask(storage->getAccountId()), std::nullopt);
    // The reload may still be under way when the submission returns, so its request is waited for.
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("/subscription/dev-1").isEmpty(); }));
    EXPECT_TRUE(backend.requestsTo("/subscription/acc-old").isEmpty());
    // The reload ends (the fake backend has no subscription to give) before the locator goes.
    EXPECT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("initializeActualSubscriptionInfo error")); }));
}

// Each check calls the connection holder and then looks for the effect in a holder taken from the
// locator. If the connection holder had been given copies of its own, the state read here would
// stay unchanged.
TEST_F(LocatorTable, TheConnectionHolderWorksOnTheHoldersTheLocatorHandsOut)
{
    // The full start-up, unlike the two separate steps of the other tests. It also creates the
    // connection holder.
    runTask(Locator::init(logs.log, AppPaths(f.program())));
    ASSERT_TRUE(sl.isCreated<VpnCubit>());
    // Made with the connection holder, before anyone else asked for them.
    EXPECT_TRUE(sl.isCreated<ServerCubit>());
    EXPECT_TRUE(sl.isCreated<SubscriptionInfoCubit>());
    EXPECT_TRUE(sl.isCreated<NetworkErrorCubit>());
    auto vpn = sl.get<VpnCubit>();

    // An unavailable server with a name, so the popup's server can be recognised as this one.
    ServerModel closed;
    closed.name = QStringLiteral("Premium");
    closed.isAvailable = false;
    EXPECT_FALSE(runTask(vpn->checkIsServerAvailable(closed)));
    // This has to be a fatal check, because the next line reads the name out of the optional.
    ASSERT_TRUE(sl.get<ServerCubit>()->state().unavailableServerForPopup);
    EXPECT_EQ(sl.get<ServerCubit>()->state().unavailableServerForPopup->name, "Premium");

    // No active subscription and the traffic used up.
    backend.on("GET", "/used-data/*", FakeAnswer::json(R"({"traffic_limit":1,"used_traffic":2,"data_strategy":"month"})"));
    // The answer gives a limit of 1 and a use of 2, so the traffic is exceeded. Together with a
    // default subscription, which is not active, nothing is left that would let the user connect.
    EXPECT_FALSE(runTask(vpn->checkIsPeriodActive(SubscriptionInfoModel{}, ServerModel{})));
    EXPECT_TRUE(sl.get<SubscriptionInfoCubit>()->state().shouldShowNoSubscriptionPopup);

    // The connection holder already exists at this point, so the check below passes only if it
    // uses the checker the locator holds at the time of the call.
    sl.replace<ConnectivityChecker>(std::make_shared<Offline>());
    EXPECT_FALSE(runTask(vpn->checkHasNetwork()));
    EXPECT_FALSE(sl.get<NetworkErrorCubit>()->state().hasNetwork);
}

// The reports' e-mail line, from the logger the locator builds: the e-mail of the subscription the
// repository holds once it holds one with an e-mail, otherwise the stored e-mail.
TEST_F(LocatorTable, TheLoggersEmailLineIsTheHeldSubscriptionsElseTheStoredOne)
{
    Locator::_di(logs.log, AppPaths(f.program()));
    runTask(Locator::_initDomain(logs.log));
    // The repository asks for the subscription under this id, so it must match the path the
    // backend answers below. No account id is stored.
    runTask(sl.get<DeviceInfoStorage>()->saveDeviceId(QStringLiteral("dev-1")));
    // Written straight to the preference file under the storage's own key, as a value left from an
    // earlier run would be.
    runTask(store->setString(DeviceInfoStorage::kUserEmail, QStringLiteral("stored@mail.example")));
    // Builds a whole report and returns its first line that starts with "email: ". The text
    // returned when there is none makes a failed comparison readable.
    const auto emailLine = [] {
        const QString message = runTask(sl.get<Logger>()->getLogMessage(QStringLiteral("report")));
        const QStringList lines = message.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("email: ")))
                return line;
        return QStringLiteral("(no e-mail line)");
    };
    // The address is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes. The expiry of 900 lies after the server time of 800, so the subscription has
    // not run out.
    const auto answer = [](const char* email) {
        return QByteArray(R"({"id":3,"status":"active","exp_date":900,"server_time":800,"applied_promocode":true,"accepted_tos":true,"email":")") + email +
               R"(","plan":{"name":{"en":"Year"},"callback":"legend365days","period":365,"price":50}})";
    };
    EXPECT_EQ(emailLine(), "email: stored@mail.example"); // no subscription held yet
    // Checked after a report has been built: writing the e-mail line must look for a held
    // subscription without creating the repository to find one.
    EXPECT_FALSE(sl.isCreated<SubscriptionRepository>()) << "the report does not start the subscription table";

    struct Row {
        const char* name;
        const char* subscriptionEmail;
        const char* line;
    };
    for (const Row& row : {Row{"a subscription with an e-mail", "owner@mail.example", "email: owner@mail.example"},
                           Row{"a subscription with an empty e-mail", "", "email: stored@mail.example"}}) {
        SCOPED_TRACE(row.name);
        // Registered again for each row, so the same path now gives this row's subscription.
        backend.on("GET", "/subscription/dev-1", FakeAnswer::json(answer(row.subscriptionEmail)));
        // Loads the answer into the repository the locator shares. The logger reads the held
        // subscription from there, so the load must finish before the report is built.
        runTask(sl.get<SubscriptionRepository>()->getSubscriptionInfo());
        EXPECT_EQ(emailLine(), row.line);
    }
}

} // namespace
