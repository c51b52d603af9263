/*
 * Registers a factory for each of the two account panes; every call makes a new widget without a
 * parent and takes nothing from the descriptor.
 */
#include "presentation/screens/account/account_panes.h"

#include "presentation/screens/account/personal_account_popup.h"
#include "presentation/screens/account/referral_info.h"
#include "presentation/side_panes/side_pane_registry.h"

void registerAccountPanes()
{
    SidePaneRegistry::add(AccountPaneKind::personalAccount, [](const PaneDescriptor&) -> QWidget* { return new PersonalAccountPopup; });
    SidePaneRegistry::add(AccountPaneKind::referralInfo, [](const PaneDescriptor&) -> QWidget* { return new ReferralInfo; });
}
