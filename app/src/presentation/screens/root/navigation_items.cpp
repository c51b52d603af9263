/*
 * Holds the fixed table of branches and looks up titles and positions in it by path. Entries with
 * an icon become tabs in the header. RootScreen also uses an entry's index as its place in the
 * list, so the two must stay equal when an entry is added or moved.
 */
#include "presentation/screens/root/navigation_items.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/routing/route_paths.h"
#include "presentation/screens/shared/unread_badge.h"

const std::vector<NavigationItem>& NavigationItems::getNavigationItems()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. Titles
    // are left out because they change with the language.
    static const std::vector<NavigationItem> items = {
        {0, RoutePaths::home, QStringLiteral("assets/icons/shield.svg"), {}},
        {1, RoutePaths::exceptions, QStringLiteral("assets/icons/exceptions.svg"), {}},
        {2, RoutePaths::settings, QStringLiteral("assets/icons/settings.svg"), [](ChatCubit* chat, bool selected) -> QWidget* { return chatUnreadBadge(chat, true, selected); }},
        {3, RoutePaths::subscriptionDesktop, QStringLiteral("assets/icons/account.svg"), {}},
        {4, RoutePaths::subscription, {}, {}},
        {5, RoutePaths::auth, {}, {}},
        {6, RoutePaths::quests, {}, {}},
        {7, RoutePaths::whiteListTraffic, {}, {}},
    };
    return items;
}

QString NavigationItems::title(const QString& path)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString name = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (name == QLatin1String("home"))
        return t.home();
    if (name == QLatin1String("exceptions"))
        return t.exceptions();
    if (name == QLatin1String("settings"))
        return t.settings();
    if (name == QLatin1String("subscription_desktop"))
        return t.subscription();
    if (name == QLatin1String("quests"))
        return t.quests_title();
    return {};
}

int NavigationItems::indexOf(const QString& path)
{
    // Compares the whole path, leading slash included, while title() accepts a name with or
    // without it.
    for (const NavigationItem& item : getNavigationItems())
        if (item.path == path)
            return item.index;
    return -1;
}
