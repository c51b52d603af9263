/*
 * Checks how the language repository keeps a code in memory beside the stored one. The code in
 * memory starts as "en", changes at once on a save, and takes over a stored value when that is
 * read asynchronously.
 */
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/language_repository.h"

#include "async_test.h"
#include "temp_folders.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(LanguageRepository, CodeFollowsSavesAtOnceAndReadsTheStoredOne)
{
    TempFolders folders;
    const QString file = QDir(folders.prefs()).filePath("preferences.json");
    auto store = PreferenceStore::open(file);
    auto storage = std::make_shared<LanguageStorage>(store);
    LanguageRepository repository(storage);

    EXPECT_EQ(runTask(repository.getLanguageCode()), std::nullopt);
    EXPECT_EQ(repository.languageCode(), "en");

    runTask(repository.saveLanguageCode("ru"));
    EXPECT_EQ(repository.languageCode(), "ru");
    EXPECT_EQ(runTask(storage->getCurrentLanguage()), std::optional<QString>("ru")); // visible before the write ends

    // The second store is opened from the same file, so the pending write must be finished first
    // or "ru" might not be there yet.
    runTask(store->flush());
    LanguageRepository afterRestart(std::make_shared<LanguageStorage>(PreferenceStore::open(file)));
    EXPECT_EQ(afterRestart.languageCode(), "en");
    EXPECT_EQ(runTask(afterRestart.getLanguageCode()), std::optional<QString>("ru"));
    EXPECT_EQ(afterRestart.languageCode(), "ru");
}

} // namespace
