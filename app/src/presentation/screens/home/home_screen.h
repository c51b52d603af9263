#pragma once
// HomeScreen: the page of "/home", the first tab of the desktop frame. On the theme's primary
// colour, the two-pane body: at the left the connect button taking the free height and under it
// either the no-internet notice (while the network error asks for a reload) or the banner and
// the selected server's tile; at the right the home side pane (the server panel by default).
//
// Its construction starts the start-up sequence, and while it exists it hands the transitions of
// the rating, connection, subscription and catalogue holders to its controller
// (home_controller.h). After its first frame it writes the log line "home first frame".

#include "presentation/screens/home/home_controller.h"

#include <QWidget>

#include <memory>

class AdaptiveScreenCubit;
class AuthCubit;
class BannerBelowMainButton;
class ButtonConnectVpn;
class ConnectButtonPort;
class DnsCubit;
class NetworkErrorCubit;
class NoInternetConnection;
class PopupHost;
class RatingCubit;
class SelectedServerTile;
class ServerCubit;
class SubscriptionInfoCubit;
class UpdateAppCubit;
class VpnCubit;

// What the page and its parts show and follow. The screen hands each part what it uses.
struct HomeScreenDeps {
    std::shared_ptr<VpnCubit> vpn;
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<NetworkErrorCubit> networkError;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<RatingCubit> rating;
    std::shared_ptr<DnsCubit> dns;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<AuthCubit> auth;
    std::shared_ptr<UpdateAppCubit> update;
    std::shared_ptr<PopupHost> popups; // the update banner's popup
    // What the start-up and the listeners call, and what the connect button calls: the composition
    // root hands the one port on the holders (home_holder_port.h) as both.
    std::shared_ptr<HomePort> port;
    std::shared_ptr<ConnectButtonPort> buttonPort;
    LogHub* log = nullptr; // may be null

    // Throws Exception when a holder, a port or the popup host is missing.
    const HomeScreenDeps& checked() const;
};

class HomeScreen : public QWidget {
public:
    explicit HomeScreen(HomeScreenDeps deps, QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeController& controller() const { return *controller_; }
    ButtonConnectVpn* connectButton() const { return button_; }
    NoInternetConnection* noInternetNotice() const { return noInternet_; }
    BannerBelowMainButton* banner() const { return banner_; }
    SelectedServerTile* selectedServerTile() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();

    HomeScreenDeps deps_;
    std::shared_ptr<HomeController> controller_;
    ButtonConnectVpn* button_;
    NoInternetConnection* noInternet_;
    QWidget* online_; // the banner and the tile, shown while the network error asks for no reload
    BannerBelowMainButton* banner_;
    SelectedServerTile* selected_;
    bool firstFrameDone_ = false;
};
