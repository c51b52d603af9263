/*
 * Stores the chosen server as one JSON text and the quick-connect choice as a separate boolean.
 * The two keys do not affect each other: saving or removing a server leaves the quick-connect
 * choice as it was. Saving and reading a server also write debug lines.
 */
#include "data/datasource/local/prefs/selected_server_storage.h"

#include "foundation/logging/log_hub.h"

#include <QJsonDocument>

QCoro::Task<> SelectedServerStorage::saveLastSelectedServer(ServerModel server)
{
    auto prefs = co_await preferences();
    log_.debug(QStringLiteral("SelectedServerStorage saveLastSelectedServer = ") + server.toString());
    const QString text = QString::fromUtf8(QJsonDocument(server.toJson()).toJson(QJsonDocument::Compact));
    co_await prefs->setString(kSelectedServer, text);
}

QCoro::Task<std::optional<ServerModel>> SelectedServerStorage::getLastSelectedServer()
{
    auto prefs = co_await preferences();
    const auto text = prefs->getString(kSelectedServer);
    if (!text) {
        log_.debug(QStringLiteral("selected_server_storage getLastSelectedServer no selected server"));
        co_return std::nullopt;
    }
    // Conversion comes before the log line and the return, so a text that does not decode leaves
    // as an exception and is not taken for "no selected server".
    ServerModel server = ServerModel::fromJson(decodeObject(kSelectedServer, *text));
    log_.debug(QStringLiteral("selected_server_storage getLastSelectedServer ") + server.toString());
    co_return server;
}

QCoro::Task<> SelectedServerStorage::removeLastSelectedServer()
{
    auto prefs = co_await preferences();
    // The task is handed over rather than awaited, so a failed save does not reach the caller; the
    // log is passed along for it.
    finishInBackground(prefs->remove(kSelectedServer), QStringLiteral("selected_server_storage removeLastSelectedServer"), &log_);
}

QCoro::Task<> SelectedServerStorage::saveIsQuickConnectSelected(bool selected)
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kQuickConnectKey, selected);
}

QCoro::Task<bool> SelectedServerStorage::getIsQuickConnectSelected()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kQuickConnectKey).value_or(true);
}
