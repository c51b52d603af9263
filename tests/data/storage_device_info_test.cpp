/*
 * Checks DeviceInfoStorage on preference files with chosen content: which id serves as the user
 * id, how the short device id is cut, what becomes of unreadable values, and that ids stay out of
 * the log. Tests that need given content call storeFile first and build the storage afterwards, so
 * that it works on that content.
 */
#include "data/datasource/local/prefs/device_info_storage.h"

#include "storage_fixture.h"

namespace {

// One stored file and the user id it must give. logsAccountError is set only where reading the
// account id must also leave an error line.
struct UserIdCase {
    const char* name;
    QByteArray file;
    QString userId;
    bool logsAccountError = false;
};

} // namespace

TEST_F(StorageFixture, UserIdIsTheAccountIdElseTheDeviceIdElseEmpty)
{
    // The account id wins whenever it is a readable text, even an empty one, and then the device
    // id is not consulted. The number 42 is not a text, so that read fails, is logged, and
    // "dev1_x" is used instead.
    const std::vector<UserIdCase> cases = {
        {"both stored", R"({"account_id": "acc1", "device_id": "dev1_x"})", "acc1"},
        {"device only", R"({"device_id": "dev1_x"})", "dev1_x"},
        {"nothing", "{}", ""},
        {"empty account id is a value", R"({"account_id": "", "device_id": "dev1_x"})", ""},
        {"unreadable account id counts as none", R"({"account_id": 42, "device_id": "dev1_x"})", "dev1_x", true},
    };
    for (const UserIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an error line left by one case could answer for another.
        capture.log.clearHistory();
        storeFile(c.file);
        DeviceInfoStorage storage(capture.log, store);
        EXPECT_EQ(runTask(storage.getUserId()), c.userId);
        EXPECT_EQ(capture.contains(QStringLiteral("device_info_storage getAccountId error: ")), c.logsAccountError);
    }
}

TEST_F(StorageFixture, AfterDelAccountIdTheUserIdIsTheDeviceIdAlsoInTheNextRun)
{
    DeviceInfoStorage storage(capture.log, store);
    runTask(storage.saveDeviceId(QStringLiteral("dev1_x")));
    runTask(storage.saveAccountId(QStringLiteral("acc1")));
    EXPECT_EQ(runTask(storage.getUserId()), QStringLiteral("acc1"));

    runTask(storage.delAccountId()); // does not wait for the save, but the change is visible
    EXPECT_EQ(runTask(storage.getUserId()), QStringLiteral("dev1_x"));

    // A storage on the reopened store shows that the removal reached the file and not just the
    // memory of the first run.
    DeviceInfoStorage nextRun(capture.log, reopen());
    EXPECT_EQ(runTask(nextRun.getAccountId()), std::nullopt);
    EXPECT_EQ(runTask(nextRun.getUserId()), QStringLiteral("dev1_x"));
}

TEST_F(StorageFixture, ShortDeviceIdIsThePartBeforeTheFirstUnderscore)
{
    // "abc_def_ghi" is cut at the first underscore, not the last, which gives "abc". An id without
    // an underscore is returned whole, and with no id there is no short one either, not an empty
    // text.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {QStringLiteral("abc_def_ghi"), QStringLiteral("abc")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [deviceId, shortId] : cases) {
        SCOPED_TRACE(deviceId.value_or(QStringLiteral("<none>")).toStdString());
        storeFile("{}");
        DeviceInfoStorage storage(capture.log, store);
        if (deviceId)
            runTask(storage.saveDeviceId(*deviceId));
        EXPECT_EQ(runTask(storage.getDeviceIdShort()), shortId);
    }
}

TEST_F(StorageFixture, FailuresOfTheIdOperationsAreLoggedAndGiveNoValue)
{
    // A list stands where a text is expected. Reading the device id logs this and gives no value,
    // and the short id, which depends on it, gives none as well.
    storeFile(R"({"device_id": ["not", "a", "text"]})");
    DeviceInfoStorage storage(capture.log, store);
    EXPECT_EQ(runTask(storage.getDeviceId()), std::nullopt);
    EXPECT_EQ(runTask(storage.getDeviceIdShort()), std::nullopt);
    EXPECT_TRUE(capture.contains(QStringLiteral("device_info_storage getDeviceId error: preference \"device_id\" holds a list")));

    // The others pass failures on.
    storeFile(R"({"user_email": true})");
    DeviceInfoStorage other(capture.log, store);
    // The stored true is not converted to a text; callers of this read have to expect the
    // exception.
    EXPECT_THROW(runTask(other.getUserEmail()), TypeError);
}

TEST_F(StorageFixture, StoredIdsNeverShowInTheLog)
{
    storeFile(R"({"device_id": "d3v1c3-1d_0123456789abcdef"})");
    DeviceInfoStorage storage(capture.log, store);
    // This id comes from a read and the account id below from a save. Both ways must make the id
    // known to the log before the next line is written.
    const QString deviceId = runTask(storage.getUserId());
    runTask(storage.saveAccountId(QStringLiteral("acc-0001")));
    // The test writes this line itself with both ids in plain form, so hiding them has to happen
    // in the log, not in the code that calls it.
    capture.log.info(QStringLiteral("GET /subscription/") + deviceId + QStringLiteral(" then /subscription/acc-0001"));
    EXPECT_FALSE(capture.messages().join('\n').contains(deviceId));
    EXPECT_FALSE(capture.messages().join('\n').contains(QStringLiteral("acc-0001")));
}
