#pragma once
// The server panel's rows and each tile's look, as pure functions of the catalogue's state.
//
// Filtering is on while a search text is entered or a plan chip other than "All" is chosen.
// With an empty filtered list the panel shows 12 placeholder rows: shimmering while filtering
// is off (the list has not come yet), empty while it is on (nothing matches). Otherwise, without
// filtering, row 0 is the top block (the quick-connect tile when a best server exists, and the
// first server) and row i the server i; with filtering every row is one server. Tile i carries
// the focus id "server_list_item_<i + 1>", the quick-connect tile "server_list_item_0".

#include "presentation/bloc/server/server_state.h"
#include "core/config/focus/dpad_direction.h"

#include <QList>
#include <QString>

#include <optional>

struct ServerTileModel {
    ServerModel server;
    bool selected = false;
    bool best = false;
    bool quickConnectRow = false;
    QString focusId;
};

struct ServerRow {
    enum class Kind { shimmer, empty, topBlock, tile };
    Kind kind = Kind::tile;
    std::optional<ServerTileModel> quickConnect; // top block only, when a best server exists
    std::optional<ServerTileModel> tile;         // the top block's lower tile, or the row's tile
};

inline constexpr int kPlaceholderRows = 12;

bool isFiltering(const ServerState& s);
QList<ServerRow> serverRows(const ServerState& s);
// The tile under the connect button: none without a selected server.
std::optional<ServerTileModel> selectedServerTile(const ServerState& s);

enum class TileIcon { rocket, shield, flag, crown, premium };

struct ServerTileLook {
    TileIcon icon = TileIcon::flag;
    QString label;          // "Quick Connect" or "White list server"; empty for a plain server
    QString name;           // localised, plain text
    bool speedRocket = false; // the best server, outside the quick-connect row
    bool database = false;    // the white-list server's traffic icon
};

// languageCode: the UI language ("en", "ru").
ServerTileLook serverTileLook(const ServerTileModel& tile, const QString& languageCode);

// The keyboard neighbours of the panel's controls. paneTarget: the control right of the panel.
QString serverPaneTarget(bool paneShowsStopCountingTraffic);
FocusNeighbours quickConnectTileNeighbours(const QString& paneTarget);
FocusNeighbours topBlockTileNeighbours(const QString& paneTarget);
// index: the server's index in the list; rowCount: the number of rows.
FocusNeighbours listTileNeighbours(int index, int rowCount, PlanCallbackType chip, const QString& paneTarget);
FocusNeighbours planChipNeighbours(int chip, PlanCallbackType selected, const QString& paneTarget);
FocusNeighbours selectedTileNeighbours(bool isServerError, bool shouldUpdate);
