#pragma once
// ContextMenuApp: wraps the window's frame and, while it exists, owns the tray icon and its
// menu, turns a close request from the system into hiding the window, and opens the in-window
// context menu on a right click anywhere in the window.
//
// At start the tray icon is set to the disconnected picture and the tray menu is built. The
// tray menu is rebuilt only when the connection status changes, when the quick-connect flag
// changes or when the first server differs by name (context_menu_model.h); the in-window menu is
// built afresh on each right click, at most 350 wide. The tray's entries differ where the window
// may be hidden: "Open Zanto VPN" also shows the window in the taskbar, shows and focuses it;
// "Settings" also shows it; "Subscription" waits one millisecond and then, while this element
// lives, opens the plans and shows the window; a server entry rebuilds the tray menu after its
// connect.
//
// A primary press in the window (or a click on the tray icon) shows the window in the taskbar,
// shows and focuses it; a secondary press opens the in-window menu at the press. Presses pass on
// to the controls beneath; touch and pen presses are ignored.
//
// A close request with prevent-close on hides the window to the tray (the process and the
// tunnel keep running); when the desktop has no system tray it minimises the window instead, so
// there is always a way back. With prevent-close off it removes the tray icon, closes the window
// and starts the exit routine.

#include "core/config/tray/menu_entry.h"
#include "presentation/bloc/vpn/vpn_state.h"
#include "presentation/context_menu/context_menu_model.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Clock;
class MenuConnection;
class MenuServerCatalogue;
class SystemTray;
class WindowController;

class ContextMenuApp : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        std::shared_ptr<MenuConnection> connection;
        std::shared_ptr<MenuServerCatalogue> servers;
        std::shared_ptr<SystemTray> tray;
        std::shared_ptr<WindowController> window;
        std::function<void(const QString& location)> go;
        std::function<QCoro::Task<>()> goToSubscription;
        std::function<QCoro::Task<>()> openSupport;
        std::function<void()> exit; // starts the exit routine
    };

    ContextMenuApp(QWidget* child, Clock& clock, Deps deps, QWidget* parent = nullptr);
    ~ContextMenuApp() override;

    void updateTrayMenu();
    // The entries of the tray menu (tray true) or of the in-window menu, from the current state.
    QList<MenuEntry> menuEntries(bool tray);
    void showCustomContextMenu(const QPoint& globalPosition);
    // The close request of the system.
    void onWindowClose();

    // The current theme's colours on a menu (disabled entries in the disabled colour, flat).
    static void applyTheme(QMenu* menu);

    int trayMenuBuilds() const { return trayMenuBuilds_; }
    QMenu* contextMenu() const { return contextMenu_; }

    static constexpr int kContextMenuMaxWidth = 350;
    static inline const QString kDisconnectedIcon = QStringLiteral("assets/app_icon/app_icon_disconnected.ico");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuActions actions(bool tray);
    void showWindow();
    [[nodiscard]] QCoro::Task<> traySubscription();

    Clock& clock_;
    Deps deps_;
    VpnStatus lastStatus_;
    MenuServerFacts lastServers_;
    int trayMenuBuilds_ = 0;
    QPointer<QMenu> contextMenu_;
    ulong lastPressTimestamp_ = 0;
};
