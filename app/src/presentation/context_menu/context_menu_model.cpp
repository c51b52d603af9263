/*
 * Turns the connection status and the server facts into plain menu entries, and decides which
 * changes call for a new tray menu. The functions work from their arguments alone, so the tray
 * menu and the in-window menu can share them. What an entry does comes from the MenuActions handed
 * in; the status decides only how the label ends and which of connect and disconnect is enabled.
 */
#include "presentation/context_menu/context_menu_model.h"

#include "core/utils/conversion/to_upper_first.h"

namespace {
bool isConnected(VpnStatus status)
{
    switch (status) {
    case VpnStatus::connected:
        return true;
    case VpnStatus::connecting:
    case VpnStatus::disconnected:
        return false;
    }
    return false;
}

MenuEntry item(QString label, std::function<void()> action, bool enabled = true)
{
    return MenuEntry{.kind = MenuEntry::Kind::item, .label = std::move(label), .enabled = enabled, .action = std::move(action)};
}
} // namespace

QString quickConnectLabel(VpnStatus status, const MenuServerFacts& servers, const AppLocalizations& texts)
{
    // Both optionals are tested before they are dereferenced, so with either one empty the label
    // ends in the disconnected word even while the tunnel is connected.
    const bool onBest = servers.selectedServer && servers.bestServer && *servers.selectedServer == *servers.bestServer;
    return texts.quick_connect_label() + (onBest && isConnected(status) ? texts.connected_word() : texts.disconnected_word());
}

QList<MenuEntry> contextMenuEntries(VpnStatus status, const MenuServerFacts& servers, const AppLocalizations& texts,
                                    const MenuActions& actions)
{
    const bool connected = isConnected(status);
    MenuEntry connectTo{.kind = MenuEntry::Kind::submenu, .label = texts.connect_to()};
    for (const ServerModel& server : servers.servers)
        connectTo.children << item(server.name, [run = actions.connectTo, server] {
            if (run)
                run(server);
        });
    return {
        item(quickConnectLabel(status, servers, texts), actions.quickConnect),
        MenuEntry::separator(),
        item(toUpperFirst(texts.connect_caps()), actions.connect, !connected),
        item(toUpperFirst(texts.disconnect_caps()), actions.disconnect, connected),
        MenuEntry::separator(),
        connectTo,
        MenuEntry::separator(),
        item(texts.open_zanto_vpn(), actions.open),
        item(texts.settings(), actions.settings),
        item(texts.subscription(), actions.subscription),
        item(texts.support(), actions.support),
        MenuEntry::separator(),
        item(texts.exit_zanto_vpn(), actions.exit),
    };
}

bool rebuildsOnStatus(VpnStatus previous, VpnStatus next) { return previous != next; }

// Beyond the flag only the first names count: going from servers A, B to A, C returns false, while
// going to B, A or to an empty list returns true.
bool rebuildsOnServers(const MenuServerFacts& previous, const MenuServerFacts& next)
{
    if (previous.isQuickConnectSelected != next.isQuickConnectSelected)
        return true;
    const std::optional<QString> before = previous.servers.isEmpty() ? std::nullopt : std::optional(previous.servers.first().name);
    const std::optional<QString> after = next.servers.isEmpty() ? std::nullopt : std::optional(next.servers.first().name);
    return before != after;
}
