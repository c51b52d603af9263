#pragma once
// The home screen's round connect button with its ring, status, caption and subscription block
// (see home_rules.h for what it shows, connect_button_controller.h for what it does).
//
// ButtonConnectVpn watches the connection, catalogue, network-error and subscription holders and
// listens to the connection, subscription and DNS holders for its reactions: it starts the
// session timer on connect and stops it on every other status, posts the "connection lost"
// notification, disconnects when the traffic limit is crossed and reconnects when another DNS
// resolver is picked while connected. The inner button is focusable as "home_vpn_button" and
// takes the keyboard focus after the button's first frame, once it is enabled; a
// press and the keyboard's select run the press rules.

#include "presentation/screens/home/home_rules.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class Clock;
class ConnectButtonController;
class ConnectButtonPort;
class CountdownTimerRow;
class DnsCubit;
class NetworkErrorCubit;
class ServerCubit;
class SubscriptionInfoCubit;
class UpdateAppCubit;
class VpnCubit;
class Focusable;
class PulsingCircle;
class SubscriptionInfo;
class SvgIconApp;
class TextApp;
struct ServerState;

// What the button shows and follows, and what its presses and reactions call (the home screen's
// port on the holders in the program).
struct ConnectButtonDeps {
    VpnCubit* vpn = nullptr;
    ServerCubit* servers = nullptr;
    NetworkErrorCubit* networkError = nullptr;
    SubscriptionInfoCubit* subscription = nullptr;
    DnsCubit* dns = nullptr;
    UpdateAppCubit* update = nullptr;
    std::shared_ptr<ConnectButtonPort> port;
    Clock* clock = nullptr; // the subscription block's countdown

    // Throws Exception when one is missing.
    const ConnectButtonDeps& checked() const;
};

// The button's diameter for the window's size: 0.85 of the width in portrait, 0.55 of the
// height in landscape.
int connectButtonSize(QSize window);

// The caption, upper-cased, in the largest heading role, scaled down to fit the width.
class ActionText : public QWidget {
public:
    explicit ActionText(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The status pill: the label upper-cased on red (the disabled colour while disconnected);
// invisible, keeping its space, while the list is loading.
class ConnectionStatusIndicator : public QWidget {
public:
    explicit ConnectionStatusIndicator(QWidget* parent = nullptr);
    void setLook(const QString& label, bool red, bool visible);
    const QString& label() const { return label_; }
    bool isPillShown() const { return visible_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool red_ = false;
    bool visible_ = false;
};

class ButtonConnectVpn : public QWidget {
public:
    explicit ButtonConnectVpn(ConnectButtonDeps deps, QWidget* parent = nullptr);
    ~ButtonConnectVpn() override;

    // Whether an application update is offered (the focus neighbour below the button); follows
    // the update holder.
    void setShouldUpdate(bool shouldUpdate);
    // The press rules, as a click or the keyboard's select runs them.
    void press();

    const ConnectButtonLook& look() const { return look_; }
    // Whether the circle shows its keyboard-focus fill.
    bool isFocusFilled() const;
    ConnectButtonInputs inputs() const;
    QAbstractButton* button() const { return button_; }
    PulsingCircle* ring() const { return ring_; }
    ActionText* actionText() const { return action_; }
    ConnectionStatusIndicator* statusIndicator() const { return status_; }
    SubscriptionInfo* subscriptionInfo() const { return subscription_; }
    ConnectButtonController* controller() const { return controller_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void placeChildren();
    void takeInitialFocus();

    ConnectButtonDeps deps_;
    ConnectButtonController* controller_;
    PulsingCircle* ring_;
    QAbstractButton* button_;
    Focusable* focusable_ = nullptr;
    CountdownTimerRow* session_;
    QWidget* sessionSlot_;
    SvgIconApp* updateIcon_;
    ConnectionStatusIndicator* status_;
    ActionText* action_;
    SubscriptionInfo* subscription_;
    ConnectButtonLook look_;
    bool shouldUpdate_ = false;
    bool firstFrameDone_ = false;
    bool wantsInitialFocus_ = false;
    int side_ = 358;
};
