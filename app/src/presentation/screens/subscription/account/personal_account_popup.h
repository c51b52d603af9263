#pragma once
// The registered user's account pane and the logout.
//
// PersonalAccountPopup (a subscription side pane): the header "Account" with its close control
//   (the pane returns to the about block), "Email address" over the account's e-mail as the
//   subscription holder held it when the pane was made (plain text), the "Email distribution"
//   row, whose switch starts on and is neither sent nor stored, and "Account exit", which opens
//   AccountExitPopup as a dialog.
// AccountExitPopup: "Account exit", the question, CANCEL and Exit. Exit runs the logout road once
//   (busy: the spinner shows and neither button takes presses until the road ends):
//     1. the stored account id is removed (AuthCubit.exitAccount), waited for;
//     2. this device is removed from the account (SubaccountCubit.deleteDevice without a mac),
//        waited for; a failed removal is told to the user and the road goes on;
//     3. subscription (account changed), traffic, servers and split-tunnelling lists are
//        reloaded together, all waited for;
//     4. while the dialog is still shown: busy ends, every popup and pushed page is closed and
//        the window goes to "/home". A dialog dismissed earlier skips this step only.

#include "foundation/router/navigator.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class AuthCubit;
class ButtonMain;
class ExceptionsCubit;
class ListTileSwitch;
class PopupHost;
class ServerCubit;
class SnackBarHost;
class SubaccountCubit;
class SubscriptionInfoCubit;

struct LogoutRoad {
    std::function<QCoro::Task<>()> exitAccount;
    // True when the backend removed this device from the account.
    std::function<QCoro::Task<bool>()> deleteThisDevice;
    std::function<QCoro::Task<>()> reloadSubscription; // with the account changed
    std::function<QCoro::Task<>()> reloadTraffic;
    std::function<QCoro::Task<>()> reloadServers;
    std::function<QCoro::Task<>()> reloadExceptions;
    // Closes every popup and pushed page, then goes to "/home".
    std::function<void()> goHome;
    // Tells the user that this device is still on the account's list.
    std::function<void(const QString& text)> showFailure;

    // What of() works on; the holders and the snack bars outlive the road. servers and
    // exceptions may be null: their reload is skipped. The failure shows over the navigator's
    // widget.
    struct Holders {
        AuthCubit& auth;
        SubaccountCubit& devices;
        SubscriptionInfoCubit& subscription;
        ServerCubit* servers = nullptr;
        ExceptionsCubit* exceptions = nullptr;
        SnackBarHost& snackBars;
        Navigator navigator;
    };
    static LogoutRoad of(const Holders& holders);
};

class AccountExitPopup : public QWidget {
public:
    explicit AccountExitPopup(LogoutRoad road, QWidget* parent = nullptr);

    ButtonMain* confirmButton() const { return confirm_; }
    ButtonMain* cancelButton() const { return cancel_; }
    bool isBusy() const { return busy_; }
    // The confirm press: starts the road unless it runs.
    void confirm();

    // Its width in every language: room for the Russian buttons side by side.
    static constexpr int kWidth = 320;

private:
    [[nodiscard]] QCoro::Task<> runRoad();

    LogoutRoad road_;
    bool busy_ = false;
    ButtonMain* confirm_ = nullptr;
    ButtonMain* cancel_ = nullptr;
};

class PersonalAccountPopup : public QWidget {
public:
    struct Deps {
        SubscriptionInfoCubit& subscription;
        AdaptiveScreenCubit& panes;
        // Where the exit dialog opens; must not be null.
        std::shared_ptr<PopupHost> popups;
        // The exit dialog's road.
        LogoutRoad logout;
    };

    // The holders outlive the pane.
    explicit PersonalAccountPopup(Deps deps, QWidget* parent = nullptr);

    ListTileSwitch* distributionSwitch() const { return distribution_; }
    ButtonMain* exitButton() const { return exit_; }

private:
    ListTileSwitch* distribution_ = nullptr;
    ButtonMain* exit_ = nullptr;
};
