#include "presentation/screens/home/home_screen.h"

#include "core/config/theme/current_theme.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/screens/home/home_holder_port.h"
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

HomeScreen::HomeScreen(HomeHolders holders, std::shared_ptr<HomePort> port, LogHub* log, QWidget* parent)
    : QWidget(parent), holders_(std::move(holders)), log_(log)
{
    setObjectName(QStringLiteral("home_screen"));
    if (!port)
        port = std::make_shared<HolderHomePort>(holders_, QPointer<QWidget>(this));
    controller_ = std::make_shared<HomeController>(std::move(port), log_);

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    button_ = new ButtonConnectVpn(holders_);
    column->addWidget(button_, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    noInternet_ = new NoInternetConnection;
    column->addWidget(noInternet_);
    // The banner and the tile show or hide themselves by what they have to show; the screen
    // shows or hides them together, by the network state alone.
    online_ = new QWidget;
    auto* onlineColumn = new QVBoxLayout(online_);
    onlineColumn->setContentsMargins(0, 0, 0, 0);
    onlineColumn->setSpacing(0);
    banner_ = new BannerBelowMainButton(holders_);
    onlineColumn->addWidget(banner_);
    onlineColumn->addSpacing(16);
    selected_ = new SelectedServerTile(holders_);
    onlineColumn->addWidget(selected_);
    column->addWidget(online_);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(new AdaptiveScreenContainer(
        {.mainContent = left, .panes = holders_.panes.get(), .navigator = Navigator(NavigatorKey::root()), .log = log_}));

    if (holders_.networkError)
        watch(holders_.networkError.get(), this, [this](const NetworkErrorState&) { render(); });
    if (holders_.vpn)
        listen(holders_.vpn.get(), this, [this](const VpnState& next) {
            controller_->onVpnChanged(holders_.vpn->transition().previous, next);
        });
    if (holders_.subscription)
        listen(holders_.subscription.get(), this, [this](const SubscriptionInfoState& next) {
            controller_->onSubscriptionChanged(holders_.subscription->transition().previous, next);
        });
    if (holders_.rating)
        listen(holders_.rating.get(), this, [this](const RatingState& next) {
            controller_->onRatingChanged(holders_.rating->transition().previous.shouldShowPopup, next.shouldShowPopup);
        });
    if (holders_.servers)
        listen(holders_.servers.get(), this, [this](const ServerState& next) {
            controller_->onServersChanged(holders_.servers->transition().previous, next);
        });
    render();
    controller_->start();
}

HomeScreen::~HomeScreen() { controller_->unmount(); }

void HomeScreen::render()
{
    const bool reload = holders_.networkError && holders_.networkError->state().shouldUpdateData;
    noInternet_->setVisible(reload);
    online_->setVisible(!reload);
}

void HomeScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor); }

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (firstFrameDone_)
        return;
    firstFrameDone_ = true;
    // One line once the first frame with the page is drawn (start-up benchmark).
    QTimer::singleShot(0, this, [this] {
        if (log_)
            log_->debug(QStringLiteral("home first frame"));
    });
}
