/*
 * Builds the side pane with the plan chips, the search field and the server list, and also the
 * single tile of the selected server. State flows in through watch() callbacks that call a
 * render(), and each render() first compares with what it last showed and returns when nothing it
 * displays has changed. Presses flow out through a port, implemented here by forwarding to the
 * server and connection holders. The list makes its rows in batches as scrolling nears the end and
 * carries tiles over from one render to the next. The last function registers the factories by
 * which the side pane registry makes the panes.
 */
#include "presentation/screens/home/widgets/server_list/server_list_container.h"

#include "core/config/focus/focusable.h"
#include "core/config/focus/tab_order.h"
#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/style/box_shadow_painter.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/common_widgets/text_input/text_field_app.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
// Forwards each call to the holder that owns the matter: connecting goes to vpn_, everything else
// to servers_. The shared pointers keep both alive for as long as a tile holds the port.
class HolderTilePort : public ServerTilePort {
public:
    HolderTilePort(std::shared_ptr<ServerCubit> servers, std::shared_ptr<VpnCubit> vpn) : servers_(std::move(servers)), vpn_(std::move(vpn))
    {
        // Tests the members because the parameters are already moved from. The methods can then
        // dereference both without a check.
        if (!servers_ || !vpn_)
            throw Exception(QStringLiteral("server_list: the catalogue or the connection holder is missing"));
    }
    QCoro::Task<> getServers() override { return servers_->getServers(); }
    void resetSearch() override { servers_->resetSearch(); }
    QCoro::Task<> selectQuickConnect() override { return servers_->selectQuickConnect(); }
    QCoro::Task<> selectServer(ServerModel server) override { return servers_->selectServer(server); }
    QCoro::Task<> connect() override { return vpn_->connect(); }
    void setUnavailableServerForPopup(const ServerModel& server) override { servers_->setUnavailableServerForPopup(server); }

private:
    std::shared_ptr<ServerCubit> servers_;
    std::shared_ptr<VpnCubit> vpn_;
};

const QString kStopCountingTrafficPane = QStringLiteral("StopCountingTrafficPopup");

// Only one question about the side pane matters here: whether it shows the stop-counting pane. No
// pane at all counts as no.
QString paneTargetOf(const AdaptiveScreenCubit& panes)
{
    const std::optional<PaneDescriptor>& shown = panes.state().homeScreenWidget;
    return serverPaneTarget(shown && shown->kind == kStopCountingTrafficPane);
}
} // namespace

std::shared_ptr<ServerTilePort> serverTilePortOf(std::shared_ptr<ServerCubit> servers, std::shared_ptr<VpnCubit> vpn)
{
    return std::make_shared<HolderTilePort>(std::move(servers), std::move(vpn));
}

// Returns the object itself, so that a constructor can check and copy in its initialiser list,
// before a member uses a pointer. The log is left out of the check.
const ServerPanelDeps& ServerPanelDeps::checked() const
{
    if (!servers || !vpn || !subscription || !panes || !port || !clock)
        throw Exception(QStringLiteral("server_list: a holder, the port or the clock is missing"));
    return *this;
}

// The same check for the single tile, which needs the update holder in place of the side panes.
const SelectedServerTileDeps& SelectedServerTileDeps::checked() const
{
    if (!servers || !vpn || !subscription || !update || !port || !clock)
        throw Exception(QStringLiteral("selected_server_tile: a holder, the port or the clock is missing"));
    return *this;
}

// ---- ServerShimmerRow --------------------------------------------------------------------------

ServerShimmerRow::ServerShimmerRow(bool shimmer, QWidget* parent) : QWidget(parent), shimmer_(shimmer)
{
    // The height is set in either case. Without the shimmer the row paints nothing and serves as a
    // spacer, for the empty rows of a search and in place of a quick-connect tile.
    setFixedHeight(68);
    if (!shimmer_)
        return;
    auto* pulse = new QVariantAnimation(this);
    pulse->setStartValue(0.0);
    pulse->setEndValue(1.0);
    pulse->setDuration(1200);
    // -1 repeats the animation until the row is deleted, which takes the animation, its child,
    // along.
    pulse->setLoopCount(-1);
    QObject::connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toReal();
        update();
    });
    pulse->start();
}

