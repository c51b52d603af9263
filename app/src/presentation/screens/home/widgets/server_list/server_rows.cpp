/*
 * Builds the server panel's data from the catalogue state: rows, each tile's icon and texts, and
 * the focus target for each direction key. serverRows and selectedServerTile make tile models, and
 * serverTileLook turns such a model into what is drawn. The two halves meet in the focus ids:
 * serverRows numbers the tiles, and the neighbour functions compute the same numbers from an
 * index, so a change to the numbering has to be made in both. No function here keeps state between
 * calls.
 */
#include "presentation/screens/home/widgets/server_list/server_rows.h"

#include "core/config/texts/app_localizations.h"

namespace {
QString itemId(int n) { return QStringLiteral("server_list_item_") + QString::number(n); }
QString chipId(int k) { return QStringLiteral("server_list_tariff_filters_item_") + QString::number(k); }

bool isBest(const ServerState& s, const ServerModel& server) { return s.bestServer && *s.bestServer == server; }
} // namespace

bool isFiltering(const ServerState& s) { return !s.queryText.isEmpty() || s.selectedPlanType != PlanCallbackType::simple; }

QList<ServerRow> serverRows(const ServerState& s)
{
    QList<ServerRow> rows;
    const bool filtering = isFiltering(s);
    const QList<ServerModel>& list = s.filteredServers;
    if (list.isEmpty()) {
        for (int i = 0; i < kPlaceholderRows; ++i)
            rows.push_back({.kind = filtering ? ServerRow::Kind::empty : ServerRow::Kind::shimmer});
        return rows;
    }
    for (int i = 0; i < list.size(); ++i) {
        const ServerModel& server = list.at(i);
        // The top block takes the place of server 0's row, so there is one row per server with or
        // without filtering. Three unfiltered servers give a block with ids 0 and 1, then tiles
        // with ids 2 and 3; while filtering, the ids are 1, 2 and 3.
        if (i == 0 && !filtering) {
            ServerRow top{.kind = ServerRow::Kind::topBlock};
            if (s.bestServer)
                top.quickConnect = ServerTileModel{.server = *s.bestServer, .selected = s.isQuickConnectSelected,
                                                  .best = true, .quickConnectRow = true, .focusId = itemId(0)};
            top.tile = ServerTileModel{.server = server, .selected = !s.isQuickConnectSelected, .best = isBest(s, server),
                                      .focusId = itemId(1)};
            rows.push_back(top);
            continue;
        }
        rows.push_back({.kind = ServerRow::Kind::tile,
                        .tile = ServerTileModel{.server = server, .selected = s.selectedServer && *s.selectedServer == server,
                                               .best = isBest(s, server), .focusId = itemId(i + 1)}});
    }
    return rows;
}

std::optional<ServerTileModel> selectedServerTile(const ServerState& s)
{
    if (!s.selectedServer)
        return std::nullopt;
    // Passing the quick-connect flag on makes serverTileLook draw this tile with the rocket and
    // the quick-connect label instead of the server's own icon.
    return ServerTileModel{.server = *s.selectedServer, .selected = true, .best = isBest(s, *s.selectedServer),
                          .quickConnectRow = s.isQuickConnectSelected, .focusId = QStringLiteral("server_list_item_selected")};
}

ServerTileLook serverTileLook(const ServerTileModel& tile, const QString& languageCode)
{
    const AppLocalizations& texts = lookupAppLocalizations(QLocale(languageCode));
    ServerTileLook look;
    const ServerModel& server = tile.server;
    // The order decides: quick connect hides the server's own kind, and a white-list server gets
    // the shield whether or not it is available. The plan type counts only for an unavailable
    // server.
    if (tile.quickConnectRow)
        look.icon = TileIcon::rocket;
    else if (server.isWhiteList)
        look.icon = TileIcon::shield;
    else if (server.isAvailable)
        look.icon = TileIcon::flag;
    else
        look.icon = server.type == PlanCallbackType::legend ? TileIcon::crown : TileIcon::premium;
    if (tile.quickConnectRow)
        look.label = texts.quick_connect();
    else if (server.isWhiteList)
        look.label = texts.white_list_server();
    look.name = server.getLocalizedName(languageCode);
    // The quick-connect tile already has the rocket as its icon, so the speed mark is left off
    // there.
    look.speedRocket = tile.best && !tile.quickConnectRow;
    look.database = server.isWhiteList;
    return look;
}

QString serverPaneTarget(bool paneShowsStopCountingTraffic)
{
    return paneShowsStopCountingTraffic ? QStringLiteral("image_popup_main_button") : QStringLiteral("home_vpn_button");
}

FocusNeighbours quickConnectTileNeighbours(const QString& paneTarget)
{
    return {{DPadDirection::up, chipId(0)}, {DPadDirection::down, itemId(1)}, {DPadDirection::right, paneTarget}};
}

FocusNeighbours topBlockTileNeighbours(const QString& paneTarget)
{
    return {{DPadDirection::up, itemId(0)}, {DPadDirection::down, itemId(2)}, {DPadDirection::right, paneTarget}};
}

FocusNeighbours listTileNeighbours(int index, int rowCount, PlanCallbackType chip, const QString& paneTarget)
{
    // The tile at index i has id i + 1, so id i is the tile above. Index 3 of 10 goes up to 3 and
    // down to 5; the last, index 9, gets its own id 10 as the down target. With the premium or
    // legend chip, up leads to that chip from whichever row.
    QString up = itemId(index);
    if (chip == PlanCallbackType::legend)
        up = chipId(2);
    else if (chip == PlanCallbackType::premium)
        up = chipId(1);
    const QString down = index < rowCount - 1 ? itemId(index + 2) : itemId(rowCount);
    return {{DPadDirection::up, up}, {DPadDirection::down, down}, {DPadDirection::right, paneTarget}};
}

FocusNeighbours planChipNeighbours(int chip, PlanCallbackType selected, const QString& paneTarget)
{
    static const QString ups[] = {QStringLiteral("home_to_auth"), QStringLiteral("home_to_exceptions"), QStringLiteral("home_to_settings")};
    // The bound keeps the lookup inside the three header targets, so a chip number of 5 uses the
    // last one.
    FocusNeighbours n{{DPadDirection::up, ups[qBound(0, chip, 2)]},
                      {DPadDirection::down, selected == PlanCallbackType::simple ? itemId(0) : itemId(1)}};
    // Chip 0 gets no left entry at all; chip 2 leads right, out of the panel.
    if (chip > 0)
        n[DPadDirection::left] = chipId(chip - 1);
    n[DPadDirection::right] = chip < 2 ? chipId(chip + 1) : paneTarget;
    return n;
}

FocusNeighbours selectedTileNeighbours(bool isServerError, bool shouldUpdate)
{
    // A server error wins over a pending update when both are set.
    QString up = QStringLiteral("home_vpn_button");
    if (isServerError)
        up = QStringLiteral("home_server_error_button");
    else if (shouldUpdate)
        up = QStringLiteral("update_app");
    return {{DPadDirection::up, up}};
}
