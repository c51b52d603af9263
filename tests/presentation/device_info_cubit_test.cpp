/*
 * Checks how the country is chosen from several weighted sources and how the cubit publishes and
 * stores it. The cubit test runs init() twice, once with agreeing sources and once with failing
 * ones, against a fake backend and a preference store. The other two tests call the vote and the
 * locale parser directly.
 */
#include "identity_fixture.h"

#include "presentation/bloc/device_info/country_vote.h"
#include "presentation/bloc/device_info/device_info_cubit.h"

#include "foundation/core/app_error.h"

#include <gtest/gtest.h>

namespace {

// The first run has DE from the SIM and the address against FR from the locale. In the second the
// address lookup and the locale both fail, and the result is US.
TEST_F(IdentityTest, CountryVoteRunsOnceStoresTheCodeAndFallsBackToUs)
{
    backend.on("GET", "/my_ip", FakeAnswer::json(R"({"countryCode":"de"})"));
    DeviceInfoCubit::Sources sources = DeviceInfoCubit::desktopSources();
    // The SIM and locale sources are replaced, so the vote does not depend on the machine that
    // runs the test.
    sources.sim = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("DE"); };
    sources.localeName = [] { return QStringLiteral("fr_FR"); };
    service(reader("X", "PC"));
    auto cubit = makeCubit<DeviceInfoCubit>(logs.log, deviceRepository, sources);
    int emits = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
    runTask(cubit->init());
    EXPECT_EQ(cubit->state().countryCode, std::optional<QString>("DE"));
    EXPECT_EQ(cubit->state().deviceInfo, (DeviceDetails{{"id", "X"}, {"name", "PC"}}));
    // The country and the device details arrive in one state change.
    EXPECT_EQ(emits, 1);
    // The write may end after init() returns, so the store is polled.
    EXPECT_TRUE(waitUntil([&] { return store->getString(DeviceInfoStorage::kUserCountryCode) == QStringLiteral("DE"); }));

    backend.on("GET", "/my_ip", FakeAnswer::json(R"({"detail":"down"})", 500));
    auto lost = makeCubit<DeviceInfoCubit>(logs.log, deviceRepository, DeviceInfoCubit::Sources{
        DeviceInfoCubit::desktopSources().store, DeviceInfoCubit::desktopSources().sim,
        [] () -> QString { throw Exception("no locale"); }});
    runTask(lost->init());
    EXPECT_EQ(lost->state().countryCode, std::optional<QString>("US"));
    EXPECT_TRUE(logs.contains("device_info_cubit _getIpCountryCode "));
    EXPECT_TRUE(logs.contains("device_info_cubit _getCountryCode "));
    EXPECT_TRUE(waitUntil([&] { return store->getString(DeviceInfoStorage::kUserCountryCode) == QStringLiteral("US"); }));
}

// The rows fix the order of the weights: SIM above address, address above locale, and SIM equal to
// address and locale together. Codes are compared and returned in upper case.
TEST(CountryVote, WeightedVoteWithTiesToTheFirstCode)
{
    using namespace country_weight;
    const std::optional<QString> none;
    struct Row {
        const char* name;
        std::optional<QString> sim, ip, locale;
        std::optional<QString> expected;
    };
    const std::vector<Row> rows{
        {"sim and ip agree over locale", "de", "DE", "FR", "DE"},
        {"sim outweighs ip", "RU", "KZ", none, "RU"},
        {"ip outweighs locale", none, "KZ", "RU", "KZ"},
        {"tie goes to the earlier code", "AM", "BY", "BY", "AM"},
        {"locale alone", none, none, "gb", "GB"},
        {"empty text is a code and can win", none, "", "RU", ""},
        {"no code at all", none, none, none, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decideCountry({{none, store}, {row.sim, sim}, {row.ip, ip}, {row.locale, locale}}), row.expected);
    }
    // The stored code weighs at least as much as SIM and address together: us, listed first, wins
    // over two votes for DE.
    EXPECT_EQ(decideCountry({{"us", store}, {"DE", sim}, {"DE", ip}}), std::optional<QString>("US"));
}

// Splitting at "_" and taking the last part skips a script name, as in sr_Latn_RS; a name without
// "_" comes back whole.
TEST(CountryVote, LocaleCountryIsTheLastPart)
{
    EXPECT_EQ(localeCountry("en_US"), "US");
    EXPECT_EQ(localeCountry("sr_Latn_RS"), "RS");
    EXPECT_EQ(localeCountry("C"), "C");
}

} // namespace
