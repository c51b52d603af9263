/*
 * Gives storages their preference store, a way to let a save run on alone, and a strict reader for
 * JSON objects kept as text. The store is fetched only while none is held.
 */
#include "data/datasource/local/prefs/base_storage.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QJsonDocument>

QCoro::Task<std::shared_ptr<PreferenceStore>> BaseStorage::preferences()
{
    if (!preferences_)
        preferences_ = co_await PreferenceStore::fetch();
    std::shared_ptr<PreferenceStore> store = preferences_;
    co_return store;
}

void BaseStorage::finishInBackground(QCoro::Task<> save, QString where, LogHub* log)
{
    // log is a plain pointer kept for the failure report, so a non-null one must outlive the save.
    runDetached(std::move(save), OnFailure::logged(log, std::move(where)));
}

QJsonObject BaseStorage::decodeObject(const QString& key, const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw TypeError(QStringLiteral("%1 is not JSON: %2").arg(key, error.errorString()));
    // Valid JSON can still be the wrong kind: [1] parses and is refused here, while empty text
    // already fails the parse.
    if (!doc.isObject())
        throw TypeError(QStringLiteral("%1 is not a JSON object").arg(key));
    return doc.object();
}
