#include "presentation/screens/home/widgets/server_list/server_list_container.h"

#include "core/config/localizations/current_language.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/box_shadow_painter.h"
#include "presentation/common_widgets/button_main.h"
#include "presentation/common_widgets/container_app.h"
#include "presentation/common_widgets/side_pane_registry.h"
#include "presentation/common_widgets/text_field_app.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
class HolderTilePort : public ServerTilePort {
public:
    explicit HolderTilePort(HomeHolders h) : h_(std::move(h)) {}
    QCoro::Task<> getServers() override { return h_.servers ? h_.servers->getServers() : done(); }
    void resetSearch() override
    {
        if (h_.servers)
            h_.servers->resetSearch();
    }
    QCoro::Task<> selectQuickConnect() override { return h_.servers ? h_.servers->selectQuickConnect() : done(); }
    QCoro::Task<> selectServer(ServerModel server) override { return h_.servers ? h_.servers->selectServer(server) : done(); }
    QCoro::Task<> connect() override { return h_.vpn ? h_.vpn->connect() : done(); }
    void setUnavailableServerForPopup(const ServerModel& server) override
    {
        if (h_.servers)
            h_.servers->setUnavailableServerForPopup(server);
    }

private:
    static QCoro::Task<> done() { co_return; }
    HomeHolders h_;
};

const QString kStopCountingTrafficPane = QStringLiteral("StopCountingTrafficPopup");

QString paneTargetOf(const HomeHolders& h)
{
    const bool offer = h.panes && h.panes->state().homeScreenWidget && h.panes->state().homeScreenWidget->kind == kStopCountingTrafficPane;
    return serverPaneTarget(offer);
}

std::optional<TrafficInfoModel> whiteListTrafficOf(const HomeHolders& h)
{
    return h.subscription ? h.subscription->state().whiteListTrafficInfo : std::nullopt;
}
} // namespace

std::shared_ptr<ServerTilePort> serverTilePortOf(const HomeHolders& holders) { return std::make_shared<HolderTilePort>(holders); }

// ---- ServerShimmerRow --------------------------------------------------------------------------

ServerShimmerRow::ServerShimmerRow(bool shimmer, QWidget* parent) : QWidget(parent), shimmer_(shimmer)
{
    setFixedHeight(68);
    if (!shimmer_)
        return;
    auto* pulse = new QVariantAnimation(this);
    pulse->setStartValue(0.0);
    pulse->setEndValue(1.0);
    pulse->setDuration(1200);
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
    const qreal unit = (width() - 32.0) / 7.0;
    const qreal widths[] = {1, 4, 2};
    qreal x = 0;
    for (int i = 0; i < 3; ++i) {
        p.drawRoundedRect(QRectF(x, 22, unit * widths[i], 24), 8, 8);
        x += unit * widths[i] + 16;
    }
}

// ---- ServerListPlanFilter ----------------------------------------------------------------------

PlanCallbackType ServerListPlanFilter::chipType(int chip)
{
    static const PlanCallbackType types[] = {PlanCallbackType::simple, PlanCallbackType::premium, PlanCallbackType::legend};
    return types[qBound(0, chip, 2)];
}

ServerListPlanFilter::ServerListPlanFilter(HomeHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (holders_.servers)
        watch(holders_.servers.get(), this, [this](const ServerState&) { render(); });
    if (holders_.panes)
        watch(holders_.panes.get(), this, [this](const AdaptiveScreenState&) { render(); });
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] {
        if (!chips_.isEmpty())
            chips_.first()->setText(AppLocalizations::of().all_chip());
    });
    render();
}

void ServerListPlanFilter::render()
{
    const PlanCallbackType selected = holders_.servers ? holders_.servers->state().selectedPlanType : PlanCallbackType::simple;
    const QString target = paneTargetOf(holders_);
    if (shownType_ == selected && shownTarget_ == target)
        return;
    shownType_ = selected;
    shownTarget_ = target;
    qDeleteAll(chips_);
    chips_.clear();
    for (int k = 0; k < 3; ++k) {
        const PlanCallbackType type = chipType(k);
        ButtonMain::Params params{
            .action = [this, type] {
                if (holders_.servers)
                    holders_.servers->selectPlanType(type);
            },
            .text = k == 0 ? AppLocalizations::of().all_chip() : QString(),
            .style = type == selected ? ButtonStyleType::color : ButtonStyleType::transparent,
            .keepCase = true,
            .horizontalMargin = 8,
            .verticalMargin = 12,
            .leftIcon = k == 1 ? QStringLiteral("assets/icons/premium.svg") : k == 2 ? QStringLiteral("assets/icons/crown.svg") : QString(),
            .radius = 16,
            .focusId = QStringLiteral("server_list_tariff_filters_item_") + QString::number(k),
            .neighbours = planChipNeighbours(k, selected, target)};
        auto* chip = new ButtonMain(params);
        chips_ << chip;
        static_cast<QHBoxLayout*>(layout())->addWidget(chip, 1);
    }
}

