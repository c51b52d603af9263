#pragma once
// The blocks under the connect button: the banner (the update offer, else the invitation to sign
// in, else nothing; home_rules.h) and the notice the home screen shows instead of the banner and
// the selected-server tile while the network is down.
//
// RedirectToAuthBanner "Log in": the sign-in holder's mode base, then "/auth".
// UpdateAppBanner "Download": the update holder's togglePopupIsShowing, togglePopupAsShown(false)
// and markErrorAsShown, then the update popup, which only its own buttons close (not awaited).

#include "presentation/screens/home/home_rules.h"

#include "foundation/router/navigator.h"

#include <QWidget>

#include <memory>

class AuthCubit;
class ButtonMain;
class PopupHost;
class SubscriptionInfoCubit;
class TextApp;
class UpdateAppCubit;

struct SignInBannerDeps {
    AuthCubit* auth = nullptr;
    Navigator navigator; // "/auth"

    // Throws Exception when the sign-in holder is missing.
    const SignInBannerDeps& checked() const;
};

struct UpdateBannerDeps {
    std::shared_ptr<UpdateAppCubit> update;
    std::shared_ptr<PopupHost> popups; // where the update popup opens

    // Throws Exception when one is missing.
    const UpdateBannerDeps& checked() const;
};

struct HomeBannerDeps {
    SubscriptionInfoCubit* subscription = nullptr;
    SignInBannerDeps signIn;
    UpdateBannerDeps update;

    // Throws Exception when one of the holders or the popup host is missing.
    const HomeBannerDeps& checked() const;
};

class RedirectToAuthBanner : public QWidget {
public:
    explicit RedirectToAuthBanner(SignInBannerDeps deps, QWidget* parent = nullptr);
    ButtonMain* logInButton() const { return button_; }

private:
    SignInBannerDeps deps_;
    TextApp* text_;
    ButtonMain* button_;
};

class UpdateAppBanner : public QWidget {
public:
    explicit UpdateAppBanner(UpdateBannerDeps deps, QWidget* parent = nullptr);
    ButtonMain* downloadButton() const { return button_; }
    void download();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UpdateBannerDeps deps_;
    TextApp* text_;
    ButtonMain* button_;
};

// Rebuilt from the subscription and update holders (setShouldUpdate() sets the offer until the
// update holder's next state); 24 above the banner.
class BannerBelowMainButton : public QWidget {
public:
    explicit BannerBelowMainButton(HomeBannerDeps deps, QWidget* parent = nullptr);

    void setShouldUpdate(bool shouldUpdate);
    HomeBanner shown() const { return shown_; }
    QWidget* banner() const { return banner_; }

private:
    void render();

    HomeBannerDeps deps_;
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
