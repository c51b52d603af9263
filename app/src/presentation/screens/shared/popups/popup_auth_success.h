#pragma once
// AuthSuccessPopup: a device has joined the subscription (after a sign-in, a QR join, or a device
// added from this one). Full-page image popup: "You have connected a device to your
// subscription", the new-device picture, the devices row, the current plan's card (standalone,
// when there is a plan and a purchase holder is given) and CONTINUE, which shows the spinner
// while it works: it resets the sign-in state and, while the popup is still shown, closes the
// navigator's top entry (the popup) and goes to "/home".
//
// AuthDevicesRow: the devices icon and "n of m devices are connected", n the device list's
// length and m the current plan's supported devices (0 without a plan); it follows both holders.

#include "foundation/router/navigator.h"

#include <QWidget>

class AuthCubit;
class ImagePopup;
class PurchaseCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class TextApp;

class AuthDevicesRow : public QWidget {
public:
    AuthDevicesRow(SubaccountCubit& devices, SubscriptionInfoCubit& subscription, QWidget* parent = nullptr);
    TextApp* label() const { return label_; }

private:
    void render();

    SubaccountCubit& devices_;
    SubscriptionInfoCubit& subscription_;
    TextApp* label_;
};

class AuthSuccessPopup : public QWidget {
public:
    // purchase: the plan card's selection and buy flow (may be null: no plan card).
    AuthSuccessPopup(AuthCubit& auth, SubaccountCubit& devices, SubscriptionInfoCubit& subscription, PurchaseCubit* purchase,
                     Navigator navigator, QWidget* parent = nullptr);

    ImagePopup* body() const { return body_; }

private:
    void onContinue();

    AuthCubit& auth_;
    Navigator navigator_;
    ImagePopup* body_;
};
