/*
 * Runs the language cubit over a real preference store in a temporary folder and checks which
 * language it starts with, what it emits and what ends up stored. The cubit first takes a language
 * from the system locale, then an asynchronous restore emits the stored choice or, if there is
 * none, stores the system one. Tests therefore wait for the restore before judging states, and
 * flush the store before judging what was written.
 */
#include "presentation/bloc/language/language_cubit.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/language_repository.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <gtest/gtest.h>

namespace {
// The order of the members matters: the store opens a file inside the temporary folder and the
// repository is built on the store. They are destroyed in reverse, so the folder outlasts the
// fixture's own hold on both.
struct LanguageFixture : ::testing::Test {
    TempFolders dirs;
    LogCapture capture;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));
    std::shared_ptr<LanguageRepository> repository = std::make_shared<LanguageRepository>(std::make_shared<LanguageStorage>(store));
    int writes = 0;

    void SetUp() override
    {
        QObject::connect(store.get(), &PreferenceStore::writeFinished, [this] { ++writes; });
    }

    std::shared_ptr<LanguageCubit> make(const char* systemLocale)
    {
        const QLocale locale(QString::fromLatin1(systemLocale));
        // The system locale is handed in as a function, so a test can pose as any system without
        // touching the real one.
        return makeCubit<LanguageCubit>(capture.log, repository, [locale] { return locale; });
    }
};

// The list is captured by reference and keeps filling after the call returns, so it has to live as
// long as the cubit may emit. States emitted before the call are not in it.
QStringList codesSeen(LanguageCubit& cubit, QStringList& into)
{
    QObject::connect(&cubit, &CubitBase::stateChanged, [&cubit, &into] { into << cubit.state().languageCode(); });
    return into;
}
} // namespace

TEST_F(LanguageFixture, StartTable)
{
    struct Row {
        const char* system;
        std::optional<QString> stored;
        QStringList states; // the first state, then what the restore emits
        std::optional<QString> storedAfter;
        bool writes;
    };
    // For example, "de-DE" with nothing stored starts as "en", emits "en" again on restore and
    // writes it. "en-US" with "ru" stored starts as "en", then turns to "ru" and writes nothing.
    const Row rows[] = {
        {"ru-RU", std::nullopt, {"ru", "ru"}, "ru", true},
        {"de-DE", std::nullopt, {"en", "en"}, "en", true},
        {"en-US", "ru", {"en", "ru"}, "ru", false},
        {"ru-UA", "en", {"ru", "en"}, "en", false},
        {"iw-IL", std::nullopt, {"en", "en"}, "en", true}, // a deprecated subtag is still not en or ru
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.system);
        if (r.stored)
            runTask(store->setString("current_language", *r.stored));
        else
            runTask(store->remove("current_language"));
        // Cleared after the row's own preparation, so that the count speaks for the cubit's
        // restore.
        writes = 0;
        auto cubit = make(r.system);
        // The first state is set during construction, before anything can listen, so it is put in
        // by hand.
        QStringList seen{cubit->state().languageCode()};
        codesSeen(*cubit, seen);
        // Waits on the number of states and not on the code, since a restore may emit the same
        // code again, as in "ru", "ru".
        ASSERT_TRUE(waitUntil([&] { return seen.size() == r.states.size(); }));
        runTask(store->flush()); // a write the restore started has finished
        EXPECT_EQ(seen, r.states);
        EXPECT_EQ(store->getString("current_language"), r.storedAfter);
        EXPECT_EQ(repository->languageCode(), *r.storedAfter);
        EXPECT_EQ(writes > 0, r.writes);
    }
}

TEST_F(LanguageFixture, SetLanguageStoresTheChoiceAndIgnoresAnIndexOutsideTheList)
{
    auto cubit = make("en-GB");
    ASSERT_TRUE(runQueuedWork()); // the restore has run
    QStringList seen;
    codesSeen(*cubit, seen);

    runTask(cubit->setLanguage(1));
    EXPECT_EQ(seen, QStringList{"ru"});
    EXPECT_EQ(repository->languageCode(), "ru"); // at once, before the write completes
    runTask(store->flush());
    EXPECT_EQ(store->getString("current_language"), "ru");

    // One index past the end and one below zero: each must be logged and leave state and store as
    // they were.
    for (int index : {2, -1}) {
        runTask(cubit->setLanguage(index));
        EXPECT_EQ(seen, QStringList{"ru"}) << index;
        EXPECT_TRUE(capture.contains(QStringLiteral("language_cubit setLanguage error: no language at index %1").arg(index)));
    }
    EXPECT_EQ(store->getString("current_language"), "ru");

    // A new cubit on the same repository stands for the next start: the stored "ru" wins over the
    // English system.
    auto next = make("en-US");
    ASSERT_TRUE(waitUntil([&] { return next->state().languageCode() == "ru"; }));
}

TEST(LanguageCubit, SystemLanguageRule)
{
    EXPECT_EQ(LanguageCubit::systemLanguage(QLocale("ru-RU")), QLocale("ru"));
    EXPECT_EQ(LanguageCubit::systemLanguage(QLocale("en-AU")), QLocale("en"));
    EXPECT_EQ(LanguageCubit::systemLanguage(QLocale("de-DE")), QLocale("en"));
    EXPECT_EQ(LanguageCubit::systemLanguage(QLocale::c()), QLocale("en"));
}
