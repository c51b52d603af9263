#pragma once
// The thirteen entries of the tray menu and the in-window context menu, as plain data, and the
// events that rebuild the tray menu.
//
//   1 quick-connect label       always       quickConnect
//   3 "Connect"                 not connected (connecting counts as not connected)
//   4 "Disconnect"              connected
//   6 "Connect to" submenu      always       one entry per server, in list order, by name
//   8 "Open Zanto VPN", 9 "Settings", 10 "Subscription", 11 "Support", 13 "Exit Zanto VPN"
//   separators at 2, 5, 7 and 12
// The label reads "Quick connect: Connected" only when the selected server is the best server
// (by name) and the tunnel is connected; otherwise "... Disconnected".

#include "core/config/tray/menu_entry.h"
#include "core/config/texts/app_localizations.h"
#include "data/models/server_model.h"
#include "presentation/bloc/vpn/vpn_state.h"

#include <QList>

#include <functional>
#include <optional>

// What the menus read of the server catalogue.
struct MenuServerFacts {
    QList<ServerModel> servers;
    std::optional<ServerModel> selectedServer;
    std::optional<ServerModel> bestServer;
    bool isQuickConnectSelected = false;
};

struct MenuActions {
    std::function<void()> quickConnect;
    std::function<void()> connect;
    std::function<void()> disconnect;
    std::function<void(const ServerModel&)> connectTo;
    std::function<void()> open;
    std::function<void()> settings;
    std::function<void()> subscription;
    std::function<void()> support;
    std::function<void()> exit;
};

QString quickConnectLabel(VpnStatus status, const MenuServerFacts& servers, const AppLocalizations& texts);
QList<MenuEntry> contextMenuEntries(VpnStatus status, const MenuServerFacts& servers, const AppLocalizations& texts,
                                    const MenuActions& actions);

// The tray menu is rebuilt when the status changes, and when the quick-connect flag changes or
// the first server differs by name (an empty list has no first server; two empty lists are equal).
bool rebuildsOnStatus(VpnStatus previous, VpnStatus next);
bool rebuildsOnServers(const MenuServerFacts& previous, const MenuServerFacts& next);