void ServerShimmerRow::paintEvent(QPaintEvent*)
{
    if (!shimmer_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bar = CurrentTheme::data().hintColor;
    // Between 8 % and 24 % opacity, there and back once per period.
    bar.setAlphaF(0.08 + 0.16 * (1 - std::abs(2 * phase_ - 1)));
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    // Three bars of 1, 4 and 2 units with two gaps of 16 fill the width. At 312 the unit is 40:
    // bars of 40, 160 and 80 start at 0, 56 and 232, and the last ends at 312.
    const qreal unit = (width() - 32.0) / 7.0;
    const qreal widths[] = {1, 4, 2};
    qreal x = 0;
    for (int i = 0; i < 3; ++i) {
        // 22 above, 24 of bar and 22 below centre it in the row's 68.
        p.drawRoundedRect(QRectF(x, 22, unit * widths[i], 24), 8, 8);
        x += unit * widths[i] + 16;
    }
}

// ---- ServerListPlanFilter ----------------------------------------------------------------------

PlanCallbackType ServerListPlanFilter::chipType(int chip)
{
    static const PlanCallbackType types[] = {PlanCallbackType::simple, PlanCallbackType::premium, PlanCallbackType::legend};
    // The index is clamped into the table: -1 gives simple and 5 gives legend.
    return types[qBound(0, chip, 2)];
}

ServerListPlanFilter::ServerListPlanFilter(ServerCubit& servers, AdaptiveScreenCubit& panes, QWidget* parent)
    : QWidget(parent), servers_(servers), panes_(panes)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const PlanCallbackType selected = servers_.state().selectedPlanType;
    int height = 0;
    for (int k = 0; k < 3; ++k) {
        const PlanCallbackType type = chipType(k);
        // The action reads chips_ when pressed, by which time all three chips are in it. The style
        // and neighbours given here are the starting ones, and render() updates them later.
        auto* chip = new ButtonMain(
            {.action = [this, k, type] {
                 // A choice made with the mouse leaves the keyboard focus on no other chip, so that
                 // only the chosen chip looks chosen.
                 for (int other = 0; other < chips_.size(); ++other)
                     if (other != k && chips_.at(other)->hasFocus())
                         chips_.at(other)->clearFocus();
                 servers_.selectPlanType(type);
             },
             .text = k == 0 ? AppLocalizations::of().all_chip() : QString(),
             .style = type == selected ? ButtonStyleType::color : ButtonStyleType::transparent,
             .keepCase = true,
             .horizontalMargin = 8,
             .verticalMargin = 12,
             .leftIcon = k == 1 ? QStringLiteral("assets/icons/premium.svg") : k == 2 ? QStringLiteral("assets/icons/crown.svg") : QString(),
             .radius = 16,
             .focusId = QStringLiteral("server_list_tariff_filters_item_") + QString::number(k),
             .neighbours = planChipNeighbours(k, selected, paneTargetOf(panes_))});
        // Collects the greatest natural height first, since the fixed height can be set only once
        // all the chips are known.
        height = std::max(height, chip->sizeHint().height());
        chips_ << chip;
        row->addWidget(chip, 1);
    }
    // The text chip and the icon chips stand equally high.
    for (ButtonMain* chip : std::as_const(chips_))
        chip->setFixedHeight(height);
    // Both holders matter: the chosen plan sets the look, and the pane shown sets where the focus
    // goes from a chip.
    watch(&servers_, this, [this](const ServerState&) { render(); });
    watch(&panes_, this, [this](const AdaptiveScreenState&) { render(); });
    // Only the first chip carries a text, the other two are icons, so only that one follows the
    // language.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this,
                     [this] { chips_.first()->setText(AppLocalizations::of().all_chip()); });
    render();
}

// The chips stay; only their look and neighbours follow the choice, so a chip keeps the focus.
void ServerListPlanFilter::render()
{
    const PlanCallbackType selected = servers_.state().selectedPlanType;
    const QString target = paneTargetOf(panes_);
    // The server holder also changes for reasons that do not concern the chips, such as a search.
    // Only a new plan or a new focus target gets past this point.
    if (shownType_ == selected && shownTarget_ == target)
        return;
    shownType_ = selected;
    shownTarget_ = target;
    for (int k = 0; k < chips_.size(); ++k) {
        chips_.at(k)->setStyleType(chipType(k) == selected ? ButtonStyleType::color : ButtonStyleType::transparent);
        chips_.at(k)->focusable()->setNeighbours(planChipNeighbours(k, selected, target));
    }
}

// ---- ServerList --------------------------------------------------------------------------------

