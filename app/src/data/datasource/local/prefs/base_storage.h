#pragma once
// Base of every preference storage: one handle of the preference store, taken at first use.
//
// A storage made without a store uses the process-wide one (PreferenceStore::fetch()); tests hand
// in a store on a file of their own. Storages pass the store's failures on unless their own
// contract says otherwise.

#include "foundation/prefs/preference_store.h"

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

class LogHub;

class BaseStorage {
public:
    explicit BaseStorage(std::shared_ptr<PreferenceStore> store = nullptr) : preferences_(std::move(store)) {}
    virtual ~BaseStorage() = default;
    BaseStorage(const BaseStorage&) = delete;
    BaseStorage& operator=(const BaseStorage&) = delete;

    // The held store; the first call without one fetches the process-wide store and keeps it.
    [[nodiscard]] QCoro::Task<std::shared_ptr<PreferenceStore>> preferences();

protected:
    // For the operations that complete without waiting for the save: the save goes on alone and
    // a failure is logged as "<where> error: <text>" to log (none: not logged).
    static void finishInBackground(QCoro::Task<> save, QString where, LogHub* log);
    // A JSON object stored as one text; throws TypeError when the text is not one.
    static QJsonObject decodeObject(const QString& key, const QString& text);

private:
    std::shared_ptr<PreferenceStore> preferences_;
};
