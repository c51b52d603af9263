/*
 * Turns DNS entries and the DNS state into texts, and the layout of the pane into a table for
 * moving the focus. The functions keep no state: texts come from the localizations passed in, and
 * the focus table holds only for the counts it was built with, so it must be built anew when an
 * entry is added or removed.
 */
#include "presentation/screens/shared/dns_screen_rules.h"

#include "core/config/texts/app_localizations.h"

DnsDisplayTexts dnsDisplayTexts(const DnsInfoModel& entry, const AppLocalizations& t)
{
    // value(0) gives an empty description when the entry has no address.
    if (entry.type == DnsServerType::custom)
        return {entry.title, entry.serverList.value(0)};
    // For a built-in entry the title is a key, matched exactly and with case, and not a text to
    // show.
    const QString& title = entry.title;
    if (title == QLatin1String("base"))
        return {t.dns_base_name(), t.dns_base_description()};
    if (title == QLatin1String("google"))
        return {t.dns_google_name(), t.dns_google_description()};
    if (title == QLatin1String("cloudflare"))
        return {t.dns_cloudflare_name(), t.dns_cloudflare_description()};
    if (title == QLatin1String("cisco"))
        return {t.dns_cisco_name(), t.dns_cisco_description()};
    if (title == QLatin1String("quad9"))
        return {t.dns_quad9_name(), t.dns_quad9_description()};
    return {};
}

QString dnsTileSubtitle(const DnsState& state, const AppLocalizations& t)
{
    if (state.isAdsBlockEnabled)
        return t.dns_ad_blocker();
    if (!state.selectedDns)
        return {};
    // Returned early because dnsDisplayTexts() would give a user entry's address as its
    // description, and the tile shows the title.
    if (state.selectedDns->type == DnsServerType::custom)
        return state.selectedDns->title;
    return dnsDisplayTexts(*state.selectedDns, t).description;
}

// With 2 popular and 1 user entry, down runs base, popular 0, popular 1, custom 0, add, and up
// runs back the same way. With no entries base and add are direct neighbours. Left leads to the
// tile, except from a user entry, where it stops at the delete control first.
std::map<QString, FocusNeighbours> dnsFocusTable(int popularCount, int customCount)
{
    using D = DPadDirection;
    namespace Id = DnsFocusIds;
    const QString lastPopular = popularCount > 0 ? Id::popular(popularCount - 1) : Id::base;
    const QString afterPopular = customCount > 0 ? Id::custom(0) : Id::add;

    std::map<QString, FocusNeighbours> table;
    table[Id::base] = {{D::up, Id::base}, {D::down, popularCount > 0 ? Id::popular(0) : afterPopular}, {D::left, Id::tile}};
    for (int i = 0; i < popularCount; ++i)
        table[Id::popular(i)] = {{D::up, i == 0 ? Id::base : Id::popular(i - 1)},
                                 {D::down, i + 1 < popularCount ? Id::popular(i + 1) : afterPopular},
                                 {D::left, Id::tile}};
    for (int i = 0; i < customCount; ++i) {
        table[Id::custom(i)] = {{D::up, i == 0 ? lastPopular : Id::custom(i - 1)},
                                {D::down, i + 1 < customCount ? Id::custom(i + 1) : Id::add},
                                {D::left, Id::deleteCustom(i)}};
        table[Id::deleteCustom(i)] = {{D::left, Id::tile}, {D::right, Id::custom(i)}};
    }
    table[Id::add] = {{D::up, customCount > 0 ? Id::custom(customCount - 1) : lastPopular}};
    return table;
}

// bestConfigIsDefault matters only while the check is offered; it picks which of two focus ids the
// row above has.
QString dnsTileUpNeighbour(bool configCheckOffered, bool bestConfigIsDefault)
{
    if (!configCheckOffered)
        return QStringLiteral("settings_kill_switch");
    return bestConfigIsDefault ? QStringLiteral("settings_config_check") : QStringLiteral("settings_config_restore_default");
}
