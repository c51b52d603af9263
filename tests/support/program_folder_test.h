#pragma once
// A test on a temp program folder and a log: raw SQL on the program's database, on the
// connection the client's tables use while any of them is open.

#include "data/datasource/local/sqlite/database_app.h"
#include "foundation/sqlite/sqlite_connection.h"

#include "async_test.h"
#include "log_capture.h"
#include "temp_folders.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

struct ProgramFolderTest : ::testing::Test {
    TempFolders folders;
    LogCapture logs;
    QString program = folders.program();

    std::shared_ptr<SqliteConnection> database()
    {
        const QString path = DatabaseApp::databasePath(program);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return SqliteConnection::shared(path);
    }
    void sql(const QString& statement, const SqlParams& params = {})
    {
        runTask(database()->run([statement, params](SqliteDatabase& db) { db.execute(statement, params); }));
    }
    QStringList errorLines() const { return logs.errorLines(); }
};
