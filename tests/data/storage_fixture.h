#pragma once
// A preference store on a temp file, and reopening it as the next run of the client would.

#include "foundation/core/app_error.h"
#include "foundation/prefs/preference_store.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <QDir>
#include <gtest/gtest.h>

struct StorageFixture : ::testing::Test {
    TempFolders temp;
    LogCapture capture;
    std::shared_ptr<PreferenceStore> store;

    QString path() const { return QDir(temp.prefs()).filePath(QStringLiteral("preferences.json")); }

    void SetUp() override { store = PreferenceStore::open(path()); }

    // Writes the file as given and opens a store on it.
    void storeFile(const QByteArray& json)
    {
        temp.write(path(), json);
        store = PreferenceStore::open(path());
    }

    // Waits for pending writes, then opens a new store on the same file.
    std::shared_ptr<PreferenceStore> reopen()
    {
        runTask(store->flush());
        store = PreferenceStore::open(path());
        return store;
    }
};
