/*
 * Checks that a new cubit shows false, takes over the stored setting once initValue has run, and
 * flips and stores the value with setKillSwitchValue. The cubits and the checks share one storage,
 * so what one side writes the other reads back.
 */
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"

#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

struct KillSwitchCubitTest : ::testing::Test {
    // Members are built in the order written: the store needs the folder and the storage needs the
    // store, so keep this order.
    TempFolders dirs;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));
    std::shared_ptr<KillSwitchStorage> storage = std::make_shared<KillSwitchStorage>(store);
};

TEST_F(KillSwitchCubitTest, InitValueShowsTheStoredSetting)
{
    const std::optional<bool> rows[] = {std::nullopt, true, false};
    for (const std::optional<bool>& stored : rows) {
        SCOPED_TRACE(stored ? (*stored ? "true" : "false") : "nothing stored");
        // The rows share one store, so each sets its own starting point: the last one overwrites
        // the true left by the row before it.
        if (stored)
            runTask(storage->saveKillSwitchValue(*stored));
        else
            runTask(store->remove("is_kill_switch_enabled"));
        auto cubit = makeCubit<KillSwitchCubit>(storage);
        EXPECT_FALSE(cubit->state());
        runTask(cubit->initValue());
        EXPECT_EQ(cubit->state(), stored.value_or(false));
    }
}

TEST_F(KillSwitchCubitTest, EachToggleShowsAndStoresTheNegationAndTwoReturnToTheFirstValue)
{
    auto cubit = makeCubit<KillSwitchCubit>(storage);
    runTask(cubit->initValue());
    for (const bool expected : {true, false}) {
        runTask(cubit->setKillSwitchValue());
        EXPECT_EQ(cubit->state(), expected);
        EXPECT_EQ(runTask(storage->getKillSwitchValue()), expected);
    }
    auto reread = makeCubit<KillSwitchCubit>(storage);
    runTask(reread->initValue());
    EXPECT_FALSE(reread->state());
}

} // namespace
