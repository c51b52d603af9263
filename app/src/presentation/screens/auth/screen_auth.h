#pragma once
// AuthScreen, the page of "/auth": the QR panel on the left and the sign-in form on the right
// ("Authorization" over the e-mail page, the spinner, or the code page, by the sign-in status).
//
// After its first frame the page resets the sign-in state, starts a subscription load when the
// subscription state has no account id (the QR panel needs it), and starts the 5 s parent poll.
// The poll stops when the page is destroyed, whichever road left it (a pop, the skip road's go,
// a success road).
//
// On the change into verified, and when the poll finds a parent account (the QR join), the page
// reloads in turn the subscription (account changed), the servers, the traffic counters and the
// devices; then, while it is still shown, closes the top page and, after a sign-in, starts the
// purchase in the before-purchase mode or else opens AuthSuccessPopup (not dismissible); after a
// join it clears the joined flag first and opens the popup dismissible.
//
// A six-digit code from the clipboard holder, after a list of another length (the sixth typed
// digit leaves an empty one), goes to the code panel, which submits it with the boxes filled.
//
// The second button resets the sign-in state; in onboarding mode it loads whether a promo code
// may be used and then asks AuthSkipPopup (target "/home"); otherwise it closes the page.

#include "foundation/router/navigator.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AdaptiveScreenCubit;
class AuthCubit;
class ClipboardCubit;
class EmailEnterScreen;
class LogHub;
class PopupHost;
class PurchaseCubit;
class QStackedWidget;
class QrAuthPanel;
class ServerCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class TokenEnterScreen;

class AuthScreen : public QWidget {
public:
    struct Deps {
        std::shared_ptr<AuthCubit> auth;
        std::shared_ptr<SubscriptionInfoCubit> subscription;
        std::shared_ptr<SubaccountCubit> devices;
        std::shared_ptr<ServerCubit> servers;
        // The code taken from the clipboard; none: no paste.
        std::shared_ptr<ClipboardCubit> clipboard;
        LogHub* log = nullptr;
        // What the page closes, and where its side pane and popups navigate.
        Navigator navigator;
        // Opens the terms or the payment-method popup of the product being bought.
        std::function<void()> startPurchase;
        // Loads whether a promo code may still be used.
        std::function<QCoro::Task<>()> loadCanUsePromocode;
        // Where the page's popups open.
        std::shared_ptr<PopupHost> popups;
        // The success popup's plan card (may be null: the popup shows none).
        std::shared_ptr<PurchaseCubit> purchase;
        // The side panes the page's two halves follow (may be null: only its own form).
        std::shared_ptr<AdaptiveScreenCubit> panes;
    };

    explicit AuthScreen(Deps deps, QWidget* parent = nullptr);
    ~AuthScreen() override;
    // On the window's holders, the root navigator and the run's log.
    static AuthScreen* make(LogHub& log);

    EmailEnterScreen* emailPage() const { return email_; }
    TokenEnterScreen* codePage() const { return code_; }
    QrAuthPanel* qrPanel() const { return qr_; }
    // The form's body now: the e-mail page, the code page or the spinner.
    QWidget* shownBody() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void opened();
    void render();
    void onAdditional();
    [[nodiscard]] QCoro::Task<> confirmSkip();
    [[nodiscard]] QCoro::Task<> reloadAccount();
    void onSignedIn();
    void onJoinedParent();
    [[nodiscard]] QCoro::Task<> finishSignIn();
    [[nodiscard]] QCoro::Task<> finishJoin();

    Deps deps_;
    QrAuthPanel* qr_;
    QStackedWidget* body_;
    QWidget* spinner_;
    EmailEnterScreen* email_;
    TokenEnterScreen* code_;
};
