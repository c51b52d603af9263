/*
 * Checks that the theme cubit starts out dark, then takes up the index kept under "current_theme",
 * and that a selection is both emitted and stored. The fixture gives each test one preference
 * store, so a second cubit built on it stands for the next start of the app. Restoring happens as
 * queued work after the constructor, so the tests wait for that queue before they judge the
 * outcome.
 */
#include "core/config/theme/theme_app.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <gtest/gtest.h>

namespace {
struct ThemeCubitFixture : ::testing::Test {
    TempFolders dirs;
    LogCapture capture;
    // Members are initialised in the order they are declared, so dirs has to stay above store,
    // which takes its path from it.
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));

    std::shared_ptr<ThemeCubit> make() { return makeCubit<ThemeCubit>(capture.log, std::make_shared<ThemeStorage>(store)); }
};
} // namespace

TEST_F(ThemeCubitFixture, RestoresOnlyAStoredZeroOrOneAfterTheConstructor)
{
    struct Row {
        const char* name;
        std::optional<qint64> stored;
        const char* restored;
    };
    const Row rows[] = {{"nothing stored", std::nullopt, "dark"}, {"light", 1, "light"}, {"dark", 0, "dark"},
                        {"out of range", 5, "dark"},           {"negative", -1, "dark"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.stored)
            runTask(store->setInt("current_theme", *r.stored));
        else
            runTask(store->remove("current_theme"));
        auto cubit = make();
        EXPECT_EQ(cubit->state().name, "dark"); // from the first frame
        EXPECT_TRUE(cubit->isDarkTheme());
        // For the rows that end up dark this already holds before the restore has run, so only the
        // "light" row really waits here.
        ASSERT_TRUE(waitUntil([&] { return cubit->state().name == r.restored; }));
        ASSERT_TRUE(runQueuedWork()); // the restore has run: a dark theme stays
        EXPECT_EQ(cubit->state().name, r.restored);
        EXPECT_EQ(cubit->isDarkTheme(), QString(r.restored) == "dark");
        ASSERT_NE(cubit->state().data, nullptr);
    }
}

TEST_F(ThemeCubitFixture, SelectThemeEmitsThenStoresAndAnotherStartRestoresIt)
{
    auto cubit = make();
    ASSERT_TRUE(runQueuedWork()); // the restore has run
    QStringList seen;
    // Connected only after the restore, so seen records nothing but what the selections emit.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { seen << cubit->state().name; });
    runTask(cubit->selectTheme(ThemeApp::items()[1]));
    EXPECT_EQ(seen, QStringList{"light"});
    EXPECT_EQ(store->getInt("current_theme"), 1);
    // The null data differs from the current entry, so a comparison that looked beyond the index
    // would emit a second "light".
    runTask(cubit->selectTheme(ThemeInfo{1, "light", nullptr})); // equal by index: no new state
    EXPECT_EQ(seen, QStringList{"light"});

    auto next = make();
    ASSERT_TRUE(waitUntil([&] { return next->state().name == "light"; }));
    EXPECT_EQ(next->state().data, &ThemeApp::redMaximum());
}

TEST_F(ThemeCubitFixture, AnErrorOfTheHolderReachesTheLog)
{
    auto cubit = make();
    ASSERT_TRUE(runQueuedWork()); // the restore has run
    cubit->addError(std::make_exception_ptr(Exception("the theme could not be drawn")));
    EXPECT_TRUE(capture.errorLines().contains("Exception: the theme could not be drawn")) << capture.errorLines().join('\n').toStdString();
}
