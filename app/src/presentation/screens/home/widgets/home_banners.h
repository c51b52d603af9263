#pragma once
// The blocks under the connect button: the banner (the update offer, else the invitation to sign
// in, else nothing; home_rules.h) and the notice the home screen shows instead of the banner and
// the selected-server tile while the network is down.
//
// RedirectToAuthBanner "Log in": the sign-in holder's mode base, then "/auth".
// UpdateAppBanner "Download": the holders' download action (HomeHolders::downloadUpdate).

#include "presentation/screens/home/home_holders.h"
#include "presentation/screens/home/home_rules.h"

#include <QWidget>

class ButtonMain;
class TextApp;

class RedirectToAuthBanner : public QWidget {
public:
    explicit RedirectToAuthBanner(HomeHolders holders, QWidget* parent = nullptr);
    ButtonMain* logInButton() const { return button_; }

private:
    HomeHolders holders_;
    TextApp* text_;
    ButtonMain* button_;
};

class UpdateAppBanner : public QWidget {
public:
    explicit UpdateAppBanner(HomeHolders holders, QWidget* parent = nullptr);
    ButtonMain* downloadButton() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HomeHolders holders_;
    TextApp* text_;
    ButtonMain* button_;
};

// Rebuilt from the subscription holder and setShouldUpdate(); 24 above the banner.
class BannerBelowMainButton : public QWidget {
public:
    explicit BannerBelowMainButton(HomeHolders holders, QWidget* parent = nullptr);

    void setShouldUpdate(bool shouldUpdate);
    HomeBanner shown() const { return shown_; }
    QWidget* banner() const { return banner_; }

private:
    void render();

    HomeHolders holders_;
    bool shouldUpdate_ = false;
    HomeBanner shown_ = HomeBanner::none;
    QWidget* banner_ = nullptr;
};

class NoInternetConnection : public QWidget {
public:
    explicit NoInternetConnection(QWidget* parent = nullptr);

private:
    TextApp* text_;
};
