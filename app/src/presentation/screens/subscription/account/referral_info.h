#pragma once
// How the referral programme works, as a subscription side pane.
//
// ReferralInfo: a header with only its close control (the pane returns to the about block), the
//   recommendation box that does not react to taps, then the three steps (number and text);
//   between steps 1 and 2 the user's code as ReferralCodeInfo, between 2 and 3 a gap of 24.
// ReferralCodeInfo: the referral code (SubscriptionInfoState.referralId in decimal) on an accent
//   button with the share icon; it follows the subscription holder. A press closes the top route
//   when the navigator can close one, then opens the share popup with the invitation text and the
//   subject "ENTER PROMOCODE". Without a code the button shows nothing and takes no press.

#include "foundation/router/navigator.h"

#include <QWidget>

#include <memory>

class AdaptiveScreenCubit;
class AppLocalizations;
class ButtonMain;
class ShareService;
class SubscriptionInfoCubit;

// The invitation text in the set's language, with the code and the website link.
QString referralInvitationText(const QString& code, const QString& link, const AppLocalizations& texts);

class ReferralCodeInfo : public QWidget {
public:
    // subscription outlives the block; share must not be null.
    ReferralCodeInfo(SubscriptionInfoCubit& subscription, std::shared_ptr<ShareService> share, Navigator navigator,
                     QWidget* parent = nullptr);

    ButtonMain* button() const { return button_; }
    void share();

private:
    void render();

    SubscriptionInfoCubit& subscription_;
    std::shared_ptr<ShareService> share_;
    Navigator navigator_;
    QString code_;
    ButtonMain* button_ = nullptr;
};

class ReferralInfo : public QWidget {
public:
    // The holders outlive the pane; share must not be null.
    ReferralInfo(SubscriptionInfoCubit& subscription, AdaptiveScreenCubit& panes, std::shared_ptr<ShareService> share, Navigator navigator,
                 QWidget* parent = nullptr);
};
