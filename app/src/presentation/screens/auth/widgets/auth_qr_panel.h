#pragma once
// The QR panel of the sign-in page: "USE AN ALREADY AUTHORIZED DEVICE", "Open the app on your
// phone and scan this code" and the 280 × 280 code of the device link (the link base, "/2MSU",
// "/srg1g167", "?", the account id, "?", the device name); the spinner while the subscription
// state has no account id or no device name. It follows the subscription state.

#include <QWidget>

class QrImageApp;
class SubscriptionInfoCubit;

class QrAuthPanel : public QWidget {
public:
    explicit QrAuthPanel(SubscriptionInfoCubit& subscription, QWidget* parent = nullptr);
    QrImageApp* code() const { return code_; }

private:
    QrImageApp* code_;
};
