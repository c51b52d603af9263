/*
 * Gives a repository test its preference store, HTTP clients and database tables, and sets
 * process-wide API and preference state around each test. SetUp points the API constants at the
 * fake backend and shares the store; TearDown takes both back once started work has ended. Members
 * are built in the order they are declared, so the store must stay above the device info that
 * takes it.
 */
#pragma once
// Repositories against the fake backend, a real database in a temp program folder (with raw SQL
// on it, program_folder_test.h) and a preference store on a temp file.

#include "core/utils/constant/api_constant.h"
#include "data/datasource/remote/http/dio_service.h"
#include "core/utils/icons/icon_loader_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/language_repository.h"
#include "foundation/http/http_client.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "fake_backend.h"
#include "program_folder_test.h"
#include "started_work.h"
#include "test_build_config.h"

#include <QDir>
#include <gtest/gtest.h>

struct RepositoryFixture : ProgramFolderTest {
    FakeBackend backend;
    // The base class is complete before this initialiser runs, so its folders can already be used
    // here.
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(folders.prefs()).filePath("preferences.json"));
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    std::shared_ptr<DioService> dio = std::make_shared<DioService>([] { return QStringLiteral("en"); }, logs.log);
    std::shared_ptr<DeviceInfoStorage> deviceInfo = std::make_shared<DeviceInfoStorage>(logs.log, store);

    void SetUp() override
    {
        ApiConstant::initSecrets(testBuildConfig());
        ApiConstant::setBaseApiUrl(backend.origin());
        PreferenceStore::setShared(store);
    }
    void TearDown() override
    {
        // Started work may still write to the store or read the constants, so it ends before the
        // flush and the resets.
        endStartedWork();
        runTask(store->flush());
        PreferenceStore::setShared(nullptr);
        ApiConstant::resetForTests();
    }

    // Without the leading :: the name would find this member, which takes no argument, and the
    // call would not compile.
    void endStartedWork() { ::endStartedWork(program); }

    // Create is a pointer to a member function of Table that returns a task; the task is run
    // before the table is handed out.
    template <typename Table, typename Create>
    std::shared_ptr<Table> table(Create create)
    {
        auto t = std::make_shared<Table>(logs.log, program);
        runTask(((*t).*create)());
        return t;
    }
};
