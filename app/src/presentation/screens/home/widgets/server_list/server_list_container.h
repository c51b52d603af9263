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

#include "foundation/core/clock.h"
#include "presentation/screens/home/home_holders.h"
#include "presentation/screens/home/widgets/server_list/server_list_tile.h"

#include <QHash>
#include <QWidget>

#include <memory>

class ButtonMain;
class QScrollArea;
class QVBoxLayout;
class TextFieldApp;

// The tiles' calls on the window's holders.
std::shared_ptr<ServerTilePort> serverTilePortOf(const HomeHolders& holders);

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
    explicit ServerListPlanFilter(HomeHolders holders, QWidget* parent = nullptr);
    QList<ButtonMain*> chips() const { return chips_; }
    static PlanCallbackType chipType(int chip);

private:
    void render();

    HomeHolders holders_;
    QList<ButtonMain*> chips_;
    std::optional<PlanCallbackType> shownType_;
    QString shownTarget_;
};

class ServerList : public QWidget {
public:
    ServerList(HomeHolders holders, std::shared_ptr<ServerTilePort> port, QWidget* parent = nullptr);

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

    HomeHolders holders_;
    std::shared_ptr<ServerTilePort> port_;
    QScrollArea* scroll_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    // One for the panel's life: every tile's presses pass it.
    std::shared_ptr<DebounceService> debounce_ = std::make_shared<DebounceService>(Clock::current());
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
    // port: what the tiles call; the holders' own operations when none is given.
    explicit ServerListContainer(HomeHolders holders, std::shared_ptr<ServerTilePort> port = nullptr, QWidget* parent = nullptr);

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
    SelectedServerTile(HomeHolders holders, std::shared_ptr<ServerTilePort> port = nullptr, QWidget* parent = nullptr);

    void setShouldUpdate(bool shouldUpdate);
    ServerListTile* tile() const { return tile_; }

private:
    void render();

    HomeHolders holders_;
    std::shared_ptr<ServerTilePort> port_;
    ServerListTile* tile_ = nullptr;
    std::shared_ptr<DebounceService> debounce_ = std::make_shared<DebounceService>(Clock::current());
    FocusNeighbours shownNeighbours_;
    bool shouldUpdate_ = false;
};

// Adds the home pane's views to the side-pane registry: the server panel and the white-list
// traffic-limit pane, each built on the holders the function gives at that time.
void registerHomePanes(std::function<HomeHolders()> holders);