// ---- ServerList --------------------------------------------------------------------------------

ServerList::ServerList(HomeHolders holders, std::shared_ptr<ServerTilePort> port, QWidget* parent)
    : QWidget(parent), holders_(std::move(holders)), port_(std::move(port))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget;
    rows_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 8, 0);
    rowsLayout_->setSpacing(16);
    scroll_->setWidget(rows_);
    rows_->setAutoFillBackground(false); // setWidget turned it on
    onThemeChanged(scroll_, [scroll = scroll_] {
        const ThemeData& theme = CurrentTheme::data();
        scroll->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
                           "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 32px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(theme.scrollbarThickness)
                .arg(theme.scrollbarThumbColor.name(QColor::HexArgb))
                .arg(theme.scrollbarRadius / 2));
    });
    layout->addWidget(scroll_);
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRowsNearTheEnd(); });
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeRowsNearTheEnd(); });

    if (holders_.servers)
        watch(holders_.servers.get(), this, [this](const ServerState&) { render(); });
    if (holders_.panes)
        watch(holders_.panes.get(), this, [this](const AdaptiveScreenState&) { render(); });
    if (holders_.subscription)
        watch(holders_.subscription.get(), this, [this](const SubscriptionInfoState& s) {
            for (ServerListTile* tile : tiles())
                if (tile->model().server.isWhiteList)
                    tile->setWhiteListTraffic(s.whiteListTrafficInfo);
        });
    if (holders_.vpn)
        listen(holders_.vpn.get(), this, [](const VpnState& prev, const VpnState& next) { return !prev.isServerError && next.isServerError; },
               [this](const VpnState&) { runDetached(port_->getServers(), QStringLiteral("server_list getServers")); });
    render();
}

QList<ServerListTile*> ServerList::tiles() const
{
    QList<ServerListTile*> out;
    for (QWidget* w : rows_->findChildren<QWidget*>())
        if (auto* tile = dynamic_cast<ServerListTile*>(w))
            out << tile;
    return out;
}

void ServerList::render()
{
    const ServerState state = holders_.servers ? holders_.servers->state() : ServerState{};
    const QString target = paneTargetOf(holders_);
    if (shown_ && *shown_ == state && shownTarget_ == target)
        return;
    shown_ = state;
    shownTarget_ = target;
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rowModels_ = serverRows(state);
    rowCount_ = int(rowModels_.size());
    madeRows_ = 0;
    rowsLayout_->addStretch();
    makeRowsUpTo(kFirstRows);
}

void ServerList::makeRowsNearTheEnd()
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (madeRows_ < rowCount_ && bar->maximum() - bar->value() < scroll_->viewport()->height())
        makeRowsUpTo(madeRows_ + kFirstRows);
}

void ServerList::makeRowsUpTo(int count)
{
    const ServerState& state = *shown_;
    const QString& target = shownTarget_;
    const std::optional<TrafficInfoModel> whiteList = whiteListTrafficOf(holders_);
    const auto makeTile = [&](const ServerTileModel& model, FocusNeighbours neighbours) {
        auto* tile = new ServerListTile(model, port_, std::move(neighbours));
        if (model.server.isWhiteList)
            tile->setWhiteListTraffic(whiteList);
        return tile;
    };
    // Rows go before the closing stretch.
    const auto add = [this](QWidget* row) { rowsLayout_->insertWidget(rowsLayout_->count() - 1, row); };
    for (; madeRows_ < std::min(count, rowCount_); ++madeRows_) {
        const int i = madeRows_;
        const ServerRow& row = rowModels_.at(i);
        switch (row.kind) {
        case ServerRow::Kind::shimmer:
        case ServerRow::Kind::empty:
            add(new ServerShimmerRow(row.kind == ServerRow::Kind::shimmer));
            break;
        case ServerRow::Kind::topBlock: {
            auto* block = new QWidget;
            block->setFixedHeight(152);
            auto* column = new QVBoxLayout(block);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            if (row.quickConnect)
                column->addWidget(makeTile(*row.quickConnect, quickConnectTileNeighbours(target)));
            column->addStretch();
            column->addWidget(makeTile(*row.tile, topBlockTileNeighbours(target)));
            add(block);
            break;
        }
        case ServerRow::Kind::tile:
            add(makeTile(*row.tile, listTileNeighbours(i, rowCount_, state.selectedPlanType, target)));
            break;
        }
    }
}