ServerList::ServerList(ServerPanelDeps deps, QWidget* parent)
    : QWidget(parent), deps_(deps.checked()), debounce_(std::make_shared<DebounceService>(*deps_.clock))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus); // no stop: Tab goes to the tiles inside
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget;
    rows_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 8, 0);
    rowsLayout_->setSpacing(16);
    scroll_->setWidget(rows_);
    rows_->setAutoFillBackground(false); // setWidget turned it on
    fadeScrollEdges(scroll_, pageBackground);
    layout->addWidget(scroll_);
    // Scrolling towards the end asks for more rows.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRowsNearTheEnd(); });
    // The range also changes without scrolling, when rows are added or the viewport is resized.
    // Each batch that lengthens the list leads back here, until more than a viewport's height lies
    // below or all rows are made.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeRowsNearTheEnd(); });

    watch(deps_.servers, this, [this](const ServerState&) { render(); });
    watch(deps_.panes, this, [this](const AdaptiveScreenState&) { render(); });
    // Traffic figures go straight to the white-list tiles that exist, without a render. Rows made
    // later read the figures in makeRowsUpTo().
    watch(deps_.subscription, this, [this](const SubscriptionInfoState& s) {
        for (ServerListTile* tile : tiles())
            if (tile->model().server.isWhiteList)
                tile->setWhiteListTraffic(s.whiteListTrafficInfo);
    });
    // Fires only on the change from no error to error, so a lasting error fetches the servers once
    // and not at each new connection state.
    listen(deps_.vpn, this, [](const VpnState& prev, const VpnState& next) { return !prev.isServerError && next.isServerError; },
           [this](const VpnState&) { runDetached(deps_.port->getServers(), QStringLiteral("server_list getServers")); });
    render();
}

namespace {
// A server keeps its tile across renders under this key.
QString tileKey(const ServerTileModel& model)
{
    // The prefix lets one server have both a quick-connect tile and a list tile at the same time.
    // The line breaks keep the parts apart: without them "ab" with "c" and "a" with "bc" would
    // give the same key.
    return (model.quickConnectRow ? QStringLiteral("quick\n") : QStringLiteral("server\n")) + model.server.name + QLatin1Char('\n') +
           model.server.location;
}
} // namespace

void ServerList::render()
{
    const ServerState state = deps_.servers->state();
    const QString target = paneTargetOf(*deps_.panes);
    // The pane target is compared too, since it alone can change the tiles' focus neighbours while
    // the servers stay the same.
    if (shown_ && *shown_ == state && shownTarget_ == target)
        return;
    shown_ = state;
    shownTarget_ = target;
    // A server keeps its tile (and with it a press under way and the keyboard focus) across
    // renders; the rest of the rows are made anew.
    for (ServerListTile* tile : std::as_const(tiles_))
        previous_.insert(tileKey(tile->model()), tile);
    tiles_.clear();
    // Empties the layout. Tiles are only taken out of it, as previous_ still refers to them, while
    // shimmer rows are deleted with their item. For the stretch, widget() is null, and deleting
    // null does nothing.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (!dynamic_cast<ServerListTile*>(item->widget()))
            delete item->widget();
        delete item;
    }
    // Remembered so that a list already scrolled far down gets at least as many rows again, where
    // there are that many, and does not shrink back to the first batch.
    const int madeBefore = madeRows_;
    rowModels_ = serverRows(state);
    rowCount_ = int(rowModels_.size());
    madeRows_ = 0;
    // The stretch must be in place before any row, because rows are inserted in front of the
    // layout's last item.
    rowsLayout_->addStretch();
    makeRowsUpTo(std::max(kFirstRows, madeBefore));
    // The empty rows of a search without a match have nothing to scroll to.
    const bool nothingMatches = !rowModels_.isEmpty() && rowModels_.first().kind == ServerRow::Kind::empty;
    scroll_->setVerticalScrollBarPolicy(nothingMatches ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Servers no longer listed. Hidden without handing the focus on (a focus that moves by
    // itself would run the next control's focus action), deleted once the event that may have
    // led here is done.
    for (ServerListTile* tile : std::as_const(previous_)) {
        if (tile->hasFocus())
            tile->clearFocus();
        tile->hide();
        tile->deleteLater();
    }
    // By now the tiles still in use have been taken out. Clearing the rest keeps a later batch
    // from picking up a tile that is waiting to be deleted.
    previous_.clear();
    orderTabStops();
}

void ServerList::orderTabStops()
{
    // Tab follows the rows as they stand, whatever order their tiles were made in: a server
    // pressed moves up to the top block with the focus on it, and Tab goes on to the row under it.
    placeStopsInTabOrder(rows_, QList<QWidget*>(tiles_.begin(), tiles_.end()));
}

// Makes the next batch once less than a viewport's height is left below. With a maximum of 1000, a
// value of 700 and a viewport of 400, the 300 left are too few.
void ServerList::makeRowsNearTheEnd()
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (madeRows_ < rowCount_ && bar->maximum() - bar->value() < scroll_->viewport()->height()) {
        makeRowsUpTo(madeRows_ + kFirstRows);
        // The new tiles were made after all the others, so the order is set again over the whole
        // list.
        orderTabStops();
    }
}

