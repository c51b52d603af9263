/*
 * Pins down how a device's id and display name come from its details, with fixed expected strings,
 * because a changed derivation would give an existing device another id.
 */
#include "data/device/device_identity.h"

#include "foundation/core/app_error.h"

#include <gtest/gtest.h>

namespace {

// The expected signature below was made with this key, so changing it means changing that string
// too.
const QString kTestKey = QStringLiteral("examplekey0000000000000000000000");

TEST(DeviceIdentity, DeviceIdIsTheHashAndItsSignature)
{
    const DeviceDetails details{{"id", "X"}, {"name", "PC"}};
    const QString hash = device_identity::deviceHash(details);
    EXPECT_EQ(hash, "1afb37ec8be74b0a4bf661df9e008c55");
    const QString id = device_identity::deviceIdFromHash(hash, kTestKey);
    EXPECT_EQ(id, "1afb37ec8be74b0a4bf661df9e008c55_"
                  "73e601151262bb82d53b8e0491ff8e1c244660086b2c6b8c427745a29c0146f8");
    // 32 digits of hash, the underscore and 64 digits of signature: 32 + 1 + 64 = 97.
    EXPECT_EQ(id.size(), 97);

    // Values are joined in the details' order; a changed name gives a new hash.
    EXPECT_NE(device_identity::deviceHash({{"name", "PC"}, {"id", "X"}}), hash);
    EXPECT_NE(device_identity::deviceHash({{"id", "X"}, {"name", "PC2"}}), hash);
}

TEST(DeviceIdentity, DeviceName)
{
    EXPECT_EQ(device_identity::deviceName({{"id", "X"}, {"name", "PC"}}), "PC");
    // Manufacturer and brand together take precedence over the name.
    EXPECT_EQ(device_identity::deviceName({{"manufacturer", "Acme"}, {"brand", "One"}, {"name", "PC"}}), "Acme One");
    // An empty manufacturer counts as absent.
    EXPECT_EQ(device_identity::deviceName({{"manufacturer", ""}, {"name", "PC"}}), "PC");
    // With nothing to build a name from, it throws instead of returning an empty one.
    EXPECT_THROW(device_identity::deviceName({}), AppError);
}

} // namespace