// ---- ServerListContainer -----------------------------------------------------------------------

ServerListContainer::ServerListContainer(HomeHolders holders, std::shared_ptr<ServerTilePort> port, QWidget* parent) : QWidget(parent)
{
    if (!port)
        port = serverTilePortOf(holders);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    filter_ = new ServerListPlanFilter(holders);
    column->addWidget(filter_);
    if (holders.servers) {
        search_ = new TextFieldApp({.hint = AppLocalizations::of().search_caps(), .controller = &holders.servers->searchText(),
                                    .focusId = QStringLiteral("server_list_search_field"), .clearIcon = true});
        column->addWidget(search_);
        QObject::connect(holders.servers.get(), &ServerCubit::searchUnfocusRequested, search_, [field = search_] {
            if (QWidget* editor = field->editor())
                editor->clearFocus();
        });
    }
    list_ = new ServerList(holders, port);
    column->addWidget(list_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContainerApp({.child = content, .padding = PaddingApp::all(24), .primaryFill = true, .shadow = true,
                                        .radius = 24}));
}

// ---- SelectedServerTile ------------------------------------------------------------------------

SelectedServerTile::SelectedServerTile(HomeHolders holders, std::shared_ptr<ServerTilePort> port, QWidget* parent)
    : QWidget(parent), holders_(std::move(holders)), port_(port ? std::move(port) : serverTilePortOf(holders_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (holders_.servers)
        watch(holders_.servers.get(), this, [this](const ServerState&) { render(); });
    if (holders_.vpn)
        watch(holders_.vpn.get(), this, [this](const VpnState&) { render(); });
    if (holders_.update)
        watch(holders_.update.get(), this, [this](const UpdateAppState& s) { setShouldUpdate(s.shouldUpdate); });
    if (holders_.subscription)
        watch(holders_.subscription.get(), this, [this](const SubscriptionInfoState& s) {
            if (tile_ && tile_->model().server.isWhiteList)
                tile_->setWhiteListTraffic(s.whiteListTrafficInfo);
        });
    render();
}

void SelectedServerTile::setShouldUpdate(bool shouldUpdate)
{
    shouldUpdate_ = shouldUpdate;
    render();
}

void SelectedServerTile::render()
{
    const std::optional<ServerTileModel> model = holders_.servers ? selectedServerTile(holders_.servers->state()) : std::nullopt;
    const bool serverError = holders_.vpn && holders_.vpn->state().isServerError;
    const FocusNeighbours neighbours = selectedTileNeighbours(serverError, shouldUpdate_);
    if (tile_ && model && sameServerRecord(tile_->model().server, model->server) && tile_->model().selected == model->selected &&
        tile_->model().best == model->best && tile_->model().quickConnectRow == model->quickConnectRow && shownNeighbours_ == neighbours)
        return;
    shownNeighbours_ = neighbours;
    delete tile_;
    tile_ = nullptr;
    setVisible(model.has_value());
    if (!model)
        return;
    tile_ = new ServerListTile(*model, port_, neighbours);
    if (model->server.isWhiteList && holders_.subscription)
        tile_->setWhiteListTraffic(holders_.subscription->state().whiteListTrafficInfo);
    layout()->addWidget(tile_);
}

// ---- registration ------------------------------------------------------------------------------

void registerHomePanes()
{
    SidePaneRegistry::add(PaneKind::serverListContainer, [](const PaneDescriptor&) -> QWidget* {
        return new ServerListContainer(HomeHolders::fromWindow());
    });
    SidePaneRegistry::add(PaneKind::whiteListTrafficLimitReachedPopup, [](const PaneDescriptor&) -> QWidget* {
        return new WhiteListTrafficLimitReachedPopup(HomeHolders::fromWindow());
    });
}