// Adds rows from madeRows_ up to count and leaves those already made alone, so it serves both a
// render and a later batch. shown_ must hold a state, which render() stores before it calls this.
void ServerList::makeRowsUpTo(int count)
{
    const ServerState& state = *shown_;
    const QString& target = shownTarget_;
    const std::optional<TrafficInfoModel> whiteList = deps_.subscription->state().whiteListTrafficInfo;
    // Rows go before the closing stretch, shown at once: the layout would show them only on the
    // next turn of the event loop, and until then Tab would pass over the rows just made.
    const auto add = [this](QWidget* row) {
        // The last item is the stretch: with three rows the layout counts four items, and the new
        // row goes in at index 3.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        row->show();
    };
    const auto addTile = [&](const ServerTileModel& model, FocusNeighbours neighbours) {
        // take() also removes the tile from previous_, so whatever is left there after a render
        // belongs to servers no longer shown. It returns null for a server without a tile.
        ServerListTile* tile = previous_.take(tileKey(model));
        if (tile)
            tile->setModel(model, std::move(neighbours));
        else
            tile = new ServerListTile(model, deps_.port, std::move(neighbours), debounce_, deps_.log);
        // Set for reused tiles as well as new ones, since a reused tile may have stood for a
        // record that was not on the white list.
        if (model.server.isWhiteList)
            tile->setWhiteListTraffic(whiteList);
        // Kept in row order and without the shimmer rows, as orderTabStops() needs it.
        tiles_ << tile;
        add(tile);
    };
    // Capped at the number of rows, so a caller may ask for more than there are. The top block
    // counts as one row although it adds two widgets.
    for (; madeRows_ < std::min(count, rowCount_); ++madeRows_) {
        const int i = madeRows_;
        const ServerRow& row = rowModels_.at(i);
        switch (row.kind) {
        case ServerRow::Kind::shimmer:
        case ServerRow::Kind::empty:
            add(new ServerShimmerRow(row.kind == ServerRow::Kind::shimmer));
            break;
        case ServerRow::Kind::topBlock:
            // Two rows of 68 with the list's 16 between them: the block's 152, the lower tile at
            // its bottom also without a quick-connect tile.
            if (row.quickConnect)
                addTile(*row.quickConnect, quickConnectTileNeighbours(target));
            else
                add(new ServerShimmerRow(false));
            addTile(*row.tile, topBlockTileNeighbours(target));
            break;
        case ServerRow::Kind::tile:
            // Gets the full number of rows, not the number made so far, so a tile at the end of a
            // batch is not mistaken for the last of the list.
            addTile(*row.tile, listTileNeighbours(i, rowCount_, state.selectedPlanType, target));
            break;
        }
    }
}

// ---- ServerListContainer -----------------------------------------------------------------------

ServerListContainer::ServerListContainer(ServerPanelDeps deps, QWidget* parent) : QWidget(parent)
{
    // Checked here because the holders are dereferenced below, before the list makes its own
    // check.
    deps.checked();
    // The card fills the pane's height, whatever the rows shown ask for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    filter_ = new ServerListPlanFilter(*deps.servers, *deps.panes);
    column->addWidget(filter_);
    // The field works on the search text owned by the server holder, so the holder sees what is
    // typed without a copy being passed on.
    search_ = new TextFieldApp({.hint = AppLocalizations::of().search_caps(), .controller = &deps.servers->searchText(),
                                .clock = deps.clock,
                                .focusId = QStringLiteral("server_list_search_field"), .clearIcon = true});
    column->addWidget(search_);
    // The holder asks for the focus to be dropped, as it has no access to the field. With the
    // field as context, the connection ends when the field is deleted.
    QObject::connect(deps.servers, &ServerCubit::searchUnfocusRequested, search_, [field = search_] {
        if (QWidget* editor = field->editor())
            editor->clearFocus();
    });
    // The hint is given as plain text at construction, so a change of language has to set it again
    // on the editor.
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, search_, [field = search_] {
        if (auto* line = qobject_cast<QLineEdit*>(field->editor()))
            line->setPlaceholderText(AppLocalizations::of().search_caps());
    });
    list_ = new ServerList(deps);
    // The stretch gives the list all the height that the chips and the search field leave.
    column->addWidget(list_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContainerApp({.child = content, .padding = PaddingApp::only({16, 24, 16, 24}), .primaryFill = true, .shadow = true,
                                        .radius = 24}));
}

