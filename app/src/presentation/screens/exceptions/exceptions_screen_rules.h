#pragma once
// The rules of the exceptions page as functions.
//
//   listLengthsChanged(prev, next)  any of the six exception lists changed its length
//   shouldAskReconnect(...)         that, while the connection is up: the page raises the
//                                   connection holder's reconnect flag
//   addDomainError(result)          the add-website popup's error: none (it closes) when the
//                                   holder returned none; the backend's duplicate message gives
//                                   "Domain is already added", any other text "Invalid format"
//   servicesPopupCloses(...)        the add-services popup closes only when neither step failed
//   matchesSearch(name, search)     the name, trimmed and in lower case, contains the trimmed
//                                   lower-case search text (every name matches an empty one)

#include "presentation/bloc/exceptions/exceptions_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

#include <QString>

#include <optional>

class AppLocalizations;

enum class DeleteExceptionPopupType { deleteException, deleteAllDomains, deleteAllServicesAndApps };

inline const QString kDomainAlreadyExists = QStringLiteral("Domain already exists in user rules");

bool listLengthsChanged(const ExceptionsState& prev, const ExceptionsState& next);
bool shouldAskReconnect(const ExceptionsState& prev, const ExceptionsState& next, VpnStatus status);
std::optional<QString> addDomainError(const std::optional<QString>& result, const AppLocalizations& t);
inline bool servicesPopupCloses(bool servicesFailed, bool appsFailed) { return !servicesFailed && !appsFailed; }
bool matchesSearch(const QString& name, const QString& search);

struct DeletePopupTexts {
    QString title;
    QString question;
};
DeletePopupTexts deletePopupTexts(DeleteExceptionPopupType type, const AppLocalizations& t);
