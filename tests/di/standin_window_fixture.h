#pragma once
// The client's own window against the stand-in backend: the demo account's answers on a fake
// backend, every backend address pointed at it, the real locator, and a store in a temp folder.
// A test makes `root` itself; the tear-down ends what the window started, as the program's quit
// does, before the window, the holders and the log go.

#include "di/locator.h"
#include "di/zanto_vpn.h"
#include "core/config/focus/focus_service.h"
#include "core/config/window/window_controller.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/app_paths.h"
#include "foundation/core/timings.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "standin_routes.h"
#include "started_work.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

struct StandinWindowFixture : ::testing::Test {
    TempFolders dirs;
    LogCapture logs;
    FakeBackend backend;
    QJsonObject demo;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(dirs.prefs() + QStringLiteral("/preferences.json"));
    QWidget windowStandIn;
    std::unique_ptr<ZantoVpn> root;

    // Runs between loading the demo answers and starting the locator.
    virtual void prepare() {}

    // The store of a returning user, called from prepare(): not the first run (no onboarding),
    // and the prompts that open by themselves on a schedule (rating, sign-in, recommendation,
    // the gigabytes offer) were each shown just now.
    void storeAsAReturningUser()
    {
        runTask(store->setBool(QStringLiteral("is_first_run"), false));
        const QString today = QDateTime::currentDateTime().toString(Qt::ISODate);
        runTask(store->setString(QStringLiteral("is_first_date"), today));
        runTask(store->setString(QStringLiteral("rating_popup_shown_date"), today));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const char* shown : {"auth_popup_shown_date", "recommend_popup_shown_date", "stop_counting_gigabytes_popup_shown_date"})
            runTask(store->setInt(QLatin1String(shown), now));
    }

    void SetUp() override
    {
        QFile data(QStringLiteral(ZANTO_DEMO_DATA));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        demo = QJsonDocument::fromJson(data.readAll()).object();
        loadStandinRoutes(backend, demo);
        // Every backend address is the fake backend: the splash screen's domain race, which runs
        // when the window opens, then settles on it as the running client settles on the stand-in.
        ApiConstant::initSecrets(testBuildConfig(backend.origin()));
        PreferenceStore::setShared(store);
        timings().themeChangeAnimation = std::chrono::milliseconds(0);
        prepare();
        runTask(Locator::init(logs.log, AppPaths(dirs.program())));
        // The real start hands the controller the engine's window; this test has no engine.
        sl.replace<WindowController>(std::make_shared<QtWindowController>(&windowStandIn));
        ApiConstant::setBaseApiUrl(backend.origin());
        FocusService::reset();
    }
    void TearDown() override
    {
        // As at the program's quit: requests and database jobs end while the window and its
        // holders still stand.
        endStartedWork(dirs.program());
        root.reset();
        settle();
        sl.reset();
        runTask(store->flush());
        PreferenceStore::setShared(nullptr);
        ApiConstant::resetForTests();
        FocusService::reset();
        Timings::reset();
    }
    // Opens the client's window at its size and lets its first work run.
    void openWindow()
    {
        root = std::make_unique<ZantoVpn>(QStringList{});
        root->resize(800, 652);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        settle();
    }
};