// ---- SelectedServerTile ------------------------------------------------------------------------

SelectedServerTile::SelectedServerTile(SelectedServerTileDeps deps, QWidget* parent)
    : QWidget(parent), deps_(deps.checked()), debounce_(std::make_shared<DebounceService>(*deps_.clock))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout starts empty, and render() adds the tile once there is a server to show. The
    // connection holder matters because a server error changes the tile's focus neighbours.
    watch(deps_.servers, this, [this](const ServerState&) { render(); });
    watch(deps_.vpn, this, [this](const VpnState&) { render(); });
    // Each new state of the update holder overwrites a value set from outside through
    // setShouldUpdate().
    watch(deps_.update, this, [this](const UpdateAppState& s) { setShouldUpdate(s.shouldUpdate); });
    watch(deps_.subscription, this, [this](const SubscriptionInfoState& s) {
        if (tile_ && tile_->model().server.isWhiteList)
            tile_->setWhiteListTraffic(s.whiteListTrafficInfo);
    });
    render();
}

// The flag affects only the focus neighbours, so render() returns early when these come out the
// same.
void SelectedServerTile::setShouldUpdate(bool shouldUpdate)
{
    shouldUpdate_ = shouldUpdate;
    render();
}

void SelectedServerTile::render()
{
    const std::optional<ServerTileModel> model = selectedServerTile(deps_.servers->state());
    const bool serverError = deps_.vpn->state().isServerError;
    const FocusNeighbours neighbours = selectedTileNeighbours(serverError, shouldUpdate_);
    // Leaves the tile alone when the record, its flags and the neighbours are all as shown. The
    // traffic is not compared, because it arrives through the subscription watch.
    if (tile_ && model && sameServerRecord(tile_->model().server, model->server) && tile_->model().selected == model->selected &&
        tile_->model().best == model->best && tile_->model().quickConnectRow == model->quickConnectRow && shownNeighbours_ == neighbours)
        return;
    shownNeighbours_ = neighbours;
    // Without a server the whole widget hides, but a tile made earlier is kept and takes the next
    // model.
    setVisible(model.has_value());
    if (!model)
        return;
    if (tile_)
        tile_->setModel(*model, neighbours); // kept: it may be the one being pressed
    else {
        layout()->addWidget(tile_ = new ServerListTile(*model, deps_.port, neighbours, debounce_, deps_.log));
        // Made once the servers come, after the page joined its window: Tab reaches it where
        // it stands, under the connect button, not after the side pane.
        keepInTabOrder(this, tile_);
    }
    // Follows the model, because the traffic is handed over apart from it and the server may just
    // have become a white-list one.
    if (model->server.isWhiteList)
        tile_->setWhiteListTraffic(deps_.subscription->state().whiteListTrafficInfo);
}

// ---- registration ------------------------------------------------------------------------------

void registerHomePanes(std::function<ServerPanelDeps()> panel, std::function<WhiteListPaneDeps()> whiteList)
{
    // panel is called when the registry makes the pane, not at registration, so each pane gets the
    // dependencies of that moment. The descriptor is ignored, as the pane takes no arguments from
    // it.
    SidePaneRegistry::add(PaneKind::serverListContainer, [panel = std::move(panel)](const PaneDescriptor&) -> QWidget* {
        return new ServerListContainer(panel());
    });
    // Works the same way, with its own source of dependencies.
    SidePaneRegistry::add(PaneKind::whiteListTrafficLimitReachedPopup, [whiteList = std::move(whiteList)](const PaneDescriptor&) -> QWidget* {
        return new WhiteListTrafficLimitReachedPopup(whiteList());
    });
}
