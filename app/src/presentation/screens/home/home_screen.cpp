/*
 * Builds the home page from the holders and wires their transitions to the controller. The
 * constructor checks the dependencies, creates the controller, lays out the left column inside the
 * two-pane container, connects the listeners and only then starts the start-up sequence. From
 * there on, the network error state switches between the notice and the online block through
 * render(), while the other holders' changes go to the controller as pairs of previous and next
 * state. The destructor unmounts the controller.
 */
#include "presentation/screens/home/home_screen.h"

#include "core/config/theme/current_theme.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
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
#include "presentation/screens/home/widgets/button_connect_vpn.h"
#include "presentation/screens/home/widgets/home_banners.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

const HomeScreenDeps& HomeScreenDeps::checked() const
{
    // The log is not tested here because it may be null; the code that writes to it has to check.
    if (!vpn || !servers || !networkError || !subscription || !rating || !dns || !panes || !auth || !update || !popups || !port ||
        !buttonPort)
        throw Exception(QStringLiteral("home_screen: a holder, a port or the popup host is missing"));
    return *this;
}

HomeScreen::HomeScreen(HomeScreenDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    // Comes before anything is built, since the code below dereferences the holders without
    // further tests.
    deps_.checked();
    setObjectName(QStringLiteral("home_screen"));
    Clock& clock = Clock::current();
    const Navigator navigator(NavigatorKey::root());
    // The QPointer turns null once the screen is destroyed, so work that outlasts the page can
    // find out that its widget is gone.
    controller_ = std::make_shared<HomeController>(deps_.port, deps_.log, clock, QPointer<QWidget>(this));

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The button gets raw holder pointers; the shares in the ownership are held by deps_.
    button_ = new ButtonConnectVpn({.vpn = deps_.vpn.get(),
                                    .servers = deps_.servers.get(),
                                    .networkError = deps_.networkError.get(),
                                    .subscription = deps_.subscription.get(),
                                    .dns = deps_.dns.get(),
                                    .update = deps_.update.get(),
                                    .port = deps_.buttonPort,
                                    .clock = &clock});
    // Stretch 1 gives the button's cell the free height, and the alignment centres the button in
    // it instead of stretching it.
    column->addWidget(button_, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    noInternet_ = new NoInternetConnection;
    column->addWidget(noInternet_);
    // The banner and the tile show or hide themselves by what they have to show; the screen
    // shows or hides them together, by the network state alone.
    online_ = new QWidget;
    auto* onlineColumn = new QVBoxLayout(online_);
    onlineColumn->setContentsMargins(0, 0, 0, 0);
    onlineColumn->setSpacing(0);
    banner_ = new BannerBelowMainButton({.subscription = deps_.subscription.get(),
                                         .signIn = {.auth = deps_.auth.get(), .navigator = navigator},
                                         .update = {.update = deps_.update, .popups = deps_.popups}});
    onlineColumn->addWidget(banner_);
    onlineColumn->addSpacing(16);
    selected_ = new SelectedServerTile({.servers = deps_.servers.get(),
                                        .vpn = deps_.vpn.get(),
                                        .subscription = deps_.subscription.get(),
                                        .update = deps_.update.get(),
                                        .port = serverTilePortOf(deps_.servers, deps_.vpn),
                                        .clock = &clock,
                                        .log = deps_.log});
    onlineColumn->addWidget(selected_);
    column->addWidget(online_);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(new AdaptiveScreenContainer(
        {.mainContent = left, .panes = deps_.panes.get(), .navigator = navigator, .log = deps_.log}));

    watch(deps_.networkError.get(), this, [this](const NetworkErrorState&) { render(); });
    // The previous state is read from the holder's own transition, so the screen keeps no copy
    // that could fall out of step with it.
    listen(deps_.vpn.get(), this, [this](const VpnState& next) { controller_->onVpnChanged(deps_.vpn->transition().previous, next); });
    listen(deps_.subscription.get(), this, [this](const SubscriptionInfoState& next) {
        controller_->onSubscriptionChanged(deps_.subscription->transition().previous, next);
    });
    listen(deps_.rating.get(), this, [this](const RatingState& next) {
        // Only the flag is passed on, before and after, so the controller can tell the popup
        // request being raised from other rating changes.
        controller_->onRatingChanged(deps_.rating->transition().previous.shouldShowPopup, next.shouldShowPopup);
    });
    listen(deps_.servers.get(), this, [this](const ServerState& next) {
        controller_->onServersChanged(deps_.servers->transition().previous, next);
    });
    render();
    // Last on purpose: the listeners are connected by now, so state changes caused by the start-up
    // sequence reach the controller too.
    controller_->start();
}

// The controller is held by a shared pointer and may outlive the page in another owner's hands, so
// it is told explicitly that the page has gone.
HomeScreen::~HomeScreen() { controller_->unmount(); }

// Exactly one of the notice and the online block is unhidden at a time. Hiding the container
// leaves the banner's and the tile's own visibility as they set it.
void HomeScreen::render()
{
    const bool reload = deps_.networkError->state().shouldUpdateData;
    noInternet_->setVisible(reload);
    online_->setVisible(!reload);
}

void HomeScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().primaryColor); }

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown, for example on a tab change;
    // the flag keeps the log line to the first one.
    if (firstFrameDone_)
        return;
    firstFrameDone_ = true;
    // One line once the first frame with the page is drawn (start-up benchmark).
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs from the event loop, and with the screen as its context it is
        // dropped if the screen is destroyed first.
        if (deps_.log)
            deps_.log->debug(QStringLiteral("home first frame"));
    });
}
