#include "core/utils/services/device_identity.h"
#include "presentation/bloc/device_info/country_vote.h"

#include "foundation/core/app_error.h"

#include <gtest/gtest.h>

namespace {

const QString kTestKey = QStringLiteral("examplekey0000000000000000000000");

TEST(DeviceIdentity, DeviceIdIsTheHashAndItsSignature)
{
    const DeviceDetails details{{"id", "X"}, {"name", "PC"}};
    const QString hash = device_identity::deviceHash(details);
    EXPECT_EQ(hash, "1afb37ec8be74b0a4bf661df9e008c55");
    const QString id = device_identity::deviceIdFromHash(hash, kTestKey);
    EXPECT_EQ(id, "1afb37ec8be74b0a4bf661df9e008c55_"
                  "73e601151262bb82d53b8e0491ff8e1c244660086b2c6b8c427745a29c0146f8");
    EXPECT_EQ(id.size(), 97);

    // Values are joined in the details' order; a changed name gives a new hash.
    EXPECT_NE(device_identity::deviceHash({{"name", "PC"}, {"id", "X"}}), hash);
    EXPECT_NE(device_identity::deviceHash({{"id", "X"}, {"name", "PC2"}}), hash);
}

TEST(DeviceIdentity, DeviceName)
{
    EXPECT_EQ(device_identity::deviceName({{"id", "X"}, {"name", "PC"}}), "PC");
    EXPECT_EQ(device_identity::deviceName({{"manufacturer", "Acme"}, {"brand", "One"}, {"name", "PC"}}), "Acme One");
    EXPECT_EQ(device_identity::deviceName({{"manufacturer", ""}, {"name", "PC"}}), "PC");
    EXPECT_THROW(device_identity::deviceName({}), AppError);
}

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
    EXPECT_EQ(decideCountry({{"us", store}, {"DE", sim}, {"DE", ip}}), std::optional<QString>("US"));
}

TEST(CountryVote, LocaleCountryIsTheLastPart)
{
    EXPECT_EQ(localeCountry("en_US"), "US");
    EXPECT_EQ(localeCountry("sr_Latn_RS"), "RS");
    EXPECT_EQ(localeCountry("C"), "C");
}

} // namespace
