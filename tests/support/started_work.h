#pragma once
// Ends the work a test started before what it uses goes: every request still on the wire ends
// as a cancel and every job issued so far on the database of programFolder has run, their
// callers resumed while the test's objects and its log still stand. A resumed caller may go on
// to its next request or job (a reload runs several in a row), so this goes round a few times.

#include "data/datasource/local/sqlite/database_app.h"
#include "foundation/http/http_client.h"
#include "foundation/sqlite/sqlite_connection.h"

#include "async_test.h"

#include <QFile>

inline void endStartedWork(const QString& programFolder)
{
    const QString database = DatabaseApp::databasePath(programFolder);
    for (int round = 0; round < 8; ++round) {
        HttpClient::endAllTransfers();
        if (QFile::exists(database))
            runTask(SqliteConnection::shared(database)->run([](SqliteDatabase&) {}));
        runQueuedWork();
    }
}
