/*
 * Runs the cubit for an account's devices against a fake backend: loading, deleting, adding from a
 * scanned text, and polling for a parent account. Each test registers answers by method and path,
 * runs a task to its end, then compares the cubit's state with the requests the backend recorded.
 * An answer has to be registered before the call that needs it, and a later one for the same path
 * takes its place. The set-up stores an account id first, which decides the path of the device
 * list; tests about having no account delete it again.
 */
#include "holder_fixture.h"

#include "presentation/bloc/subaccount/subaccount_cubit.h"

#include "foundation/core/timings.h"

#include <QScopeGuard>

namespace {

struct SubaccountCubitTest : HolderFixture {
    std::shared_ptr<SubaccountCubit> cubit;

    void SetUp() override
    {
        HolderFixture::SetUp();
        runTask(repos->deviceInfo->saveAccountId("account-1"));
        cubit = makeCubit<SubaccountCubit>(logs.log, Clock::current(), repos->subaccounts);
    }
    void TearDown() override
    {
        // The cubit was built on the fixture's log and repositories, so it is released before the
        // base class takes those down.
        cubit.reset();
        HolderFixture::TearDown();
    }
    void answerDevices(const QJsonArray& devices, int status = 200)
    {
        backend.on("GET", "/subaccount/account-1", FakeAnswer::json(QJsonDocument(devices).toJson(), status));
    }
    // The id is a QJsonValue so that a test can send a number as well as a string.
    static QJsonObject device(const QString& name, const QJsonValue& mac) { return {{"device_name", name}, {"mac", mac}}; }
    QStringList macs() const
    {
        QStringList out;
        for (const DeviceModel& d : cubit->state().deviceList)
            out << d.mac;
        return out;
    }
};

TEST_F(SubaccountCubitTest, LoadKeepsTheListOnFailureAndLeavesOutIdsOfAnotherForm)
{
    // The number 42 is read as the text "42", while "../x" is dropped without failing the load:
    // the other two devices stay and the status is loaded.
    answerDevices({device("Laptop", "abc"), device("Phone", 42), device("Odd", "../x")});
    runTask(cubit->loadDevices());
    EXPECT_EQ(cubit->state().status, SubaccountStatus::loaded);
    EXPECT_EQ(macs(), (QStringList{"abc", "42"}));
    EXPECT_EQ(cubit->state().deviceId, repos->deviceId());

    answerDevices({}, 500);
    runTask(cubit->loadDevices());
    EXPECT_EQ(cubit->state().status, SubaccountStatus::error);
    EXPECT_FALSE(cubit->state().errorMessage.value_or(QString()).isEmpty());
    EXPECT_EQ(macs(), (QStringList{"abc", "42"}));
    EXPECT_EQ(cubit->state().deviceId, repos->deviceId());
    EXPECT_TRUE(errorLines().last().startsWith("subaccount_cubit loadDevices error: "));

    runTask(repos->deviceInfo->delAccountId()); // no account: this machine alone, no request
    // Forgets the requests of the earlier loads, so the empty list below speaks for the next load
    // alone.
    backend.clearRequests();
    runTask(cubit->loadDevices());
    EXPECT_EQ(cubit->state().deviceList.size(), 1);
    EXPECT_EQ(cubit->state().deviceList.first().deviceName, "Test PC");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SubaccountCubitTest, DeleteDropsTheDeviceAndReloads)
{
    answerDevices({device("Laptop", "abc"), device("Phone", "def")});
    runTask(cubit->loadDevices());
    backend.on("DELETE", "/subaccount/*", FakeAnswer::json("{}"));
    // Collects the device list of each emitted state, leaving out repeats in a row. One entry,
    // "def", is expected: no state still shows the deleted device, and the reload brings the same
    // list again.
    QList<QStringList> lists;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] {
        QStringList m;
        for (const DeviceModel& d : cubit->transition().next.deviceList)
            m << d.mac;
        if (lists.isEmpty() || lists.last() != m)
            lists << m;
    });
    // Registered after the first load, so the reload that follows the deletion finds the device
    // gone on the backend too.
    answerDevices({device("Phone", "def")});

    runTask(cubit->deleteDevice("abc"));
    EXPECT_EQ(lists, (QList<QStringList>{{"def"}}));
    EXPECT_EQ(backend.requestsTo("/subaccount/abc").size(), 1);
    EXPECT_EQ(backend.requestsTo("/subaccount/account-1").size(), 2); // the load and the reload

    runTask(cubit->deleteDevice()); // this device, by its full id
    EXPECT_EQ(backend.requestsTo("/subaccount/" + repos->deviceId()).size(), 1);
    EXPECT_EQ(cubit->state().status, SubaccountStatus::loaded);

    backend.clearRequests();
    // A slash would split the id into two path segments, so the id is refused with an error state
    // before any request goes out.
    runTask(cubit->deleteDevice("a/b"));
    EXPECT_EQ(cubit->state().status, SubaccountStatus::error);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SubaccountCubitTest, AddDeviceFromAScannedText)
{
    backend.on("POST", "/subaccount/add", FakeAnswer::json("{}"));
    answerDevices({device("Laptop", "abc")});
    // The sent flag decides both outcomes: a request, the popup and a reload, or an AppError, an
    // error state and no request to add.
    struct Row {
        const char* name;
        QString text;
        bool sent;
        QString subAccount;
        QString deviceName;
    };
    const QString longName(100, QLatin1Char('n'));
    // The text is cut at each "?": the second part is the id, the third the device name, and a
    // fourth is ignored. "x?123" has two parts and so lacks a name.
    const std::vector<Row> rows{
        {"two parts", "x?123", false, {}, {}},
        {"four parts", "link?123?Laptop?extra", true, "123", "Laptop"},
        {"an id of another form", "link?12/3?Laptop", false, {}, {}},
        {"an empty id", "link??Laptop", false, {}, {}},
        {"a long name is cut", "link?123?" + longName, true, "123", longName.left(SubaccountCubit::kMaxDeviceName)},
        {"markup stays text", "link?123?<b>PC</b>", true, "123", "<b>PC</b>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend.clearRequests();
        // An accepted row leaves the popup flag set, so it is cleared before each row.
        cubit->setShowNewDeviceAddedPopup(false);
        bool threw = false;
        // A refused text shows up twice, as the exception caught here and as the error status
        // checked below.
        try {
            runTask(cubit->addDevice(row.text));
        } catch (const AppError&) {
            threw = true;
        }
        const QList<FakeRequest> adds = backend.requestsTo("/subaccount/add");
        EXPECT_EQ(threw, !row.sent);
        // An assertion rather than an expectation, because adds.first() below needs an element.
        ASSERT_EQ(adds.size(), row.sent ? 1 : 0);
        EXPECT_EQ(cubit->state().showNewDeviceAddedPopup, row.sent);
        if (row.sent) {
            const QJsonObject body = QJsonDocument::fromJson(adds.first().body).object();
            EXPECT_EQ(body.value("parent").toString(), "account-1");
            EXPECT_EQ(body.value("sub_account").toString(), row.subAccount);
            EXPECT_EQ(body.value("device_name").toString(), row.deviceName);
            EXPECT_EQ(backend.requestsTo("/subaccount/account-1").size(), 1); // reloaded
        } else {
            EXPECT_EQ(cubit->state().status, SubaccountStatus::error);
            EXPECT_TRUE(errorLines().last().startsWith("subaccount_cubit addDevice error: "));
        }
    }
}

TEST_F(SubaccountCubitTest, ParentPollOneTimerGoesOnAfterAFailureAndStopsAtAParent)
{
    timings().parentAccountPoll = std::chrono::milliseconds(5);
    // Puts the default timings back on every way out, including an early return from a failed
    // assertion.
    const auto restore = qScopeGuard([] { Timings::reset(); });
    runTask(repos->deviceInfo->delAccountId());
    const QString path = "/parent-info/" + repos->deviceId();
    int asked = 0;
    // Answers by the number of the request: a failure, then no parent, then a parent. The poll has
    // to outlast the first two to reach the third.
    backend.on("GET", path, [&](const FakeRequest&) {
        ++asked;
        if (asked == 1)
            return FakeAnswer::json("{}", 500);
        if (asked == 2)
            return FakeAnswer::json(R"({"parent_mac":null})");
        return FakeAnswer::json(R"({"parent_mac":"parent-7"})");
    });

    cubit->startCheckHasParentTimer();
    // A second start while the poll runs adds no further timer.
    cubit->startCheckHasParentTimer();
    EXPECT_EQ(activeTimers(*cubit), 1);
    QList<SubaccountStatus> statuses;
    // Statuses are gathered as they are emitted, because the error of the first tick may be
    // replaced by a later one before the wait ends.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { statuses << cubit->transition().next.status; });

    ASSERT_TRUE(waitUntil([&] { return cubit->state().hasJoinedParentAccount; }));
    EXPECT_TRUE(statuses.contains(SubaccountStatus::error)); // the failed tick, and the poll went on
    EXPECT_FALSE(cubit->isCheckingParent());
    // The parent's id is stored as this device's account id, which was deleted at the start.
    EXPECT_EQ(runTask(repos->deviceInfo->getAccountId()), QStringLiteral("parent-7"));
}

TEST_F(SubaccountCubitTest, AParentIdOfAnotherFormIsNotStored)
{
    runTask(repos->deviceInfo->delAccountId());
    // An id with path characters is refused: the check gives no parent, the state turns to error,
    // and the account id stays unset.
    backend.on("GET", "/parent-info/*", FakeAnswer::json(R"({"parent_mac":"../../admin"})"));
    EXPECT_EQ(runTask(cubit->checkHasParentSubaccount()), std::nullopt);
    EXPECT_EQ(cubit->state().status, SubaccountStatus::error);
    EXPECT_EQ(runTask(repos->deviceInfo->getAccountId()), std::nullopt);
}

} // namespace
