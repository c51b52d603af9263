#pragma once
// The account block of the subscription tab's left column (rules: account_card_rules.h).
//
// AccountCard, top to bottom 12 apart on a panel of its own (the theme's focus colour, radius
//   12): SubscriptionStatus; the button row (the unsubscribe button for a recurring plan, then
//   the main subscription button, which goes to the subscription page with the initial plan);
//   the white-list traffic block with its "Increase" button and no date; DevicesInfo, taking the
//   remaining height.
// SubscriptionStatus: the account icon, the plan's name (none without a plan; "FREE" while the
//   account is on the free plan, an ended plan's included) and the
//   right-hand value, with SubscriptionChangeDate below it ("Auto-renewal" and the date line,
//   nothing when no line holds).
// DevicesInfo: the devices icon, "DEVICES" and the count, the device list (DeviceListExpandBlock),
//   and the devices button: "Account" puts the personal account pane into the subscription side
//   pane for a registered user; "Log in" opens the sign-in page in its base mode otherwise.
//
// Everything follows the subscription and device holders and the language.

#include "presentation/screens/subscription/account/unsubscription_popups.h"

#include "foundation/router/navigator.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AdaptiveScreenCubit;
class AuthCubit;
class ButtonMain;
class PlanName;
class PopupHost;
class QHBoxLayout;
class SubaccountCubit;
class SubscriptionInfoCubit;
class TextApp;
class WhiteListTrafficData;
struct SubscriptionInfoState;

// What the account blocks follow, open their dialogs on and navigate with; every one is required
// (the blocks throw Exception when one is missing). The holders live as long as the blocks.
struct AccountHolders {
    SubscriptionInfoCubit* subscription = nullptr;
    SubaccountCubit* devices = nullptr;
    AdaptiveScreenCubit* panes = nullptr;
    AuthCubit* auth = nullptr;
    std::shared_ptr<PopupHost> popups;
    // The unsubscribe button's road, asked for at each press (its rating holder may be made
    // late).
    std::function<UnsubscribeRoad()> unsubscribeRoad;
    // Where the sign-in and traffic pages open.
    std::optional<Navigator> navigator;
    // Where the main subscription button goes.
    GoToSubscription goToSubscription;

    const AccountHolders& checked() const;
};

class SubscriptionStatus : public QWidget {
public:
    explicit SubscriptionStatus(AccountHolders holders, QWidget* parent = nullptr);

    TextApp* valueText() const { return value_; }
    TextApp* dateText() const { return date_; }
    TextApp* autoRenewalText() const { return autoRenewal_; }
    PlanName* planName() const { return plan_; }

private:
    void render();

    AccountHolders holders_;
    PlanName* plan_ = nullptr;
    TextApp* value_ = nullptr;
    QWidget* dateRow_ = nullptr;
    TextApp* autoRenewal_ = nullptr;
    TextApp* date_ = nullptr;
};

class DevicesInfo : public QWidget {
public:
    explicit DevicesInfo(AccountHolders holders, QWidget* parent = nullptr);

    TextApp* countText() const { return count_; }
    ButtonMain* devicesButton() const { return button_; }
    // What the devices button does.
    void openAccount();

private:
    void render();

    AccountHolders holders_;
    TextApp* heading_ = nullptr;
    TextApp* count_ = nullptr;
    ButtonMain* button_ = nullptr;
};

class AccountCard : public QWidget {
public:
    explicit AccountCard(AccountHolders holders, QWidget* parent = nullptr);

    ButtonMain* mainButton() const { return main_; }
    QWidget* unsubscribeButton() const { return unsubscribe_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderButtons(const SubscriptionInfoState& s);
    void renderTrafficBlock();

    AccountHolders holders_;
    QWidget* buttonsRow_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QString buttonsKey_;
    ButtonMain* main_ = nullptr;
    QWidget* unsubscribe_ = nullptr;
    QWidget* trafficSlot_ = nullptr;
    WhiteListTrafficData* traffic_ = nullptr;
};
