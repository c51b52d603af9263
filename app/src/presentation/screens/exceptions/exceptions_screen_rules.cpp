/*
 * Decides what the exceptions page does from values alone: two state snapshots, a backend reply or
 * a search text go in, and a flag or localized text comes out. Nothing is stored between calls, so
 * the caller supplies both the previous and the next state.
 */
#include "presentation/screens/exceptions/exceptions_screen_rules.h"

#include "core/config/texts/app_localizations.h"

bool listLengthsChanged(const ExceptionsState& prev, const ExceptionsState& next)
{
    // Only sizes count: an entry moving from a direct list of 3 to a proxy list of 1 gives 2 and
    // 2, a change, while one swapped for another in place gives none.
    return prev.directDomainList.size() != next.directDomainList.size() ||
        prev.proxyDomainList.size() != next.proxyDomainList.size() ||
        prev.directServiceList.size() != next.directServiceList.size() ||
        prev.proxyServiceList.size() != next.proxyServiceList.size() ||
        prev.directAppList.size() != next.directAppList.size() || prev.proxyAppList.size() != next.proxyAppList.size();
}

bool shouldAskReconnect(const ExceptionsState& prev, const ExceptionsState& next, VpnStatus status)
{
    return status == VpnStatus::connected && listLengthsChanged(prev, next);
}

std::optional<QString> addDomainError(const std::optional<QString>& result, const AppLocalizations& t)
{
    if (!result)
        return std::nullopt;
    // The match is exact, case included, so a reworded backend message falls through to the
    // invalid format text.
    return *result == kDomainAlreadyExists ? t.exceptions_domain_already_added() : t.exceptions_invalid_format();
}

bool matchesSearch(const QString& name, const QString& search)
{
    return name.trimmed().toLower().contains(search.trimmed().toLower());
}

DeletePopupTexts deletePopupTexts(DeleteExceptionPopupType type, const AppLocalizations& t)
{
    switch (type) {
    case DeleteExceptionPopupType::deleteAllDomains:
        return {t.exceptions_delete_all_domains_title(), t.exceptions_delete_all_domains_question()};
    case DeleteExceptionPopupType::deleteAllServicesAndApps:
        return {t.exceptions_delete_all_services_title(), t.exceptions_delete_all_services_question()};
    // Leaves the switch for the single-item texts below, which also keeps a return on every path.
    case DeleteExceptionPopupType::deleteException: break;
    }
    return {t.exceptions_delete_title(), t.exceptions_delete_question()};
}
