#pragma once
// The server panel: the default view of the home side pane (registerHomePanes()). A rounded card
// with a shadow holding, 32 apart, the plan chips (ServerListPlanFilter), the search field and
// the list (ServerList), which takes the remaining height.
//
// ServerList renders the catalogue's rows (server_rows.h) and the home pane; a server listed
// before and after a render keeps its tile. It reloads the catalogue when the connection
// holder's server error turns on. SelectedServerTile is the tile
// of the selected server under the connect button. A white-list server's tile, in the list or
// under the button, follows the subscription holder's white-list counters.

#include "presentation/screens/home/widgets/server_list/server_list_tile.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class Clock;
class ButtonMain;
class QScrollArea;
class QVBoxLayout;
class ServerCubit;
class SubscriptionInfoCubit;
class TextFieldApp;
class UpdateAppCubit;
class VpnCubit;

// The tiles' calls on the catalogue and the connection holder (both required).
std::shared_ptr<ServerTilePort> serverTilePortOf(std::shared_ptr<ServerCubit> servers, std::shared_ptr<VpnCubit> vpn);

// What the server panel and its list show and follow, and what their tiles call.
struct ServerPanelDeps {
    ServerCubit* servers = nullptr;
    VpnCubit* vpn = nullptr;                   // its server error reloads the catalogue
    SubscriptionInfoCubit* subscription = nullptr; // the white-list counters
    AdaptiveScreenCubit* panes = nullptr;      // the home pane, the tiles' neighbour at the right
    std::shared_ptr<ServerTilePort> port;
    Clock* clock = nullptr; // the search field's and the presses' timing
    LogHub* log = nullptr; // where a flag that cannot be drawn is logged (may be null)

    // Throws Exception when a holder, the port or the clock is missing.
    const ServerPanelDeps& checked() const;
};

// What the selected server's tile shows and follows, and what it calls.
struct SelectedServerTileDeps {
    ServerCubit* servers = nullptr;
    VpnCubit* vpn = nullptr;
    SubscriptionInfoCubit* subscription = nullptr;
    UpdateAppCubit* update = nullptr;
    std::shared_ptr<ServerTilePort> port;
    Clock* clock = nullptr; // the presses' timing
    LogHub* log = nullptr; // may be null

    // Throws Exception when a holder, the port or the clock is missing.
    const SelectedServerTileDeps& checked() const;
};

// A placeholder row: three pulsing bars of relative widths 1, 4 and 2 (shimmer), or nothing.
class ServerShimmerRow : public QWidget {
public:
    explicit ServerShimmerRow(bool shimmer, QWidget* parent = nullptr);
    bool isShimmer() const { return shimmer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool shimmer_;
    qreal phase_ = 0;
};

class ServerListPlanFilter : public QWidget {
public:
    ServerListPlanFilter(ServerCubit& servers, AdaptiveScreenCubit& panes, QWidget* parent = nullptr);
    QList<ButtonMain*> chips() const { return chips_; }
    static PlanCallbackType chipType(int chip);

private:
    void render();

    ServerCubit& servers_;
    AdaptiveScreenCubit& panes_;
    QList<ButtonMain*> chips_;
    std::optional<PlanCallbackType> shownType_;
    QString shownTarget_;
};

class ServerList : public QWidget {
public:
    explicit ServerList(ServerPanelDeps deps, QWidget* parent = nullptr);

    // The tiles made so far, top to bottom: the rows are made as the list scrolls towards them,
    // from the first screenful (kFirstRows) on, in batches that keep a screenful beyond the
    // visible end.
    QList<ServerListTile*> tiles() const { return tiles_; }
    int rowCount() const { return rowCount_; }
    int madeRowCount() const { return madeRows_; }
    QScrollArea* scrollArea() const { return scroll_; }
    static constexpr int kFirstRows = 12;

private:
    void render();
    void makeRowsUpTo(int count);
    void orderTabStops();
    void makeRowsNearTheEnd();

    ServerPanelDeps deps_;
    QScrollArea* scroll_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    // One for the panel's life: every tile's presses pass it.
    std::shared_ptr<DebounceService> debounce_;
    QList<ServerListTile*> tiles_;
    // During a render: the tiles of the last one, by server, not yet taken again.
    QHash<QString, ServerListTile*> previous_;
    int rowCount_ = 0;
    int madeRows_ = 0;
    QList<ServerRow> rowModels_;
    std::optional<ServerState> shown_;
    QString shownTarget_;
};

class ServerListContainer : public QWidget {
public:
    explicit ServerListContainer(ServerPanelDeps deps, QWidget* parent = nullptr);

    ServerListPlanFilter* planFilter() const { return filter_; }
    TextFieldApp* searchField() const { return search_; }
    ServerList* list() const { return list_; }

private:
    ServerListPlanFilter* filter_;
    TextFieldApp* search_ = nullptr;
    ServerList* list_;
};

// The selected server's tile under the connect button; nothing without a selected server.
class SelectedServerTile : public QWidget {
public:
    explicit SelectedServerTile(SelectedServerTileDeps deps, QWidget* parent = nullptr);

    void setShouldUpdate(bool shouldUpdate);
    ServerListTile* tile() const { return tile_; }

private:
    void render();

    SelectedServerTileDeps deps_;
    ServerListTile* tile_ = nullptr;
    std::shared_ptr<DebounceService> debounce_;
    FocusNeighbours shownNeighbours_;
    bool shouldUpdate_ = false;
};

// Adds the home pane's views to the side-pane registry: the server panel and the white-list
// traffic-limit pane, each built on what its function gives at that time.
void registerHomePanes(std::function<ServerPanelDeps()> panel, std::function<WhiteListPaneDeps()> whiteList);
