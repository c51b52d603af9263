/*
 * Checks the repositories that give a device its identity and tie it to an account, using a local
 * store and a fake backend. The device's details become a hash and then a stored id; once a parent
 * account is found, its id takes the device's place in later calls. The tests also cover the
 * rounding of the captcha position and the switch to a test version. Within a test the steps share
 * the store, so their order matters.
 */
#include "identity_fixture.h"

#include "data/datasource/remote/auth_api.h"
#include "data/repositories/auth_repository.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>

namespace {

TEST_F(IdentityTest, DeviceIdIsMadeOnceStoredAndMasked)
{
    auto s = service(reader("X", "PC"));
    auto repository = subaccounts(s);
    runTask(repository->initializeDeviceId());
    EXPECT_EQ(runTask(deviceInfo->getDeviceId()), std::optional<QString>(kExpectedId));

    // A stored id wins over the derived one: initializing again must leave it as it is, though the
    // details would give kExpectedId.
    runTask(deviceInfo->saveDeviceId("kept-from-an-earlier-install"));
    runTask(repository->initializeDeviceId());
    EXPECT_EQ(runTask(repository->getDeviceId()), std::optional<QString>("kept-from-an-earlier-install"));

    // With the stored id gone, the same details lead to the same id again, made by a new service.
    runTask(store->remove(DeviceInfoStorage::kDeviceId));
    runTask(subaccounts(service(reader("X", "PC")))->initializeDeviceId());
    EXPECT_EQ(runTask(deviceInfo->getDeviceId()), std::optional<QString>(kExpectedId));

    // This line proves that the id was logged about at all; without it the search for unmasked ids
    // could pass on empty logs.
    ASSERT_TRUE(logs.contains("initializeDeviceId() Existing Device ID found: "));
    for (const QString& line : logs.messages() + logs.console) {
        EXPECT_FALSE(line.contains(kExpectedId)) << line.toStdString();
        EXPECT_FALSE(line.contains("kept-from-an-earlier-install")) << line.toStdString();
    }
}

TEST_F(IdentityTest, UnreadableDetailsGiveARandomIdentifierMadeOnce)
{
    // The third argument makes reading the details fail.
    auto first = service(reader({}, {}, true));
    EXPECT_TRUE(deviceRepository->deviceDetails().isEmpty());
    EXPECT_EQ(errorLines(), QStringList{"device_info_service getDeviceDetails error: Exception: no device information service"});
    EXPECT_THROW(first->getDeviceName(), AppError);

    const QString hash = runTask(first->getDeviceHash());
    // The hash of no data would be the same on every machine whose details can't be read, so the
    // identifier must not be that one.
    const QString emptyHash = QString::fromLatin1(QCryptographicHash::hash("", QCryptographicHash::Md5).toHex());
    EXPECT_NE(hash, emptyHash);
    // A second service on the same store stands for the next run of the program; it has to find
    // the random identifier instead of making another.
    EXPECT_EQ(runTask(service(reader({}, {}, true))->getDeviceHash()), hash) << "kept across runs";

    // Another machine (another store) gets another identifier.
    TempFolders other;
    auto otherStore = PreferenceStore::open(QDir(other.prefs()).filePath("preferences.json"));
    auto elsewhere = std::make_shared<DeviceInfoService>(logs.log, deviceRepository, std::make_shared<DeviceInfoStorage>(logs.log, otherStore),
                                                         reader({}, {}, true), ApiConstant::secretKey());
    runTask(elsewhere->init());
    EXPECT_NE(runTask(elsewhere->getDeviceHash()), hash);
    // Writes out what is pending while the temporary folder still exists.
    runTask(otherStore->flush());

    // An empty machine id counts as unreadable too.
    auto blank = service(reader("", "PC"));
    EXPECT_TRUE(deviceRepository->deviceDetails().isEmpty());
}

TEST_F(IdentityTest, SubaccountsWithoutAndWithAnAccount)
{
    auto repository = subaccounts(service(reader("X", "PC")));
    // No device id is stored yet, so the list is made locally without a request. The mac in it is
    // the bare hash, not the longer signed id.
    const QList<QJsonObject> local = runTask(repository->getSubaccount());
    EXPECT_TRUE(backend.requests().isEmpty());
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local[0], (QJsonObject{{"mac", "1afb37ec8be74b0a4bf661df9e008c55"}, {"device_name", "PC"}}));

    // The parent becomes the account id, and so the user id of every later call.
    runTask(deviceInfo->saveDeviceId(kExpectedId));
    backend.on("GET", "/parent-info/*", FakeAnswer::json(R"({"parent_mac":"P"})"));
    backend.on("GET", "/subaccount/P", FakeAnswer::json(R"([{"mac":"m1","device_name":"Laptop"}])"));
    // This call has a lasting effect: the next ones go to /subaccount/P and send "P" as the
    // parent.
    EXPECT_EQ(runTask(repository->checkHasParentSubaccount()), std::optional<QString>("P"));
    EXPECT_EQ(backend.requests().last().path, "/parent-info/" + kExpectedId);
    const QList<QJsonObject> devices = runTask(repository->getSubaccount());
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].value("device_name").toString(), "Laptop");

    backend.on("POST", "/subaccount/add", FakeAnswer::json("{}"));
    runTask(repository->addSubaccount("child", "Phone"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object().value("parent").toString(), "P");
}

TEST_F(IdentityTest, CaptchaPositionIsRoundedHalfAwayFromZero)
{
    // The negative cases tell this rule from others: -0.5 goes to -1, where rounding half up would
    // give 0, while -1.49 stays at -1.
    for (auto [x, sent] : std::vector<std::pair<double, qint64>>{{120.5, 121}, {120.49, 120}, {-0.5, -1}, {-1.49, -1}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(AuthRepository::roundPosition(x), sent);
    }
    backend.on("POST", "/captcha/verify", FakeAnswer::json("{}"));
    AuthRepository auth(std::make_shared<AuthApi>(client, dio), deviceInfo, service(reader("X", "PC")));
    runTask(auth.sendCaptchaPuzzlePartPosition("c1", 120.5));
    // toInt() gives 0 for a number with a fraction, so a position sent unrounded as 120.5 would
    // fail here.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object().value("x_position").toInt(), 121);
}

TEST_F(IdentityTest, TestVersionToggleAndPackageVersion)
{
    // The package version is what the update check compares; the build number comes apart.
    const PackageInfo package = runTask(deviceRepository->getPlatformInfo());
    // The application version "1.14.1+63" is split at the plus sign into these two values.
    EXPECT_EQ(package.version, "1.14.1");
    EXPECT_EQ(package.buildNumber, "63");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.14.1+63");
    const QString own = package.version;
    // Each call flips the switch: the first makes the reported version 1.8.0, the second brings
    // the package's own back.
    runTask(deviceRepository->saveTestAppVersion());
    EXPECT_EQ(runTask(deviceRepository->getPlatformInfo()).version, "1.8.0");
    runTask(deviceRepository->saveTestAppVersion()); // the first write has not been awaited
    EXPECT_FALSE(runTask(deviceRepository->getTestAppVersion()));
    EXPECT_EQ(runTask(deviceRepository->getPlatformInfo()).version, own);
}

} // namespace
