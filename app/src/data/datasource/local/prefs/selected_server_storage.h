#pragma once
// The server the user chose last, under selectedServer as the JSON text of ServerModel::toJson;
// no value when absent. Decoding failures pass on to the caller.

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/server_model.h"

#include <optional>

class SelectedServerStorage : public BaseStorage {
public:
    explicit SelectedServerStorage(LogHub& log, std::shared_ptr<PreferenceStore> store = nullptr)
        : BaseStorage(std::move(store)), log_(log) {}

    QCoro::Task<> saveLastSelectedServer(ServerModel server);
    QCoro::Task<std::optional<ServerModel>> getLastSelectedServer();
    // Changes the store and completes without waiting for the save.
    QCoro::Task<> removeLastSelectedServer();

private:
    LogHub& log_;
};
