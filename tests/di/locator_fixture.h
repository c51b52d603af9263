#pragma once
// The locator on a program folder of the test's own: its preferences in a file there, and every
// API domain the fake backend, so the start-up's requests reach it. The test fills the locator;
// tearing down empties it once the configuration prefetch a connection holder started has ended.

#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/platform_service.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "test_build_config.h"
#include "tunnel_fixture.h"

#include <gtest/gtest.h>

struct LocatorFixture : ::testing::Test {
    TunnelFolders f;
    LogCapture logs;
    FakeBackend backend;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(f.programFile(QStringLiteral("prefs.json")));

    void SetUp() override
    {
        ApiConstant::initSecrets(testBuildConfig(backend.origin()));
        PreferenceStore::setShared(store);
        PlatformService::setAppDirectoryOverride(f.program());
    }
    void TearDown() override
    {
        if (sl.isCreated<VpnCubit>())
            EXPECT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("server_repository getXraySubscription error")); }));
        sl.reset();
        runTask(store->flush());
        PreferenceStore::setShared(nullptr);
        PlatformService::setAppDirectoryOverride(std::nullopt);
        ApiConstant::resetForTests();
    }
};
