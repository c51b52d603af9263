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
#include "presentation/screens/home/home_holders.h"

#include <QWidget>

#include <memory>

class BannerBelowMainButton;
class ButtonConnectVpn;
class NoInternetConnection;
class SelectedServerTile;

class HomeScreen : public QWidget {
public:
    // port: what the controller calls; the holders' own operations when none is given.
    explicit HomeScreen(HomeHolders holders, std::shared_ptr<HomePort> port = nullptr, LogHub* log = nullptr,
                        QWidget* parent = nullptr);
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

    HomeHolders holders_;
    std::shared_ptr<HomeController> controller_;
    LogHub* log_;
    ButtonConnectVpn* button_;
    NoInternetConnection* noInternet_;
    QWidget* online_; // the banner and the tile, shown while the network error asks for no reload
    BannerBelowMainButton* banner_;
    SelectedServerTile* selected_;
    bool firstFrameDone_ = false;
};
