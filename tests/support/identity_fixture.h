/*
 * Lets a test choose the machine id and computer name, or a failing lookup, and then build the
 * device service and subaccount repository on them. The usual path is reader(), then service(),
 * then subaccounts().
 */
#pragma once
// Device identity from a fixed device-information reader, on the repository fixture.

#include "repository_fixture.h"

#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/device/device_info_reader.h"
#include "data/device/device_info_service.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "foundation/core/clock.h"

// Written out rather than computed, so a comparison with it notices a change in how the id is
// derived.
inline const QString kExpectedId = "1afb37ec8be74b0a4bf661df9e008c55_73e601151262bb82d53b8e0491ff8e1c244660086b2c6b8c427745a29c0146f8";

struct FixedReader : DeviceInfoReader {
    QString id, name;
    // Affects machineId() only; computerName() still answers.
    bool fail = false;
    QString machineId() override
    {
        if (fail)
            throw Exception("no device information service");
        return id;
    }
    QString computerName() override { return name; }
};

inline std::unique_ptr<DeviceInfoReader> reader(QString id, QString name, bool fail = false)
{
    auto r = std::make_unique<FixedReader>();
    r->id = std::move(id);
    r->name = std::move(name);
    r->fail = fail;
    return r;
}

struct IdentityTest : RepositoryFixture {
    // Initialised while the fixture is constructed, before SetUp() runs, so the base fixture's
    // constructor must already have made the client, storages and log used here.
    std::shared_ptr<DeviceInfoRepository> deviceRepository = std::make_shared<DeviceInfoRepository>(
        logs.log, std::make_shared<IpApi>(client, dio), deviceInfo, std::make_shared<AppVersionStorage>(Clock::current(), store));

    // Returns only after init() has run. Services made in one test share deviceInfo and
    // deviceRepository, so a later one starts from what an earlier one stored.
    std::shared_ptr<DeviceInfoService> service(std::unique_ptr<DeviceInfoReader> r)
    {
        auto s = std::make_shared<DeviceInfoService>(logs.log, deviceRepository, deviceInfo, std::move(r), ApiConstant::secretKey());
        runTask(s->init());
        return s;
    }
    // Unlike HolderRepositories, this does not run initializeDeviceId(); a test that needs that
    // step calls it.
    std::unique_ptr<SubaccountRepository> subaccounts(std::shared_ptr<DeviceInfoService> s)
    {
        return std::make_unique<SubaccountRepository>(logs.log, std::make_shared<SubaccountApi>(client, dio), s, deviceInfo);
    }
};
