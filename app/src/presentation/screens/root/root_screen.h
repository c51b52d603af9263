#pragma once
// RootScreen: the desktop frame the router's shell shows around every branch page, and the
// listeners for what can happen on any page.
//
// Frame, top to bottom: the title bar (title_bar.h); the header row, inset 24 left and right
// (the app icon 40 with radius 8, 4, the word mark, 22, the four tabs); the current branch's
// page. While "/auth" is shown the header takes no pointer input (the title bar still does).
// A tab is a ButtonMain with its title and one blank in its own case, the tab's icon leading:
// selected it has the colour style and the icon in 0xFFFF0633, else it is transparent with the
// icon in the hint colour. The quests branch, which has no tab, is entered from the header's right
// end ("quests_entry", the gift icon alone with "Quests" as its tooltip), drawn and selected like
// a tab. A tab press (_onTap) sets all three side panes back to their defaults, then shows the
// tab's branch (the branch already shown: back to its first page). A tab pressed with the mouse
// while another header control holds the keyboard focus takes it off that control (it parks on
// the pages), so only the selected tab looks selected.
//
// Listeners, each firing only on a transition after the screen is built (a state already there
// fires nothing):
//   connection holder, isTrafficBlocked false -> true: a desktop notification "VPN connection
//     lost" while the window is not focused, then the kill-switch popup (not awaited)
//   device holder, showNewDeviceAddedPopup false -> true: the flag back to false, then the
//     new-device popup (not awaited)
//   payment holder, a payment link set (none before), a changed error message, or
//     isPurchaseSuccess turning on:
//     paid: the subscription pane back to its default; the subscription, the traffic, the
//       server catalogue (whose availability follows the new plan) and the devices reloaded in
//       this order; the link cleared; the success popup (not dismissible)
//       awaited; the top page closed when one can be; "/home"
//     a link: the top page (the popup that asked for it) closed when one can be, "/webview"
//       with the link until it is closed, then the payment-status poll (the payment client
//       accepts only https links)
//
// Holders not given are not listened to; popups open on the popup host.

#include "presentation/screens/root/navigation_items.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class AdaptiveScreenCubit;
class ButtonMain;
class LogHub;
class NavigationShell;
class PopupHost;
class PurchaseCubit;
class QGridLayout;
class ServerCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class TitleBar;
class VpnCubit;
class WindowController;

class RootScreen : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        std::shared_ptr<AdaptiveScreenCubit> panes;
        std::shared_ptr<VpnCubit> vpn;
        std::shared_ptr<SubaccountCubit> devices;
        std::shared_ptr<SubscriptionInfoCubit> subscription;
        std::shared_ptr<PurchaseCubit> purchase;
        // The catalogue a purchase reloads, so that its servers follow the new plan.
        std::shared_ptr<ServerCubit> servers;
        std::shared_ptr<WindowController> window;
        // Shows a desktop notification without waiting for it.
        std::function<void(const QString& title, const QString& body)> notify;
        // The new-device popup.
        std::function<QWidget*()> authSuccessPopup;
        // The payment-success popup.
        std::function<QWidget*()> subscriptionSuccessPopup;
        std::shared_ptr<PopupHost> popups;
        // Where the popups it opens log (may be null); lives for the whole run.
        LogHub* log = nullptr;

        // The window's holders and the popups; the composition root adds the window, the
        // notifications and the log.
        static Deps standard();
    };

    RootScreen(NavigationShell& shell, Deps deps, QWidget* parent = nullptr);

    TitleBar* titleBar() const { return titleBar_; }
    QWidget* header() const { return header_; }
    const std::vector<ButtonMain*>& tabs() const { return tabs_; }
    // The badge over tab `index` (null when it has none).
    QWidget* tabBadge(int index) const;
    ButtonMain* questsEntry() const { return questsEntry_; }

    void _onTap(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void _showKillSwitchNotification();
    void _showNewDeviceAddedPopup();
    [[nodiscard]] QCoro::Task<> _openPaymentLink();
    [[nodiscard]] QCoro::Task<> _handlePaymentSuccess();

    NavigationShell& shell_;
    Deps deps_;
    // A tab's badge, built again when the tab's selection changes.
    struct TabBadge {
        int index;
        QGridLayout* cell;
        QWidget* badge;
        bool selected;
    };

    TitleBar* titleBar_ = nullptr;
    QWidget* header_ = nullptr;
    std::vector<ButtonMain*> tabs_;
    std::vector<TabBadge> badges_;
    ButtonMain* questsEntry_ = nullptr;
};
