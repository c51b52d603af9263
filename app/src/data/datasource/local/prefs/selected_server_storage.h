#pragma once
// The server the user chose last, under selectedServer as the JSON text of ServerModel::toJson;
// no value when absent. Decoding failures pass on to the caller. Beside it, whether the user
// picked quick connect (isQuickConnectSelected, true when absent).

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/server_model.h"

#include <optional>

class SelectedServerStorage : public BaseStorage {
public:
    explicit SelectedServerStorage(LogHub& log, std::shared_ptr<PreferenceStore> store = nullptr)
        : BaseStorage(std::move(store)), log_(log) {}

    [[nodiscard]] QCoro::Task<> saveLastSelectedServer(ServerModel server);
    [[nodiscard]] QCoro::Task<std::optional<ServerModel>> getLastSelectedServer();
    // Changes the store and completes without waiting for the save.
    [[nodiscard]] QCoro::Task<> removeLastSelectedServer();

    [[nodiscard]] QCoro::Task<> saveIsQuickConnectSelected(bool selected);
    [[nodiscard]] QCoro::Task<bool> getIsQuickConnectSelected();

    static inline const QString kSelectedServer = QStringLiteral("selectedServer");
    static inline const QString kQuickConnectKey = QStringLiteral("isQuickConnectSelected");

private:
    LogHub& log_;
};
